#include "ProgramIcon.h"

// The icon group "A" of the program's resources (toolhub.rc).
wxIconBundle ProgramIcons()
{
    return wxIconBundle(wxS("A"), nullptr);
}
