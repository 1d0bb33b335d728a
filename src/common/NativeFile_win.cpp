/*
 * Gives NativeFile and the free file helpers their Win32 form, with the handle kept as a void* in
 * m_handle and INVALID_HANDLE_VALUE meaning closed. Every opener closes any held handle first, and
 * reading or rewriting goes through OpenRegular, which accepts only a disk file that is no folder.
 * Reads and writes move at most 1 GiB per call, as the API counts in DWORD. The in-kernel copy and
 * the cache release do nothing here, so CopyInKernel answers Refused every time.
 */
#include "NativeFile.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace fs = std::filesystem;

namespace
{

HANDLE AsHandle(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// Keeps the handle only when it is a file on a disk: a pipe, a console or a
// folder is no file.
HANDLE OpenRegular(const fs::path& path, DWORD access, DWORD creation)
{
    // Sharing read, write and delete lets other programs use, rename or delete the file while this
    // handle is held.
    const HANDLE handle = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    BY_HANDLE_FILE_INFORMATION info;
    // Each rejection closes the handle and leaves ERROR_INVALID_PARAMETER as the last error, so
    // LastSystemError gives one reason whichever check failed.
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        ::CloseHandle(handle);
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

} // namespace

SystemError LastSystemError()
{
    return ::GetLastError();
}

bool NativeFile::OpenRegularForReading(const fs::path& path)
{
    Close();
    m_handle = OpenRegular(path, GENERIC_READ, OPEN_EXISTING);
    return IsOpen();
}

// The mode is ignored; CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken, and others
// may only read the file while it is written.
bool NativeFile::CreateExclusive(const fs::path& path, int)
{
    Close();
    m_handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    return IsOpen();
}

bool NativeFile::OpenRegularForRewriting(const fs::path& path)
{
    Close();
    m_handle = OpenRegular(path, GENERIC_WRITE, OPEN_EXISTING);
    // The new handle stands at offset 0, so SetEndOfFile empties the file; its error is saved
    // first because closing may overwrite the last error.
    if (IsOpen() && !::SetEndOfFile(AsHandle(m_handle)))
    {
        const DWORD error = ::GetLastError();
        Close();
        ::SetLastError(error);
    }
    return IsOpen();
}

bool NativeFile::IsOpen() const
{
    return AsHandle(m_handle) != INVALID_HANDLE_VALUE;
}

bool NativeFile::Size(std::uint64_t& size) const
{
    LARGE_INTEGER value;
    if (!::GetFileSizeEx(AsHandle(m_handle), &value))
        return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

long long NativeFile::ReadSome(void* buffer, std::size_t size)
{
    DWORD got = 0;
    // Caps the request to fit a DWORD: asking for 3 GiB reads at most 1 GiB, and 0 bytes read
    // means the end of the file.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(AsHandle(m_handle), buffer, chunk, &got, nullptr))
        return -1;
    return got;
}

bool NativeFile::WriteAll(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        // A write that moves nothing counts as failure, so the loop cannot spin forever; 3 GiB
        // takes at least three calls.
        if (!::WriteFile(AsHandle(m_handle), bytes, chunk, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool NativeFile::Sync()
{
    return ::FlushFileBuffers(AsHandle(m_handle)) != 0;
}

bool NativeFile::Close()
{
    if (!IsOpen())
        return true;
    const bool closed = ::CloseHandle(AsHandle(m_handle)) != 0;
    m_handle = INVALID_HANDLE_VALUE;
    return closed;
}

NativeFile::CopyResult NativeFile::CopyInKernel(NativeFile&, std::uint64_t&)
{
    return CopyResult::Refused;
}

void NativeFile::ReleaseCachedPages(const fs::path&, const NativeFile&) {}

bool IsRegularFile(const fs::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // A folder reports ERROR_ACCESS_DENIED, which IsRefused accepts, and a device
    // ERROR_INVALID_PARAMETER; a failed lookup keeps the error GetFileAttributesW set.
    if (!(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return true;
    ::SetLastError(attributes & FILE_ATTRIBUTE_DIRECTORY ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return false;
}

bool MayWriteFile(const fs::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
    {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// What runs is decided by the loader, not by a permission of the file.
bool MayExecuteFile(const fs::path& path)
{
    return IsRegularFile(path);
}

SystemError MissingFileError()
{
    return ERROR_FILE_NOT_FOUND;
}

bool IsNotFound(SystemError error)
{
    // ERROR_PATH_NOT_FOUND covers a missing folder on the way to the file.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsTaken(SystemError error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool IsRefused(SystemError error)
{
    return error == ERROR_ACCESS_DENIED;
}

fs::path FinalTarget(const fs::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    // Backup semantics lets a folder be opened too, and the open follows the reparse points to the
    // final object.
    const HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return path;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // Too small a buffer makes the call return the size needed, NUL included: a 300-character name
    // returns 301, the buffer grows to 301 and the second call returns 300.
    if (length >= name.size())
    {
        name.resize(length);
        length = ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(handle);
    // Zero is failure, and a length still too large means the name grew between the calls; either
    // way the path is kept as given.
    if (length == 0 || length >= name.size())
        return path;
    name.resize(length);
    return fs::path(name);
}

bool RenameOver(const fs::path& from, const fs::path& to)
{
    // Replaces an existing target, and write-through returns only once the move is flushed to
    // disk.
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const fs::path& path)
{
    return ::DeleteFileW(path.c_str()) != 0;
}

// MOVEFILE_WRITE_THROUGH has made the rename durable already.
void SyncFolderOf(const fs::path&) {}

unsigned CurrentProcessId()
{
    return static_cast<unsigned>(::GetCurrentProcessId());
}
