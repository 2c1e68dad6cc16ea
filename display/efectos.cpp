#include "display/efectos.h"

