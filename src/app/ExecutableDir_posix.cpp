#include "ExecutableDir.h"

#include <string>

#include <unistd.h>

// The kernel's own link to the program, resolved, as bytes: no conversion
// through the locale can lose a name that is not text in its encoding.
std::filesystem::path ExecutableFile()
{
    std::string name(256, '\0');
    for (;;)
    {
        const ssize_t length = ::readlink("/proc/self/exe", name.data(), name.size());
        if (length < 0)
            return std::filesystem::path();
        if (static_cast<std::size_t>(length) < name.size())
        {
            name.resize(static_cast<std::size_t>(length));
            return name;
        }
        name.resize(name.size() * 2);
    }
}
