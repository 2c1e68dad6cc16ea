// The help line, driven by a tick counter the test sets: how a text
// scrolls in, fades out for the next one, and is drawn.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "setup/help_line.h"
#include "tests/setup/setup_fixture.h"

namespace {

class HelpLine : public SetupScreen {
protected:
   void SetUp() override
   {
      SetupScreen::SetUp();
      target = create_bitmap(SCREEN_W, SCREEN_H);
      clear_to_color(target, 7);
   }
   void TearDown() override
   {
      destroy_bitmap(target);
      SetupScreen::TearDown();
   }

   void ticks(int n)
   {
      help_line_ticks += n;
      help_line_advance(target);
   }
   // `n` character steps of eight ticks.
   void steps(int n) { ticks(8 * n); }

   // What the line holds, as text, its blanks at the right removed.
   static std::string shown()
   {
      std::string s;
      for (int i = 0; i < help_line.length; i++)
         s += static_cast<char>(help_line.line[i]);
      return s.substr(0, s.find_last_not_of(' ') + 1);
   }
   static std::string right_end(int n)
   {
      std::string s;
      for (int i = help_line.length - n; i < help_line.length; i++)
         s += static_cast<char>(help_line.line[i]);
      return s;
   }

   BITMAP *target = nullptr;
};

constexpr char text_a[] = "Attempt to autodetect";
constexpr char text_b[] = "Test the current settings";
constexpr char long_text[] =
   "Sample mixing frequency (higher values sound better but require more CPU processing time)";

TEST_F(HelpLine, LineOfBlanksAsWideAsTheScreen)
{
   EXPECT_EQ(SCREEN_W / 8 + 2, help_line.length);
   EXPECT_EQ("", shown());
   EXPECT_EQ(256, help_line.fade);
}

// The empty text fades out over eight character steps; the new text then
// starts with its first four characters on the line.
TEST_F(HelpLine, NewTextAfterEightStepsWithFourCharacters)
{
   help_line_want(text_a);
   struct {
      int ticks, fade, offset;
   } sequence[] = {{1, 256, -1}, {6, 256, -7}, {1, 224, 0}, {8, 192, 0}, {40, 32, 0}, {7, 32, -7}};
   for (const auto &s : sequence) {
      ticks(s.ticks);
      EXPECT_EQ(s.fade, help_line.fade);
      EXPECT_EQ(s.offset, help_line.offset);
      EXPECT_EQ("", shown());
   }
   ticks(1);
   EXPECT_EQ(256, help_line.fade);
   EXPECT_EQ("Atte", right_end(4));
   EXPECT_EQ(text_a, help_line.current);
   steps(1);
   EXPECT_EQ("Attem", right_end(5));
}

// With an unchanged text it scrolls once through and blanks follow.
TEST_F(HelpLine, ScrollsOnceThroughWithoutRepeating)
{
   help_line_want(text_a);
   steps(8);
   int length = static_cast<int>(sizeof text_a) - 1;
   steps(length - 4);
   EXPECT_EQ(text_a, right_end(length));
   steps(help_line.length - length);
   EXPECT_EQ(std::string(text_a), shown());
   steps(length);
   EXPECT_EQ("", shown());
   steps(3 * help_line.length);
   EXPECT_EQ("", shown());
   EXPECT_EQ(256, help_line.fade);
}

// The line moves (and its ticks wake the utility's sleep) from the moment
// another text is wanted until that text has scrolled off and the line is
// blank again; a fresh line and a reset one rest.
TEST_F(HelpLine, MovesOnlyWhileATextScrollsOrFades)
{
   EXPECT_FALSE(help_line_moving()) << "a fresh line";
   help_line_want(text_a);
   EXPECT_TRUE(help_line_moving()) << "another text wanted";
   steps(8);
   EXPECT_TRUE(help_line_moving()) << "the text coming in";
   int length = static_cast<int>(sizeof text_a) - 1;
   steps(length - 4 + help_line.length - 1);
   EXPECT_TRUE(help_line_moving()) << "its last character still on the line: " << shown();
   steps(1);
   EXPECT_EQ("", shown());
   EXPECT_FALSE(help_line_moving()) << "scrolled through";
   help_line_want(text_b);
   steps(3);
   EXPECT_TRUE(help_line_moving()) << "fading to the next text";
   help_line_reset();
   EXPECT_FALSE(help_line_moving()) << "reset";
}

// Another text: the old one goes on scrolling while it fades over eight
// steps, then the new one comes in.
TEST_F(HelpLine, FadesFromOneTextToTheNext)
{
   help_line_want(text_a);
   steps(8 + 6);
   EXPECT_EQ("Attempt to", right_end(10));
   help_line_want(text_b);
   steps(1);
   EXPECT_EQ(224, help_line.fade);
   EXPECT_EQ("Attempt to ", right_end(11));
   steps(6);
   EXPECT_EQ(32, help_line.fade);
   steps(1);
   EXPECT_EQ(256, help_line.fade);
   EXPECT_EQ(std::string(help_line.length - 4, ' ') + "Test", shown());
}

// Texts are told apart by identity: the same words in another place are
// another text.
TEST_F(HelpLine, SameWordsElsewhereAreAnotherText)
{
   static constexpr char copy_of_a[] = "Attempt to autodetect";
   help_line_want(text_a);
   steps(10);
   help_line_want(copy_of_a);
   steps(1);
   EXPECT_EQ(224, help_line.fade);
   help_line_want(text_a);
   steps(1);
   EXPECT_EQ(240, help_line.fade) << "back to the current text: the fade rises again";
}

// After a reset the line is blank at once and stays blank while the same
// text is wanted; another text scrolls in as usual.
TEST_F(HelpLine, BlankAfterResetUntilAnotherText)
{
   help_line_want(text_a);
   steps(12);
   ASSERT_NE("", shown());
   help_line_reset();
   EXPECT_EQ("", shown());
   steps(2 * help_line.length);
   EXPECT_EQ("", shown());
   help_line_want(text_b);
   steps(8);
   EXPECT_EQ("Test", right_end(4));
}

// Drawn at the bottom, the brightest at the centre and darker towards the
// edges, all dimmed by the fade.
TEST_F(HelpLine, BrightestAtTheCentre)
{
   help_line_want(long_text);
   steps(8);
   // Blanks at the left end: only the background colour 0 is drawn.
   EXPECT_EQ(0, getpixel(target, 0, SCREEN_H - 16));
   EXPECT_EQ(7, getpixel(target, 0, SCREEN_H - 17));
   EXPECT_EQ(7, getpixel(target, 0, SCREEN_H - 8));
   // The line full of text: the colours of its characters.
   steps(help_line.length);
   int brightest = 0, at_edge = 255;
   for (int y = SCREEN_H - 16; y < SCREEN_H - 8; y++) {
      for (int x = SCREEN_W / 2 - 8; x < SCREEN_W / 2 + 8; x++)
         if (getpixel(target, x, y) != 0)
            brightest = std::max(brightest, getpixel(target, x, y));
      for (int x = 0; x < 8; x++)
         if (getpixel(target, x, y) != 0)
            at_edge = std::min(at_edge, getpixel(target, x, y));
   }
   EXPECT_EQ(31, brightest);
   EXPECT_EQ(16, at_edge);
}

TEST_F(HelpLine, ProcedureAdvancesOnlyOnIdle)
{
   DIALOG object = {help_line_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   help_line_ticks = 3;
   EXPECT_EQ(D_O_K, help_line_proc(MSG_DRAW, &object, 0));
   EXPECT_EQ(D_O_K, help_line_proc(MSG_WANTFOCUS, &object, 0));
   EXPECT_EQ(3, help_line_ticks.load());
   EXPECT_EQ(D_O_K, help_line_proc(MSG_IDLE, &object, 0));
   EXPECT_EQ(0, help_line_ticks.load());
   EXPECT_EQ(-3, help_line.offset);
}

}  // namespace
