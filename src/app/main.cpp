/*
 * Makes Controller the wx application class and supplies the program's entry point.
 */
#include "Controller.h"

wxIMPLEMENT_APP(Controller);
