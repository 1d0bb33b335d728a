#include "ExecutableDir.h"

#include <string>

#include <windows.h>

// As wide characters, so any name the system allows is kept whole.
std::filesystem::path ExecutableFile()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return std::filesystem::path();
        if (length < name.size())
        {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}
