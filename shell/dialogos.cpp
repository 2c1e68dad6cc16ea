#include "shell/dialogos.h"

