#pragma once

#include <wx/iconbndl.h>

// The program icon "A" in its seven sizes, 256 down to 16 pixels.
wxIconBundle ProgramIcons();

// The one of the bundle's icons of the system's standard icon size, for
// pictures in windows.
wxIcon StandardSizeIcon(const wxIconBundle& icons);
