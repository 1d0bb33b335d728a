#include "UpdaterProtocol.h"

// exit() and waitpid() keep the low 8 bits.
const int EXIT_CODE_BITS = 8;
