#pragma once

#include <wx/string.h>

// Every file the launcher names itself (pref.set, the databases, the suite's
// tools and its updater, the catalogs) lies in the folder of its executable.

// That folder, without a trailing separator; asked anew on every call.
wxString ExecutableDir();

// The folder, the platform's separator and `name`.
wxString ExecutablePath(const wxString& name);

// Lets in-process tests stand a folder of their own in for the executable's;
// an empty string goes back to the real one.
void SetExecutableDirForTesting(const wxString& dir);
