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
    const std::string dir = ExecutableDir().native();
    const std::string prefs = ExecutablePath(wxS("pref.set")).native();
    std::fwrite(dir.data(), 1, dir.size(), stdout);
    std::fputc('\0', stdout);
    std::fwrite(prefs.data(), 1, prefs.size(), stdout);
    return 0;
}
