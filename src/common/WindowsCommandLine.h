#pragma once

#include <vector>

#include <wx/string.h>

// The Windows command line that hands `args` to a program as exactly these
// arguments, as CommandLineToArgvW and the C runtime's start-up code read it
// back: the program (`args[0]`, which cannot hold a quote on Windows) always
// in quotes; every other argument as it is, or quoted when it is empty or
// holds a blank, tab, line feed, vertical tab or quote, with a quote and the
// backslashes before it escaped, and the backslashes before the closing
// quote doubled. No other character is special, a percent sign included.
//
// Built on every platform, so that its rules are tested everywhere.
wxString WindowsCommandLine(const std::vector<wxString>& args);
