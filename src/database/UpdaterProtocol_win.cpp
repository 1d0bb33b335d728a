#include "UpdaterProtocol.h"

// GetExitCodeProcess gives the whole 32-bit code.
const int EXIT_CODE_BITS = 32;
