// Mouse: the two dialogs, installing the chosen driver (and the previous one
// again when it fails), and the detection on device files that are FIFOs
// fed by the test.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "setup/menu_layers.h"
#include "setup/mouse.h"
#include "setup/mouse_detection.h"
#include "setup/status_box.h"
#include "tests/setup/alerts.h"
#include "tests/setup/headless_library.h"
#include "tests/setup/setup_fixture.h"
#include "tests/setup/input_drivers.h"

namespace {

// A key as readkey gives it: the scancode in the high byte, the ASCII code in the low one.
constexpr int escape = KEY_ESC << 8 | 27;
// The numbers alert returns for its first and second button, queued in alert_answers.
constexpr int yes = 1;
constexpr int no = 2;

// Bytes a device sends: a pattern that differs from device to device.
std::vector<char> pattern(int seed, int size)
{
   // The step 7 is odd, so 256 bytes run through every value once, and two different seeds below
   // 256 differ at every position. Seed 5 gives 5, 12, 19 and, past 255, wraps: byte 36 is 257,
   // stored as 1.
   std::vector<char> bytes(size);
   for (int i = 0; i < size; i++)
      bytes[i] = (char)(i * 7 + seed);
   return bytes;
}

// A device file of the detection: a FIFO in the scratch directory, kept
// open for writing by the test (so the detection never sees its end unless
// the test closes it).
class device_fifo {
public:
   // The path is made absolute because descriptors_of compares it with the links in /proc, which
   // are absolute.
   explicit device_fifo(const std::string &name) : path_(std::filesystem::absolute(name))
   {
      mkfifo(path_.c_str(), 0600);
      // Opening for reading and writing succeeds on Linux with no reader yet, where a non-blocking
      // open for writing only would fail. It also tells this descriptor from the detection's
      // read-only one in the tests that look for that.
      writer_ = open(path_.c_str(), O_RDWR | O_NONBLOCK);
   }
   ~device_fifo() { close_writer(); }
   void send(const std::vector<char> &bytes)
   {
      // The descriptor does not block, so a full FIFO shows up as a short or failed write here
      // instead of hanging the test.
      EXPECT_EQ((ssize_t)bytes.size(), write(writer_, bytes.data(), bytes.size()));
   }
   void close_writer()
   {
      // A second call does nothing, so a test may close the writer early, even on every retrace,
      // and the destructor still runs without closing a descriptor twice.
      if (writer_ >= 0)
         close(writer_);
      writer_ = -1;
   }
   // Points into this object, and the tests store it in mouse_device_files, so the FIFO must live
   // until the detection is over.
   const char *path() const { return path_.c_str(); }

private:
   std::string path_;
   int writer_;
};

// Saves the system id and the device file names, which the tests overwrite, and starts each test
// with the plain mouse installed, so that a detection or a failed driver has a previous mouse to
// bring back.
class Mouse : public HeadlessScreen {
protected:
   void SetUp() override
   {
      HeadlessScreen::SetUp();
      set_mouse_drivers(test_mouse_drivers);
      analyses.clear();
      picky_sample.clear();
      mouse_range.clear();
      system_id = system_driver->id;
      std::copy(mouse_device_files, mouse_device_files + mouse_device_file_count, device_files);
      missing = std::filesystem::absolute("missing").string();
      // No slot may name a real device of the machine running the tests. Each test then points the
      // slots it needs at its own FIFOs. The string is a member because the table keeps only
      // pointers to its characters.
      std::fill(mouse_device_files, mouse_device_files + mouse_device_file_count, missing.c_str());
      // The library picks the driver from _mouse_type when it installs, and does nothing if a
      // mouse is already there, so the old one has to go first.
      remove_mouse();
      _mouse_type = PLAIN_MOUSE;
      ASSERT_GE(install_mouse(), 0);
   }
   void TearDown() override
   {
      // The system id and the file names are put back first, while the library is still up; the
      // box and the mouse need it too, so the base class comes last.
      system_driver->id = system_id;
      std::copy(device_files, device_files + mouse_device_file_count, mouse_device_files);
      status_box_close();
      remove_mouse();
      HeadlessScreen::TearDown();
   }
   void expect_previous_mouse_back()
   {
      // Both are checked: the type asked for and the driver really running could differ.
      EXPECT_EQ(PLAIN_MOUSE, _mouse_type);
      ASSERT_NE(nullptr, mouse_driver);
      EXPECT_EQ(PLAIN_MOUSE, mouse_driver->id);
   }

