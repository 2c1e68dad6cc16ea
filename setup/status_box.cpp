#include "setup/status_box.h"

BITMAP *status_box_saved = nullptr;
BITMAP *status_box_work = nullptr;

// Between two strokes of the wipe the screen is released and the retrace
// awaited, so the wipe is seen as a movement.
static void wipe_pause()
{
   release_screen();
   vsync();
   acquire_screen();
}

// Blanks everything below the title with diagonal strokes in colour 0: the
// even diagonals from the far corner in, then the odd ones back out.
static void wipe_screen()
{
   int n = MAX(SCREEN_W * 512 / 320, SCREEN_H * 512 / 200);
   int step = SCREEN_W / 20;
   acquire_screen();
   for (int i = n; i >= 0; i -= 2) {
      line(screen, i, 16, 0, i + 16, 0);
      if (i % step == 0)
         wipe_pause();
   }
   for (int i = 0; i < n; i += 2) {
      line(screen, i + 1, 16, 0, i + 17, 0);
      if (i % step == 0)
         wipe_pause();
   }
   release_screen();
}

static void create_status_box()
{
   wipe_screen();
   status_box_saved = create_bitmap(SCREEN_W, SCREEN_H);
   status_box_work = create_bitmap(SCREEN_W, SCREEN_H);
   blit(screen, status_box_saved, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

static int text_width(const char *text)
{
   return text ? text_length(font, text) : 0;
}

// The framed box with its lines, centred on the screen.
static void draw_box(BITMAP *bmp, const char *line1, const char *line2)
{
   int w = MAX(text_width(line1), text_width(line2));
   int cx = SCREEN_W / 2;
   int cy = SCREEN_H / 2;
   rectfill(bmp, (SCREEN_W - w) / 2 - 15, cy - 31, (SCREEN_W + w) / 2 + 15, cy + 31, 0);
   rect(bmp, (SCREEN_W - w) / 2 - 16, cy - 32, (SCREEN_W + w) / 2 + 16, cy + 32, 255);
   if (line1)
      textout_centre_ex(bmp, font, line1, cx, cy - 20, -1, -1);
   if (line2)
      textout_centre_ex(bmp, font, line2, cx, cy + 4, -1, -1);
}

void status_box_show(const char *line1, const char *line2)
{
   if (!status_box_saved)
      create_status_box();
   blit(status_box_saved, status_box_work, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
   if (line1 || line2)
      draw_box(status_box_work, line1, line2);
   blit(status_box_work, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

void status_box_close()
{
   if (!status_box_saved)
      return;
   blit(status_box_saved, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
   destroy_bitmap(status_box_saved);
   destroy_bitmap(status_box_work);
   status_box_saved = nullptr;
   status_box_work = nullptr;
}
