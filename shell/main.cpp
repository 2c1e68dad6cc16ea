#include <allegro.h>
#include "shell/parametros.h"
int main(int, char **) { RestablecerParametros(); return 0; }
END_OF_MAIN()
