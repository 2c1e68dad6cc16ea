// Hardware setup utility.
#pragma once

int setup_main();
