// Setup code under test as the program runs it: the library up under X
// (the tests run under Xvfb) with our sound drivers registered, keyboard
// and mouse installed, an 8-bit windowed screen, and the setup data of the
// run directory as the current setup data and font.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

// The library and our drivers, keyboard and mouse; no timer, so that
// retrace_count only moves when a test moves it. Once per process.
bool start_setup_library();

// An 8-bit windowed mode of this size; true when set.
bool set_setup_screen(int width, int height);

// The run directory's setup.dat.
std::string run_setup_dat();

// A screen of 320 x 200, the setup data and font,
// setup_buffer and a blank help line; afterwards every layer is discarded,
// the timer removed and the library's font put back.
class SetupScreen : public testing::Test {
protected:
   void SetUp() override;
   void TearDown() override;

private:
   FONT *previous_font_ = nullptr;
};

// A fresh working directory for one test, removed afterwards.
class ScratchDirectory {
public:
   ScratchDirectory();
   ~ScratchDirectory();
   const std::string &path() const { return path_; }

private:
   std::string path_;
   std::string previous_;
};

std::string read_file(const std::string &name);
void write_file(const std::string &name, const std::string &text);

// The parameter name generator of INSTANTIATE_TEST_SUITE_P for cases with
// a `name` field: each case named by it.
struct case_name {
   template <typename Case>
   std::string operator()(const testing::TestParamInfo<Case> &info) const
   {
      return info.param.name;
   }
};
