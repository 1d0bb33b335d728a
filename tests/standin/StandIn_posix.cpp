#include "StandInPlatform.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

std::vector<std::string> ReceivedArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::filesystem::path OwnExecutable()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::string WorkingFolderText()
{
    return std::filesystem::current_path().native();
}

std::optional<std::string> EnvironmentValue(const std::string& name)
{
    if (const char* value = std::getenv(name.c_str()))
        return std::string(value);
    return std::nullopt;
}

long ProcessId()
{
    return static_cast<long>(::getpid());
}

void DieAbruptly()
{
    std::raise(SIGKILL);
    // SIGKILL cannot be caught, so abort only matters if raise returns.
    std::abort();
}
