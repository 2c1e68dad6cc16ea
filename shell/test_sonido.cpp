#include "shell/test_sonido.h"

