#include "setup/setup.h"
// The setup utility is not built yet: it ends at once, as after "Just Exit".
int setup_main() { return 0; }