   ScratchDirectory scratch;
   int system_id = 0;
   const char *device_files[mouse_device_file_count];
   std::string missing;
};

// ---- the dialogs ------------------------------------------------------------

bool has_detect_button(const DIALOG *dialog)
{
   // A dialog ends at the object with no procedure. The text is compared only for buttons, since
   // dp need not be a string in other objects.
   for (const DIALOG *d = dialog; d->proc; d++)
      if (d->proc == d_button_proc && strcmp((const char *)d->dp, "Detect") == 0)
         return true;
   return false;
}

struct variant_case {
   const char *name;
   int system;
   bool detect;
};

class MouseDialog : public Mouse, public testing::WithParamInterface<variant_case> {};

TEST_P(MouseDialog, DetectOnlyOnTheLinuxConsole)
{
   // Only the id changes; the driver underneath stays the same, so the console variant runs
   // without a console.
   system_driver->id = GetParam().system;
   remove_mouse();
   _mouse_type = EAGER_MOUSE;
   install_mouse();
   EXPECT_EQ(ACTION_NONE, mouse_action());
   ASSERT_NE(nullptr, opened_dialog);
   EXPECT_EQ(GetParam().detect, has_detect_button(opened_dialog));
   EXPECT_EQ(GetParam().detect ? mouse_detect_dialog : mouse_dialog, opened_dialog);
   EXPECT_EQ(2, opened_dialog[2].d1) << "the current driver selected";
}

INSTANTIATE_TEST_SUITE_P(Systems, MouseDialog,
                         testing::Values(variant_case{"X", SYSTEM_XWINDOWS, false},
                                         variant_case{"LinuxConsole", SYSTEM_LINUX, true},
                                         variant_case{"None", SYSTEM_NONE, false}),
                         case_name());

TEST_F(Mouse, TheListShowsTheDriversNames)
{
   int count = 0;
   EXPECT_EQ(nullptr, mouse_list_getter(-1, &count));
   ASSERT_EQ(4, count);
   EXPECT_STREQ("Plain mouse", mouse_list_getter(0, nullptr));
   EXPECT_STREQ("Dead mouse", mouse_list_getter(3, nullptr));
}

struct choice_case {
   const char *name;
   int object;
   int installed;
};

class MouseChoice : public Mouse, public testing::WithParamInterface<choice_case> {};

TEST_P(MouseChoice, TheSelectedDriverTakesThePlaceOfTheOldOne)
{
   system_driver->id = SYSTEM_LINUX;
   mouse_action();
   mouse_detect_dialog[2].d1 = 2;
   EXPECT_EQ(ACTION_CLOSE, mouse_dialog_handler(GetParam().object));
   EXPECT_EQ(GetParam().installed, _mouse_type);
   ASSERT_NE(nullptr, mouse_driver);
   EXPECT_EQ(GetParam().installed, mouse_driver->id);
   EXPECT_TRUE(shown_alerts.empty());
   EXPECT_EQ("0,20 319,168", mouse_range) << "off the title and the help line";
}

INSTANTIATE_TEST_SUITE_P(Objects, MouseChoice,
                         testing::Values(choice_case{"Ok", 0, EAGER_MOUSE}, choice_case{"List", 2, EAGER_MOUSE},
                                         choice_case{"Cancel", 1, PLAIN_MOUSE}, choice_case{"Escape", -1, PLAIN_MOUSE}),
                         case_name());

TEST_F(Mouse, ADriverThatFailsSaysWhyAndThePreviousOneComesBack)
{
   mouse_action();
   mouse_dialog[2].d1 = 3;
   mouse_dialog_handler(0);
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Error:", shown_alerts[0].line1);
   EXPECT_EQ("Mouse unplugged", shown_alerts[0].line2);
   expect_previous_mouse_back();
   EXPECT_EQ("0,20 319,168", mouse_range) << "off the title and the help line";
}

TEST_F(Mouse, DetectOnTheConsoleInstallsTheDriverAccepted)
{
   device_fifo device("mice");
   mouse_device_files[1] = device.path();
   // The script stands in for the keyboard: it runs on every poll, and 0 means no key. Here it
   // also moves the mouse, 16 bytes a poll, so 256 bytes are there after 16 polls. No picky sample
   // is set, so the eager driver is the one offered.
   key_script = [&] {
      device.send(pattern(1, 16));
      return 0;
   };
   system_driver->id = SYSTEM_LINUX;
   mouse_action();
   EXPECT_EQ(ACTION_CLOSE, mouse_dialog_handler(3));
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Eager mouse", shown_alerts[0].line2);
   EXPECT_EQ(EAGER_MOUSE, _mouse_type);
   EXPECT_EQ(EAGER_MOUSE, mouse_driver->id);
}

// ---- detection --------------------------------------------------------------

TEST_F(Mouse, NoDeviceFileOpens)
{
   EXPECT_EQ(-1, detect_mouse_driver());
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Couldn't open any device file:", shown_alerts[0].line1);
   EXPECT_EQ(strerror(ENOENT), shown_alerts[0].line2);
   EXPECT_TRUE(status_boxes.empty());
   expect_previous_mouse_back();
}

TEST_F(Mouse, ADeviceThatSendsNothing)
{
   device_fifo device("mouse0");
   mouse_device_files[3] = device.path();
   // The key is waiting before the detection starts and must still end it.
   press_key(escape);
   EXPECT_EQ(-1, detect_mouse_driver());
   EXPECT_EQ((std::vector<std::string>{"Move your mouse around|Press any key to cancel", "No data received|-"}),
             status_boxes);
   EXPECT_TRUE(shown_alerts.empty());
   EXPECT_TRUE(analyses.empty());
   EXPECT_EQ(nullptr, status_box_saved);
   expect_previous_mouse_back();
}

TEST_F(Mouse, WhatTheDeviceSentBeforeIsThrownAway)
{
   device_fifo device("mouse");
   mouse_device_files[2] = device.path();
   // More than the 256 bytes a full sample takes: if they were not flushed, the detection would
   // have something to analyse instead of reporting no data.
   device.send(pattern(0, 300));
   press_key(escape);
   EXPECT_EQ(-1, detect_mouse_driver());
   EXPECT_EQ("No data received|-", status_boxes.back());
}

// The bar one pixel per byte in the GUI's middle colour, inside a frame in
// its foreground colour: at 320 x 200 from (32, 164), 256 by 17.
std::string progress_bar(int bytes)
{
   // Returns an empty string when every pixel is right, otherwise the place and colour of the
   // first wrong one. For 100 bytes, columns 32 to 131 are filled, 132 to 287 are black, and the
   // frame lies one pixel outside.
   const int x0 = 32, y0 = 164;
   for (int x = x0 - 1; x <= x0 + 256; x++)
      for (int y = y0 - 1; y <= y0 + 17; y++) {
         bool frame = x == x0 - 1 || x == x0 + 256 || y == y0 - 1 || y == y0 + 17;
         int expected = frame ? gui_fg_color : (x < x0 + bytes ? gui_mg_color : 0);
         if (getpixel(screen, x, y) != expected)
            return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                   std::to_string(getpixel(screen, x, y));
      }
   return "";
}

TEST_F(Mouse, TooFewBytesBeforeAKey)
{
   device_fifo device("mice");
   mouse_device_files[1] = device.path();
   std::string bar_before_key;
   int calls = 0;
   // The bytes go out on the first poll and the bar is looked at on the tenth, which leaves the
   // detection time to read and draw. The result is kept in a string because the box is gone once
   // the detection returns.
   key_script = [&] {
      calls++;
      if (calls == 1)
         device.send(pattern(0, 100));
      if (calls != 10)
         return 0;
      bar_before_key = progress_bar(100);
      return escape;
   };
   EXPECT_EQ(-1, detect_mouse_driver());
   EXPECT_EQ("", bar_before_key);
   EXPECT_EQ("Insufficient data received|-", status_boxes.back());
   EXPECT_TRUE(analyses.empty());
}

TEST_F(Mouse, TheBarFollowsTheDeviceThatSentMost)
{
   device_fifo slow("mouse"), fast("mouse0");
   mouse_device_files[2] = slow.path();
   mouse_device_files[3] = fast.path();
   std::vector<std::string> bars;
   int calls = 0;
   key_script = [&] {
      calls++;
      if (calls == 1) {
         slow.send(pattern(0, 20));
         fast.send(pattern(1, 40));
      }
      if (calls != 5)
         return 0;
      // The bar must stand at 40, the larger count, and not at 20 or at the sum of 60. The single
      // entry compared below also proves that the fifth poll was reached.
      bars.push_back(progress_bar(40));
      return escape;
   };
   detect_mouse_driver();
   EXPECT_EQ(std::vector<std::string>{""}, bars);
}

// Feeds 16 bytes of the pattern to each device on every poll.
std::function<int()> feed(std::vector<device_fifo *> devices, std::vector<int> seeds)
{
   // The count is shared because the lambda holds its captures as constants and std::function may
   // copy it; all copies then go on from the same place. Sending stops after 16 rounds, at 256
   // bytes. The devices are held by pointer and must outlive the script.
   auto sent = std::make_shared<int>(0);
   return [=] {
      if (*sent < 256) {
         for (size_t i = 0; i < devices.size(); i++) {
            std::vector<char> all = pattern(seeds[i], 256);
            devices[i]->send(std::vector<char>(all.begin() + *sent, all.begin() + *sent + 16));
         }
         *sent += 16;
      }
      return 0;
   };
}

TEST_F(Mouse, TheOperatorTakesTheFirstDriverThatUnderstands)
{
   device_fifo device("mice");
   mouse_device_files[1] = device.path();
   picky_sample = pattern(5, 256);
   std::string last_bar;
   key_script = [&, fed = feed({&device}, {5})] {
      // Looked at before each send, so the value left at the end is from the last poll: the
      // detection must have drawn the full bar before that poll.
      last_bar = progress_bar(256);
      return fed();
   };
   alert_answers = {yes};
   EXPECT_EQ(1, detect_mouse_driver());
   EXPECT_EQ("", last_bar);
   // Once the operator accepts, later drivers are not asked. The result is the driver's index in
   // the list, 1 for picky, and the detection itself installs nothing: the previous mouse is back.
   EXPECT_EQ(std::vector<std::string>{"picky:256"}, analyses);
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("This driver understands your mouse:", shown_alerts[0].line1);
   EXPECT_EQ("Picky mouse", shown_alerts[0].line2);
   EXPECT_EQ("Select it?", shown_alerts[0].line3);
   EXPECT_EQ("Analysing data...|-", status_boxes.back());
   EXPECT_EQ(nullptr, status_box_saved);
   expect_previous_mouse_back();
}

TEST_F(Mouse, NoGoesOnToTheNextDriver)
{
   device_fifo device("mice");
   mouse_device_files[1] = device.path();
   picky_sample = pattern(5, 256);
   key_script = feed({&device}, {5});
   alert_answers = {no, yes};
   EXPECT_EQ(2, detect_mouse_driver());
   EXPECT_EQ((std::vector<std::string>{"picky:256", "eager:256"}), analyses);
   ASSERT_EQ(2u, shown_alerts.size());
   EXPECT_EQ("Eager mouse", shown_alerts[1].line2);
}

TEST_F(Mouse, EveryDriverRefused)
{
   device_fifo device("mice");
   mouse_device_files[1] = device.path();
   picky_sample = pattern(5, 256);
   key_script = feed({&device}, {5});
   // Two refusals use up both drivers that understand the data; the third alert only reports the
   // outcome.
   alert_answers = {no, no};
   EXPECT_EQ(-1, detect_mouse_driver());
   ASSERT_EQ(3u, shown_alerts.size());
   EXPECT_EQ("No driver understands your mouse", shown_alerts[2].line1);
}

TEST_F(Mouse, NoDriverUnderstands)
{
   // The eager driver accepts whatever it gets, so it is left out; an entry with id 0 ends the
   // list. The device sends seed 6 against a sample of seed 5, so picky refuses too.
   _DRIVER_INFO without_eager[] = {test_mouse_drivers[0], test_mouse_drivers[1], {0, nullptr, 0}};
   set_mouse_drivers(without_eager);
   device_fifo device("mice");
   mouse_device_files[1] = device.path();
   picky_sample = pattern(5, 256);
   key_script = feed({&device}, {6});
   EXPECT_EQ(-1, detect_mouse_driver());
   EXPECT_EQ(std::vector<std::string>{"picky:256"}, analyses);
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("No driver understands your mouse", shown_alerts[0].line1);
   EXPECT_EQ("Try using the GPM repeater", shown_alerts[0].line2);
   EXPECT_EQ("or set the device filename by hand", shown_alerts[0].line3);
   set_mouse_drivers(test_mouse_drivers);
}

TEST_F(Mouse, OfDevicesThatSentAllTheLastIsAnalysed)
{
   device_fifo first("mouse"), last("mouse0");
   mouse_device_files[2] = first.path();
   mouse_device_files[3] = last.path();
   // Only the second device sends what picky knows. Had the first been analysed, picky would have
   // refused it and the result would be 2, the eager driver.
   picky_sample = pattern(9, 256);
   key_script = feed({&first, &last}, {8, 9});
   EXPECT_EQ(1, detect_mouse_driver());
}

// A device whose writer goes away while the detection starts: what it had
// is flushed, its end of file drops it, and the other device still counts.
TEST_F(Mouse, ADeviceAtEndOfFileDuringTheFlushIsLeftOut)
{
   device_fifo unplugged("mouse"), device("mice");
   mouse_device_files[2] = unplugged.path();
   mouse_device_files[1] = device.path();
   unplugged.send(pattern(0, 50));
   // Runs during the flush, after the 50 bytes were sent, so the detection meets both old data and
   // the end of the file.
   on_retrace = [&] { unplugged.close_writer(); };
   key_script = feed({&device}, {3});
   EXPECT_EQ(2, detect_mouse_driver());
   EXPECT_EQ((std::vector<std::string>{"picky:256", "eager:256"}), analyses);
}

// The descriptors open on this file, found in /proc.
std::vector<int> descriptors_of(const std::string &path)
{
   std::vector<int> found;
   for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      // The error code keeps read_symlink from throwing when a descriptor listed a moment ago is
      // gone.
      std::error_code ec;
      if (std::filesystem::read_symlink(entry.path(), ec) == path)
         found.push_back(std::stoi(entry.path().filename().string()));
   }
   return found;
}

