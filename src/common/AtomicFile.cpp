#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace
{

#ifdef _WIN32
int OpenExclusive(const std::string& path, int)
{
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const char* data, std::size_t size)
{
    return _write(fd, data, static_cast<unsigned>(size));
}
bool SyncFile(int fd) { return _commit(fd) == 0; }
int CloseFile(int fd) { return _close(fd); }
bool RenameOver(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
void SyncDirectoryOf(const std::string&) {}
int ProcessId() { return _getpid(); }
bool Writable(const std::string& path) { return _access(path.c_str(), 2) == 0; }
#else
int OpenExclusive(const std::string& path, int mode)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}
ssize_t WriteSome(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}
bool SyncFile(int fd) { return ::fsync(fd) == 0; }
int CloseFile(int fd) { return ::close(fd); }
bool RenameOver(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}
// Makes the rename itself durable; a failure here leaves the new file in
// place, so it is not reported.
void SyncDirectoryOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
int ProcessId() { return static_cast<int>(::getpid()); }
// With the effective ids, as open() checks them.
bool Writable(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }
#endif

std::atomic<unsigned> tempCounter{0};

} // namespace

AtomicFile::AtomicFile(const std::string& target, int mode) : m_target(target), m_mode(mode) {}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::MayReplace(const std::string& target)
{
    return Writable(target) || errno == ENOENT;
}

bool AtomicFile::Open()
{
    // A name of our own beside the target, so that the final rename stays
    // within one file system; O_EXCL never reuses a stranger's file.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        m_tempPath = m_target + ".tmp" + std::to_string(ProcessId()) + "-" + std::to_string(tempCounter++);
        m_fd = OpenExclusive(m_tempPath, m_mode);
        if (m_fd >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    m_tempPath.clear();
    return false;
}

bool AtomicFile::Write(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const auto written = WriteSome(m_fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (m_fd < 0)
        return false;
    const bool synced = SyncFile(m_fd);
    const bool closed = CloseFile(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed || !RenameOver(m_tempPath, m_target))
    {
        Discard();
        return false;
    }
    m_tempPath.clear();
    SyncDirectoryOf(m_target);
    return true;
}

void AtomicFile::Discard()
{
    if (m_fd >= 0)
    {
        CloseFile(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty())
    {
        std::remove(m_tempPath.c_str());
        m_tempPath.clear();
    }
}
