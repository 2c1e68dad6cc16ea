// Stand-ins for the setup utility's texts and help line until they are
// built; the tests do not look at them.
#include <allegro.h>

char go_back_text[256] = "Go back to the previous menu";
const char *to_current_encoding(const char *text) { return text; }
void help_line_reset() {}
int help_line_proc(int, DIALOG *, int) { return D_O_K; }
