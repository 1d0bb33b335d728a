#pragma once

#include <filesystem>

#include <wx/string.h>

// Every file the launcher names itself (pref.set, the databases, the suite's
// tools and its updater, the catalogs) lies in the folder of its executable.
// The folder is kept as the system names it, so a name that is no text in
// the locale's encoding still finds it.

// That folder, asked anew on every call; empty when the system does not
// say where the program is.
std::filesystem::path ExecutableDir();

// The folder and `name` in it. Empty when the folder is unknown, so that
// nothing is ever looked for or written at the top of the file system.
std::filesystem::path ExecutablePath(const wxString& name);

// Lets in-process tests stand a folder of their own in for the executable's;
// an empty path goes back to the real one.
void SetExecutableDirForTesting(const std::filesystem::path& dir);

// The program's own file as the system names it (on POSIX with its links
// resolved); empty when it cannot be told. One body per platform.
std::filesystem::path ExecutableFile();
