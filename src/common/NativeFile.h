#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// The few file operations the launcher needs, on the system's own handles
// and with the system's own error codes (errno on POSIX, GetLastError on
// Windows: what wxSysErrorMsgStr expects on each). Paths stay in the
// system's form throughout, so any name the system accepts works.
using SystemError = unsigned long;

// The code of the last failed call of this thread.
SystemError LastSystemError();

class NativeFile
{
public:
    NativeFile() = default;
    ~NativeFile() { Close(); }
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    // Opens a regular file for reading. A pipe, a device or a folder is no
    // file: the call fails without waiting for a writer.
    bool OpenRegularForReading(const std::filesystem::path& path);
    // Creates a new file that nobody else has; fails when the name is taken.
    // `mode` is the permission before the umask (POSIX only).
    bool CreateExclusive(const std::filesystem::path& path, int mode);
    // Opens an existing regular file for writing, emptied.
    bool OpenRegularForRewriting(const std::filesystem::path& path);

    bool IsOpen() const;
    // Reads exactly `size` bytes; false at an earlier end or on failure.
    bool ReadExactly(void* buffer, std::size_t size);
    // The file's size as it was when asked.
    bool Size(std::uint64_t& size) const;
    // Reads up to `size` bytes; 0 at the end, -1 on failure.
    long long ReadSome(void* buffer, std::size_t size);
    bool WriteAll(const void* data, std::size_t size);
    // Writes the file's data through to the disk.
    bool Sync();
    bool Close();

    enum class CopyResult
    {
        Done,
        Failed,
        Refused // no kernel copy here: the caller copies through a buffer
    };
    // Copies the `remaining` bytes from the current position of `source` to
    // this file's in the kernel, where it can, and no more than that; counts
    // `remaining` down as it goes.
    CopyResult CopyInKernel(NativeFile& source, std::uint64_t& remaining);

    // Copies `source`, freshly opened, as long as it is now: in the kernel
    // where it can and through a buffer elsewhere, and not a byte more.
    bool CopyFrom(NativeFile& source);

    // Hands back the cached pages of the file at `path` (not the same file
    // as `other`), which is about to be replaced. Best effort.
    static void ReleaseCachedPages(const std::filesystem::path& path, const NativeFile& other);

private:
#ifdef _WIN32
    void* m_handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
#else
    int m_fd = -1;
#endif
};

// Whether `path` is an existing regular file (links followed); false with
// the system's error otherwise, a missing file's included.
bool IsRegularFile(const std::filesystem::path& path);
// Whether this process may write the file in place, as opening it for
// writing would allow; false with the system's error otherwise.
bool MayWriteFile(const std::filesystem::path& path);
// The code with which the system reports a missing file.
SystemError MissingFileError();
// Whether this process may run the file, as starting it would allow.
bool MayExecuteFile(const std::filesystem::path& path);
// Whether the last failure meant the file is not there.
bool IsNotFound(SystemError error);
// Whether the last failure meant that the name is taken already.
bool IsTaken(SystemError error);
// Whether the last failure meant that the folder refuses what was asked
// (no new entry may be made there), as opposed to a missing folder, a full
// disk and the like.
bool IsRefused(SystemError error);
// The file a chain of symbolic links at `path` ends at; `path` itself when
// it is no link. A link to nothing gives where its target would be.
std::filesystem::path FinalTarget(const std::filesystem::path& path);
// Renames `from` over `to`, durably.
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
bool RemoveFile(const std::filesystem::path& path);
// Makes a rename in the folder of `path` durable where the system needs it.
void SyncFolderOf(const std::filesystem::path& path);
unsigned CurrentProcessId();
