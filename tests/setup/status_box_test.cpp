// The status box: the wipe below the title, the saved background and the
// framed, centred lines, at two screen sizes.
#include <gtest/gtest.h>

#include "setup/status_box.h"
#include "tests/setup/headless_library.h"

namespace {

struct screen_case {
   int w, h;
   int retrace_waits;             // one per stroke at a multiple of W/20, both passes
   int first_pass_waits;          // the last of them after the last even diagonal
   int left, top, right, bottom;  // the frame around "Hello" / "World!"
};

// The frame is centred: at 320 x 200 it spans 160 - 40 to 160 + 40 and 100 - 32 to 100 + 32, and
// the larger screen keeps the same distances around 320, 240.
constexpr screen_case cases[] = {
   {320, 200, 65, 33, 120, 68, 200, 132},
   {640, 480, 78, 39, 280, 208, 360, 272},
};

class StatusBox : public testing::TestWithParam<screen_case> {
protected:
   void SetUp() override
   {
      start_headless_library();
      ASSERT_TRUE(set_headless_screen(GetParam().w, GetParam().h));
      // Colour 7 marks the untouched screen, so a pixel of 0 is one the wipe has reached.
      clear_to_color(screen, 7);
   }
   // A box left open would make the next status_box_show skip the wipe.
   void TearDown() override { status_box_close(); }
};

int pixels_of(BITMAP *bmp, int colour, int from_y)
{
   int n = 0;
   for (int y = from_y; y < bmp->h; y++)
      for (int x = 0; x < bmp->w; x++)
         n += getpixel(bmp, x, y) == colour;
   return n;
}

TEST_P(StatusBox, WipesBelowTheTitleStrokeByStroke)
{
   const screen_case &c = GetParam();
   std::vector<int> wiped;
   std::string after_even_pass;
   // Runs at the retrace waits inside status_box_show, so it sees the screen half wiped. At wait
   // 33 of 65, or 39 of 78, it checks the pattern: (0, 16) must be 0 and (1, 16) not yet. The
   // first wrong pixel is kept; an empty string means none.
   on_retrace = [&] {
      wiped.push_back(pixels_of(screen, 0, 0));
      if (retrace_waits != c.first_pass_waits)
         return;
      // Every even diagonal (x + y - 16) is drawn, no odd one yet.
      for (int y = 16; y < c.h && after_even_pass.empty(); y++)
         for (int x = 0; x < c.w && after_even_pass.empty(); x++)
            if ((getpixel(screen, x, y) == 0) != ((x + y - 16) % 2 == 0))
               after_even_pass = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
   };
   status_box_show(nullptr, nullptr);
   EXPECT_EQ(c.retrace_waits, retrace_waits);
   EXPECT_EQ("", after_even_pass);
   // The count of 0 pixels may not fall from one wait to the next, and must have grown by the
   // last.
   EXPECT_TRUE(std::is_sorted(wiped.begin(), wiped.end()));
   EXPECT_LT(wiped.front(), wiped.back());
   EXPECT_EQ(c.w * 16, pixels_of(screen, 7, 0)) << "the title rows stay";
   // Without lines there is no frame either: 320 x 184 = 58880 pixels of 0 at the smaller size.
   EXPECT_EQ(c.w * (c.h - 16), pixels_of(screen, 0, 16));
   ASSERT_NE(nullptr, status_box_saved);
   EXPECT_EQ("", compare_bitmaps(screen, status_box_saved));
}

TEST_P(StatusBox, FramesTheLinesInTheMiddle)
{
   const screen_case &c = GetParam();
   status_box_show("Hello", "World!");
   BITMAP *expected = create_bitmap(c.w, c.h);
   clear_to_color(expected, 0);
   rectfill(expected, 0, 0, c.w - 1, 15, 7);
   rect(expected, c.left, c.top, c.right, c.bottom, 255);
   // On 200 rows the texts start at rows 80 and 104, inside the frame's 68 to 132.
   textout_centre_ex(expected, font, "Hello", c.w / 2, c.h / 2 - 20, -1, -1);
   textout_centre_ex(expected, font, "World!", c.w / 2, c.h / 2 + 4, -1, -1);
   EXPECT_EQ("", compare_bitmaps(expected, screen));
   destroy_bitmap(expected);
}

TEST_P(StatusBox, ANewMessageReplacesTheOldOneWithoutAnotherWipe)
{
   status_box_show("A first and long message", nullptr);
   int waits = retrace_waits;
   BITMAP *background = create_bitmap(GetParam().w, GetParam().h);
   blit(status_box_saved, background, 0, 0, 0, 0, background->w, background->h);
   status_box_show(nullptr, nullptr);
   EXPECT_EQ(waits, retrace_waits);
   EXPECT_EQ("", compare_bitmaps(background, screen));
   destroy_bitmap(background);
}

TEST_P(StatusBox, ClosingPutsTheSavedScreenBack)
{
   status_box_show("Hello", nullptr);
   BITMAP *background = create_bitmap(GetParam().w, GetParam().h);
   // Copied first, as closing leaves status_box_saved null. What comes back is the wiped screen
   // with its title rows, not the picture before the wipe.
   blit(status_box_saved, background, 0, 0, 0, 0, background->w, background->h);
   status_box_close();
   EXPECT_EQ(nullptr, status_box_saved);
   EXPECT_EQ(nullptr, status_box_work);
   EXPECT_EQ("", compare_bitmaps(background, screen));
   status_box_close();  // nothing to close: nothing happens
   destroy_bitmap(background);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StatusBox, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<screen_case> &info) {
                            // Gives 320x200 and 640x480; googletest needs the names unique and
                            // without spaces.
                            return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
