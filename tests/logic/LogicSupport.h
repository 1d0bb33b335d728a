#pragma once

// Helpers of the logic tests (the window tests use them too): failures that
// root cannot bypass (a file size limit, run in a child process so that the
// test process keeps its own limits; a folder that takes no new entries).

#include "support/TestSupport.h"

#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/resource.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a forked child, so that what it changes of the process
// (limits, signals, user) stays there. Gives the child's exit code (what
// `body` returned), or -1 when the child did not exit normally.
inline int RunInChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    if (child < 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs `body` in a child whose files may grow to `limit` bytes at most, with
// SIGXFSZ ignored, so that a write past the limit fails with EFBIG instead
// of killing the child.
inline int RunWithFileSizeLimit(std::uint64_t limit, const std::function<int()>& body)
{
    return RunInChild([&] {
        const ScopedFileSizeLimit fileSize(limit);
        return fileSize.Ok() ? body() : 99;
    });
}

// Makes a folder immutable while the object lives: no entry may be added,
// removed or renamed there, not even by root, while the files in it stay
// writable. Not every file system supports it (tmpfs does not): Ok() says
// whether it took. The flag goes again at the end of scope, so declare the
// guard after the folder it protects.
class ScopedImmutableFolder
{
public:
    explicit ScopedImmutableFolder(const std::string& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        m_ok = m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0 && SetFlags(m_flags | FS_IMMUTABLE_FL);
    }
    ~ScopedImmutableFolder()
    {
        if (m_ok)
            SetFlags(m_flags & ~FS_IMMUTABLE_FL);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScopedImmutableFolder(const ScopedImmutableFolder&) = delete;
    ScopedImmutableFolder& operator=(const ScopedImmutableFolder&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool SetFlags(int flags) { return ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0; }

    int m_fd;
    int m_flags = 0;
    bool m_ok = false;
};
