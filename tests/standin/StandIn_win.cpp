#include "StandInPlatform.h"

#include <cstdlib>

#include <windows.h>
#include <shellapi.h>

namespace
{

// With length -1 the input ends at its null, and WideCharToMultiByte counts that null in size and
// writes it, so it is dropped afterwards. With an explicit length no null is written.
std::string Utf8(const wchar_t* text, int length = -1)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
    if (length < 0 && !bytes.empty())
        bytes.pop_back(); // the terminating null
    return bytes;
}

} // namespace

// argc and argv are ignored; CommandLineToArgvW splits the wide command line instead.
std::vector<std::string> ReceivedArguments(int, char**)
{
    // The narrow argv went through the ANSI code page: read the wide command
    // line again, with the rules the C runtime splits it by.
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i)
        args.push_back(Utf8(words[i]));
    ::LocalFree(words);
    return args;
}

std::filesystem::path OwnExecutable()
{
    // 32768 wide characters is the longest path the system allows. GetModuleFileNameW returns the
    // characters copied without the null, and resize cuts the buffer there.
    std::wstring name(32768, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    name.resize(length);
    return std::filesystem::path(name);
}

std::string WorkingFolderText()
{
    const std::wstring folder = std::filesystem::current_path().native();
    return Utf8(folder.c_str(), static_cast<int>(folder.size()));
}

std::optional<std::string> EnvironmentValue(const std::string& name)
{
    const std::wstring wideName(name.begin(), name.end()); // names are ASCII
    // With no buffer, the call returns the size needed including the null, so 0 means the variable
    // is not set. An empty value gives 1.
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    // The second call returns the length without the null, and resize drops the null.
    value.resize(::GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
    return Utf8(value.c_str(), static_cast<int>(value.size()));
}

long ProcessId()
{
    return static_cast<long>(::GetCurrentProcessId());
}

void DieAbruptly()
{
    ::TerminateProcess(::GetCurrentProcess(), 9);
    // Only reached if TerminateProcess returns.
    std::abort();
}
