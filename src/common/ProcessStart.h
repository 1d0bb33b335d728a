#pragma once

#include <vector>

#include <wx/string.h>

class wxProcess;

// Starts the program `args[0]` with the arguments after it, without waiting
// for it. Each element reaches the child as exactly one argument, exactly as
// given (an empty one included, bytes that are no text on POSIX as well): no
// shell and no blank, quote, backslash or percent sign is read as syntax.
//
// Gives the child's process id, or 0 when it could not be started (the
// library has logged why). `process` (may be null) is told of the child's
// end; when 0 comes back no end is reported and the caller deletes it.
long StartProcess(const std::vector<wxString>& args, wxProcess* process);