TEST_F(Mouse, AFailingFlushSaysWhy)
{
   device_fifo device("mice");
   mouse_device_files[1] = device.path();
   // The test's own descriptor is open for reading and writing, so the access mode singles out the
   // detection's. On later retraces none is left to close.
   on_retrace = [&] {
      // The detection's own descriptor goes away under it: select fails.
      for (int fd : descriptors_of(device.path()))
         if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
            close(fd);
   };
   EXPECT_EQ(-1, detect_mouse_driver());
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Couldn't flush device files:", shown_alerts[0].line1);
   EXPECT_EQ(strerror(EBADF), shown_alerts[0].line2);
   expect_previous_mouse_back();
}

}  // namespace

namespace {

// The devices are not handed on to programs the utility starts.
TEST_F(Mouse, DevicesAreClosedOnExec)
{
   device_fifo device("mice");
   mouse_device_files[1] = device.path();
   std::vector<int> close_on_exec;
   on_retrace = [&] {
      // The flags are recorded on the first retrace that finds the device open, and not again, so
      // the vector must hold exactly one entry: one descriptor, with the flag set.
      if (!close_on_exec.empty())
         return;
      for (int fd : descriptors_of(device.path()))
         if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
            close_on_exec.push_back(fcntl(fd, F_GETFD) & FD_CLOEXEC);
   };
   press_key(escape);
   detect_mouse_driver();
   EXPECT_EQ(std::vector<int>{FD_CLOEXEC}, close_on_exec);
}

// With every descriptor below 1024 taken, a device would open above what
// select can watch: it counts as not opened.
TEST_F(Mouse, ADescriptorSelectCannotWatchIsNotUsed)
{
   rlimit limit;
   getrlimit(RLIMIT_NOFILE, &limit);
   if (limit.rlim_max < FD_SETSIZE + 16)
      GTEST_SKIP() << "no descriptors above " << FD_SETSIZE << " here";
   // Only the soft limit is raised, to 16 descriptors above what select can watch, so that running
   // out of descriptors is not what stops the device from opening. The old limit can then be set
   // back.
   rlimit raised = limit;
   raised.rlim_cur = FD_SETSIZE + 16;
   ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &raised));
   // Opened before the fillers, so the test's own end gets a low descriptor.
   device_fifo device("mice");
   mouse_device_files[3] = device.path();
   std::vector<int> fillers;
   for (int fd = open("/dev/null", O_RDONLY); fd >= 0 && fd < FD_SETSIZE; fd = open("/dev/null", O_RDONLY))
      fillers.push_back(fd);
   // The result is kept and checked only after the fillers are closed and the limit is back, so a
   // failed check cannot leave later tests short of descriptors.
   int result = detect_mouse_driver();
   for (int fd : fillers)
      close(fd);
   setrlimit(RLIMIT_NOFILE, &limit);
   EXPECT_EQ(-1, result);
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Couldn't open any device file:", shown_alerts[0].line1);
   EXPECT_EQ(strerror(EMFILE), shown_alerts[0].line2);
}

}  // namespace
