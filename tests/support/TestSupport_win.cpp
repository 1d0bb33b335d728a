/*
 * Gives the Windows bodies of the test support, converting UTF-8 through UTF-16 wherever the API
 * takes wide strings. The write faults come from a handle opened without sharing and from the
 * read-only attribute. Guards save what they change and undo it in their destructors. The guards
 * for faults Windows lacks do nothing.
 */
#include "TestSupport.h"
#include "TestSupportPlatform.h"

#include <cstdlib>

#include <windows.h>

namespace
{

std::wstring Wide(const std::string& utf8, UINT codePage = CP_UTF8)
{
    // The first call, given no buffer, yields the UTF-16 length, and the second fills a string of
    // exactly that size. Empty input gives size 0 and an empty result.
    const int size = ::MultiByteToWideChar(codePage, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

} // namespace

std::filesystem::path TempDirPrefix()
{
    // No '"' in a Windows name; "ü" shows that the wide path is kept.
    return std::filesystem::u8path("toolhub dir 100% \xc3\xbc-");
}

void SetEnvironment(const std::string& name, const std::optional<std::string>& value)
{
    // _putenv_s changes the C runtime's copy and the process's, which
    // children inherit; an empty value removes the variable.
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
}

std::string SystemTextBytes(const std::string& utf8)
{
    // The text passes through UTF-16 because no call converts UTF-8 straight to the ANSI code
    // page. Characters the code page lacks come out as its default character.
    const std::wstring text = Wide(utf8);
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                          nullptr);
    return bytes;
}

bool ProcessEnded(long pid)
{
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // A process that cannot be opened counts as ended. A zero timeout only polls whether the
    // handle is signaled.
    if (!process)
        return true;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

bool OnPosix()
{
    return false;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t) {}

ScopedFileSizeLimit::~ScopedFileSizeLimit() = default;

ScopedExclusiveLock::ScopedExclusiveLock(const std::filesystem::path& path)
{
    // Share mode 0 makes every other open fail while the handle lives. OPEN_EXISTING creates
    // nothing for a missing path, so Ok() stays false.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        m_handle = file;
}

ScopedExclusiveLock::~ScopedExclusiveLock()
{
    if (m_handle)
        ::CloseHandle(m_handle);
}

ScopedReadOnlyAttribute::ScopedReadOnlyAttribute(const std::filesystem::path& path) : m_path(path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // The file keeps its other attributes, and only the read-only bit is added.
    m_ok = attributes != INVALID_FILE_ATTRIBUTES &&
           ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
}

ScopedReadOnlyAttribute::~ScopedReadOnlyAttribute()
{
    if (!m_ok)
        return;
    // The attributes are read again, so changes made meanwhile survive and only the read-only bit
    // is removed.
    const DWORD attributes = ::GetFileAttributesW(m_path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(m_path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

// No attribute keeps an administrator from adding names to a folder.
ScopedImmutableFolder::ScopedImmutableFolder(const std::filesystem::path&) {}

ScopedImmutableFolder::~ScopedImmutableFolder() = default;

bool MakeFifo(const std::filesystem::path&)
{
    return false;
}

int RunWithDeadline(const std::function<int()>& body)
{
    // Nothing here blocks on a file's path the way a read from a POSIX FIFO does, so the body runs
    // in this process with no deadline.
    return body();
}
