/*
 * Shows an Allegro alert whose button text is converted once, on first use.
 */
#include "setup/alert_ok.h"

#include <allegro.h>

#include "setup/texts.h"

void alert_ok(const char *line1, const char *line2, const char *line3)
{
   static const char *ok = to_current_encoding("Ok");
   alert(line1, line2, line3, ok, nullptr, 0, 0);
}
