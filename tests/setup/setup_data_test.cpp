// The setup data: found as the library finds its resources, accepted only
// whole and with its five objects in order; without it the utility tells
// the operator and ends with status 1.
#include <allegro.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "setup/setup.h"
#include "setup/setup_data.h"
#include "tests/setup/alerts.h"
#include "tests/setup/setup_fixture.h"

namespace {

class SetupData : public testing::Test {
protected:
   void SetUp() override
   {
      ASSERT_TRUE(start_setup_library()) << allegro_error;
      ASSERT_TRUE(set_setup_screen(320, 200)) << allegro_error;
      whole = read_file(run_setup_dat());
      ASSERT_GT(whole.size(), 1000u);
      reset_alerts();
   }

   static bool accepted(const std::string &bytes)
   {
      write_file("setup.dat", bytes);
      DATAFILE *data = load_setup_file("setup.dat");
      if (data != nullptr)
         unload_datafile(data);
      return data != nullptr;
   }

   ScratchDirectory directory;
   std::string whole;
};

TEST_F(SetupData, WholeFileWithItsFiveObjects)
{
   EXPECT_TRUE(accepted(whole));
}

// The number of objects, a big-endian field after the two magic numbers.
std::string with_count(std::string bytes, int count)
{
   bytes[11] = static_cast<char>(count);
   return bytes;
}

TEST_F(SetupData, RefusedUnlessWholeAndInOrder)
{
   struct {
      const char *what;
      std::string bytes;
   } refused[] = {
      {"cut in the middle", whole.substr(0, whole.size() / 2)},
      {"cut one byte short", whole.substr(0, whole.size() - 1)},
      {"only the header", whole.substr(0, 12)},
      {"three objects of the five", with_count(whole, 3)},
      {"the objects of datos.dat", read_file(std::string(BRISALTO_RUN_DIR) + "/datos.dat")},
      {"not a datafile", "[sound]\ndigi_card = SIMU\n"},
      {"empty", ""},
   };
   for (const auto &r : refused)
      EXPECT_FALSE(accepted(r.bytes)) << r.what;
}

// Descriptors this process has open.
long open_descriptors()
{
   using std::filesystem::directory_iterator;
   return std::distance(directory_iterator("/proc/self/fd"), directory_iterator());
}

// Only a regular file is read: a FIFO would wait for a writer, a device
// for ever. Nothing of a refused file stays open, not even of a regular
// file that the library cannot open as a datafile.
TEST_F(SetupData, RefusedUnlessARegularFileAndLeftClosed)
{
   struct {
      const char *what;
      int (*make)();
   } refused[] = {
      {"a FIFO", [] { return mkfifo("setup.dat", 0600); }},
      {"a device", [] { return symlink("/dev/zero", "setup.dat"); }},
      {"a directory", [] { return mkdir("setup.dat", 0700); }},
      {"a regular file not a datafile",
       [] {
          write_file("setup.dat", "[sound]\n");
          return 0;
       }},
   };
   for (const auto &r : refused) {
      std::filesystem::remove("setup.dat");
      ASSERT_EQ(0, r.make()) << r.what;
      long before = open_descriptors();
      EXPECT_EQ(nullptr, load_setup_file("setup.dat")) << r.what;
      EXPECT_EQ(before, open_descriptors()) << r.what;
   }
}

// Beside the executable or where the ALLEGRO variable points, as the
// library looks for its own resources; not in the working directory.
TEST_F(SetupData, FoundWhereTheLibraryLooksForResources)
{
   write_file("setup.dat", whole);
   EXPECT_EQ(nullptr, load_setup_data());
   setenv("ALLEGRO", directory.path().c_str(), 1);
   DATAFILE *data = load_setup_data();
   unsetenv("ALLEGRO");
   ASSERT_NE(nullptr, data);
   EXPECT_EQ(DAT_SAMPLE, data[SETUP_SAMPLE].type);
   unload_datafile(data);
}

// Nothing usable: the alert with its one button on Enter, status 1, the
// library's palette and font as they were.
TEST_F(SetupData, MissingDataIsReportedWithStatusOne)
{
   FONT *before = font;
   write_file("setup.dat", whole.substr(0, 100));
   EXPECT_EQ(1, setup_main());
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Error loading setup.dat", shown_alerts[0].line1);
   EXPECT_EQ("(none)", shown_alerts[0].line2);
   EXPECT_EQ("OK", shown_alerts[0].button1);
   EXPECT_EQ("(none)", shown_alerts[0].button2);
   EXPECT_EQ(13, shown_alerts[0].key1);
   EXPECT_EQ(before, font);
   PALETTE now;
   get_palette(now);
   EXPECT_EQ(0, std::memcmp(now, default_palette, sizeof now));
}

// A FIFO found where the setup data is looked for: refused at once, as
// missing data.
TEST_F(SetupData, AFifoInItsPlaceIsReportedWithStatusOne)
{
   ASSERT_EQ(0, mkfifo("setup.dat", 0600));
   setenv("ALLEGRO", directory.path().c_str(), 1);
   int status = setup_main();
   unsetenv("ALLEGRO");
   EXPECT_EQ(1, status);
   ASSERT_EQ(1u, shown_alerts.size());
   EXPECT_EQ("Error loading setup.dat", shown_alerts[0].line1);
}

}  // namespace
