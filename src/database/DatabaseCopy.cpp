#include "DatabaseCopy.h"

#include "common/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

#ifdef _WIN32
int OpenForReading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY); }
int ReadSome(int fd, void* buffer, unsigned size) { return _read(fd, buffer, size); }
int CloseFile(int fd) { return _close(fd); }
#else
int OpenForReading(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC); }
ssize_t ReadSome(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
int CloseFile(int fd) { return ::close(fd); }
#endif

// The copy is about to replace the installed file, whose cached pages then
// serve nobody. Handing them back before the copy lets the new pages reuse
// that memory instead of needing as much again: otherwise both versions sit
// in the cache until the rename, and on a virtual machine whose spare memory
// went back to the host, fetching it again costs more than the copy itself.
// Only clean pages go; the file itself is not touched. Nothing is dropped
// when the target is the source, or not a regular file.
void ReleaseCachedPages(int source, const std::string& target)
{
#if defined(__linux__)
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat from, to;
    if (::fstat(source, &from) == 0 && ::fstat(fd, &to) == 0 && S_ISREG(to.st_mode) &&
        (from.st_dev != to.st_dev || from.st_ino != to.st_ino))
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
#else
    (void)source;
    (void)target;
#endif
}

enum class KernelCopy
{
    Done,
    Failed,
    Refused // not offered here: copy by hand from where it stopped
};

// The kernel's own copy: no bytes through user space, and reflinks or
// server-side copies where the file system has them.
KernelCopy CopyInKernel(int in, int out)
{
#ifdef __linux__
    for (;;)
    {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return KernelCopy::Done;
        if (errno == EINTR)
            continue;
        if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM)
            return KernelCopy::Refused;
        return KernelCopy::Failed;
    }
#else
    (void)in;
    (void)out;
    return KernelCopy::Refused;
#endif
}

bool CopyByHand(int in, AtomicFile& out)
{
    std::vector<char> buffer(1 << 20);
    for (;;)
    {
        const auto got = ReadSome(in, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!out.Write(buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

} // namespace

bool CopyDatabaseFile(const wxString& source, const wxString& target)
{
    const int in = OpenForReading(source.fn_str());
    if (in < 0)
        return false;
    const std::string targetPath(target.fn_str());
    ReleaseCachedPages(in, targetPath);
    AtomicFile out(targetPath, 0666);
    bool copied = out.Open();
    if (copied)
    {
        switch (CopyInKernel(in, out.Descriptor()))
        {
        case KernelCopy::Done: break;
        case KernelCopy::Failed: copied = false; break;
        case KernelCopy::Refused: copied = CopyByHand(in, out); break;
        }
    }
    CloseFile(in);
    return copied && out.Commit();
}
