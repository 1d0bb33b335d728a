/*
 * Gives the POSIX bodies of the test support. The write faults come from a resource limit and an
 * inode flag. Each guard saves what it changes in its constructor, puts it back in its destructor,
 * and reports through Ok() whether the change took.
 */
#include "TestSupport.h"
#include "TestSupportPlatform.h"
#include "logic/ChildProcess_posix.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
    // Signal 0 only checks that the process exists, and ESRCH comes only once no entry is left, so
    // a zombie that has not been reaped still counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool OnPosix()
{
    return true;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes)
{
    // Ignoring SIGXFSZ is what makes a write past the limit fail with EFBIG instead of ending the
    // process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes and the hard limit stays, so the destructor may raise it back
    // without privilege.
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
    // The limit is restored before the handler, so no write can pass it while the default action
    // is back in place.
    std::signal(SIGXFSZ, m_oldHandler);
}

// Advisory locks bind only those who ask for them: POSIX has no lock that
// keeps another program out, so this one holds nothing.
ScopedExclusiveLock::ScopedExclusiveLock(const std::filesystem::path&) {}

ScopedExclusiveLock::~ScopedExclusiveLock() = default;

ScopedReadOnlyAttribute::ScopedReadOnlyAttribute(const std::filesystem::path& path) : m_path(path) {}

ScopedReadOnlyAttribute::~ScopedReadOnlyAttribute() = default;

ScopedImmutableFolder::ScopedImmutableFolder(const std::filesystem::path& folder)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) != 0)
        return;
    // The saved flags keep the folder's other bits, and the destructor clears only the immutable
    // one.
    int flags = m_flags | FS_IMMUTABLE_FL;
    m_ok = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
}

ScopedImmutableFolder::~ScopedImmutableFolder()
{
    if (m_ok)
    {
        int flags = m_flags & ~FS_IMMUTABLE_FL;
        ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MakeFifo(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

int RunWithDeadline(const std::function<int()>& body)
{
    return RunInChild([&] {
        ::alarm(10);
        return body();
    });
}
