#include "TestSupport.h"
#include "TestSupportPlatform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

std::filesystem::path TempDirPrefix()
{
    return "toolhub \"dir\" 100%-";
}

void SetEnvironment(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

std::string SystemTextBytes(const std::string& utf8)
{
    return utf8;
}

bool ProcessEnded(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool OnPosix()
{
    return true;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes)
{
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_old = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_old);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

// Advisory locks bind only those who ask for them: POSIX has no lock that
// keeps another program out, so this one holds nothing.
ScopedExclusiveLock::ScopedExclusiveLock(const std::filesystem::path&) {}

ScopedExclusiveLock::~ScopedExclusiveLock() = default;
