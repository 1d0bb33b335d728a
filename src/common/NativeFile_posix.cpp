#include "NativeFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Opens without waiting: a FIFO would otherwise block until a writer (or a
// reader) came along. Only a regular file is kept.
int OpenRegular(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (error != 0)
    {
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

SystemError LastSystemError()
{
    return static_cast<SystemError>(errno);
}

bool NativeFile::OpenRegularForReading(const fs::path& path)
{
    Close();
    m_fd = OpenRegular(path, O_RDONLY);
    return m_fd >= 0;
}

bool NativeFile::CreateExclusive(const fs::path& path, int mode)
{
    Close();
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return m_fd >= 0;
}

bool NativeFile::OpenRegularForRewriting(const fs::path& path)
{
    Close();
    m_fd = OpenRegular(path, O_WRONLY);
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) != 0)
    {
        const int error = errno;
        Close();
        errno = error;
    }
    return m_fd >= 0;
}

bool NativeFile::IsOpen() const
{
    return m_fd >= 0;
}

bool NativeFile::Size(std::uint64_t& size) const
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

long long NativeFile::ReadSome(void* buffer, std::size_t size)
{
    for (;;)
    {
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool NativeFile::WriteAll(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(m_fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool NativeFile::Sync()
{
    return ::fsync(m_fd) == 0;
}

bool NativeFile::Close()
{
    if (m_fd < 0)
        return true;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return closed;
}

NativeFile::CopyResult NativeFile::CopyInKernel(NativeFile& source, std::uint64_t& remaining)
{
#ifdef __linux__
    // Never asks for more than is left: a read past the end of the source
    // may count against a file-size limit as if it were a write there.
    while (remaining > 0)
    {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, 1u << 30));
        const ssize_t copied = ::copy_file_range(source.m_fd, nullptr, m_fd, nullptr, chunk, 0);
        if (copied > 0)
        {
            remaining -= static_cast<std::uint64_t>(copied);
            continue;
        }
        if (copied == 0)
            break; // the source got shorter: what it holds is copied
        if (errno == EINTR)
            continue;
        if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM)
            return CopyResult::Refused;
        return CopyResult::Failed;
    }
    remaining = 0;
    return CopyResult::Done;
#else
    (void)source;
    (void)remaining;
    return CopyResult::Refused;
#endif
}

// The copy is about to replace the installed file, whose cached pages then
// serve nobody. Handing them back before the copy lets the new pages reuse
// that memory instead of needing as much again: otherwise both versions sit
// in the cache until the rename, and on a virtual machine whose spare memory
// went back to the host, fetching it again costs more than the copy itself.
// Only clean pages go; the file itself is not touched.
void NativeFile::ReleaseCachedPages(const fs::path& path, const NativeFile& other)
{
#ifdef __linux__
    const int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0)
        return;
    struct stat from, to;
    if (::fstat(other.m_fd, &from) == 0 && ::fstat(fd, &to) == 0 &&
        (from.st_dev != to.st_dev || from.st_ino != to.st_ino))
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
#else
    (void)path;
    (void)other;
#endif
}

bool IsRegularFile(const fs::path& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if (S_ISREG(info.st_mode))
        return true;
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return false;
}

// With the effective ids, as open() checks them.
bool MayWriteFile(const fs::path& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool MayExecuteFile(const fs::path& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

SystemError MissingFileError()
{
    return ENOENT;
}

bool IsNotFound(SystemError error)
{
    return error == ENOENT;
}

bool IsTaken(SystemError error)
{
    return error == EEXIST;
}

bool IsRefused(SystemError error)
{
    return error == EACCES || error == EPERM;
}

fs::path FinalTarget(const fs::path& path)
{
    fs::path current = path;
    // As many links as the system itself follows in one lookup.
    for (int hop = 0; hop < 40; ++hop)
    {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            return current;
        const fs::path link = fs::read_symlink(current, error);
        if (error)
            return current;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return current;
}

bool RenameOver(const fs::path& from, const fs::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const fs::path& path)
{
    return ::unlink(path.c_str()) == 0;
}

// A failure here leaves the new file in place, so it is not reported.
void SyncFolderOf(const fs::path& path)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

unsigned CurrentProcessId()
{
    return static_cast<unsigned>(::getpid());
}
