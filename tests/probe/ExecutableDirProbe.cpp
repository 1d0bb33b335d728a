// Says where the launcher would look for its files when run from where this
// program lies: the executable folder, a NUL, then the path of pref.set.

#include "app/ExecutableDir.h"

#include <clocale>
#include <cstdio>
#include <string>

int main()
{
    // The launcher runs in the user's locale too.
    std::setlocale(LC_ALL, "");
    // The system's own bytes on POSIX, UTF-8 of the wide names on Windows.
    const std::string dir = ExecutableDir().u8string();
    const std::string prefs = ExecutablePath(wxS("pref.set")).u8string();
    std::fwrite(dir.data(), 1, dir.size(), stdout);
    std::fputc('\0', stdout);
    std::fwrite(prefs.data(), 1, prefs.size(), stdout);
    return 0;
}
