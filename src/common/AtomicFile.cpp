#include "AtomicFile.h"

#include <atomic>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::atomic<unsigned> nameCounter{0};

// A name of this process's own; the caller creates it exclusively and tries
// the next one when it is taken.
std::string UniqueSuffix()
{
    return std::to_string(CurrentProcessId()) + "-" + std::to_string(nameCounter++);
}

// Creates a new file at the first free name that `nameFor` gives.
template <typename NameFor>
bool CreateUnique(NativeFile& file, fs::path& path, int mode, NameFor nameFor)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        path = nameFor();
        if (file.CreateExclusive(path, mode))
            return true;
        if (!IsTaken(LastSystemError()))
            break;
    }
    path.clear();
    return false;
}

// Copies the file at `from` over the contents of the existing file at `to`.
bool Rewrite(const fs::path& from, const fs::path& to)
{
    NativeFile in, out;
    return in.OpenRegularForReading(from) && out.OpenRegularForRewriting(to) && out.CopyFrom(in) && out.Sync() &&
           out.Close();
}

} // namespace

AtomicFile::AtomicFile(const fs::path& target, int mode, Backup backup)
    : m_target(target), m_mode(mode), m_backupKind(backup)
{
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Fail()
{
    if (m_error == 0)
        m_error = LastSystemError();
    return false;
}

bool AtomicFile::Open()
{
    // No folder is no folder: never the current one, never the root.
    if (m_target.empty())
    {
        m_error = MissingFileError();
        return false;
    }
    m_final = FinalTarget(m_target);
    // Only a regular file is replaced: a link may lead anywhere, to a device
    // of the system's as well.
    if (!IsRegularFile(m_final) && !IsNotFound(LastSystemError()))
        return Fail();
    // A file that may not be written (a read-only one) stays as it is,
    // although its folder would allow replacing it.
    if (!MayWriteFile(m_final) && !IsNotFound(LastSystemError()))
        return Fail();
    // A name of our own beside the target, so that the final rename stays
    // within one file system; an exclusive create never reuses a stranger's
    // file.
    if (CreateUnique(m_file, m_temp, m_mode, [this] { return fs::path(m_final) += ".tmp" + UniqueSuffix(); }))
        return true;
    if (IsRefused(LastSystemError()) && IsRegularFile(m_final))
        return OpenInPlace();
    return Fail();
}

bool AtomicFile::OpenInPlace()
{
    if (m_backupKind == Backup::InTempFolder && !KeepBackup())
        return Fail();
    if (!m_file.OpenRegularForRewriting(m_final))
    {
        Fail();
        RemoveFile(m_backup);
        m_backup.clear();
        return false;
    }
    m_inPlace = true;
    return true;
}

bool AtomicFile::KeepBackup()
{
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error)
        return false;
    NativeFile in, out;
    if (!in.OpenRegularForReading(m_final) ||
        !CreateUnique(out, m_backup, 0600, [&] { return folder / ("toolhub-" + UniqueSuffix() + ".bak"); }))
        return false;
    if (out.CopyFrom(in) && out.Sync() && out.Close())
        return true;
    const SystemError reason = LastSystemError();
    out.Close();
    RemoveFile(m_backup);
    m_backup.clear();
    m_error = reason;
    return false;
}

bool AtomicFile::Write(const void* data, std::size_t size)
{
    return (m_file.IsOpen() && m_file.WriteAll(data, size)) || Fail();
}

bool AtomicFile::CopyFrom(NativeFile& source)
{
    return (m_file.IsOpen() && m_file.CopyFrom(source)) || Fail();
}

bool AtomicFile::Commit()
{
    if (!m_file.IsOpen())
        return Fail();
    if (!m_file.Sync() || !m_file.Close())
    {
        Fail();
        Discard();
        return false;
    }
    if (m_inPlace)
    {
        m_inPlace = false;
        if (!m_backup.empty())
            RemoveFile(m_backup);
        m_backup.clear();
        return true;
    }
    if (!RenameOver(m_temp, m_final))
    {
        Fail();
        Discard();
        return false;
    }
    m_temp.clear();
    SyncFolderOf(m_final);
    return true;
}

void AtomicFile::Discard()
{
    m_file.Close();
    if (!m_temp.empty())
    {
        RemoveFile(m_temp);
        m_temp.clear();
    }
    if (m_inPlace)
    {
        m_inPlace = false;
        // Where the old bytes cannot go back, their copy stays where it is:
        // it is the only one left.
        if (!m_backup.empty() && Rewrite(m_backup, m_final))
            RemoveFile(m_backup);
        m_backup.clear();
    }
}
