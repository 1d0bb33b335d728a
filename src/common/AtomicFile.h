#pragma once

#include "NativeFile.h"

#include <cstddef>
#include <filesystem>

// Replaces a file whole or not at all. The new contents go to a temporary
// file beside the target; only once they are written and synced is that file
// renamed over the target, so a reader (or the next start after a crash, a
// full disk or a size limit) sees either the old file or the new one.
//
// A target that is a symbolic link stays one: the file it ends at is
// replaced, in that file's own folder. Only a regular file (or none) is
// replaced: a folder, pipe or device at the end stays as it is. So is a file
// that this process may not write in place (a read-only one), although a
// rename needs only its folder's permission.
//
// A folder that takes no new files (a protected program folder in which one
// file was made writable) gets no temporary file: there the existing target
// is rewritten in place, as the suite's other programs do. With
// Backup::InTempFolder its old bytes are kept in the system's temporary
// folder first and put back when the new ones cannot be written.
class AtomicFile
{
public:
    enum class Backup
    {
        None,
        InTempFolder
    };

    // `mode` is the permission of a new file before the umask (POSIX only).
    AtomicFile(const std::filesystem::path& target, int mode, Backup backup = Backup::None);
    ~AtomicFile(); // undoes everything unless Commit succeeded

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open();
    bool Write(const void* data, std::size_t size);
    // Writes the whole of `source`, freshly opened.
    bool CopyFrom(NativeFile& source);
    bool Commit();

    // The system's reason for the first failure.
    SystemError Error() const { return m_error; }

private:
    bool OpenInPlace();
    bool KeepBackup();
    void Discard();
    bool Fail();

    std::filesystem::path m_target;
    std::filesystem::path m_final;   // where the links of m_target end
    std::filesystem::path m_temp;    // the new file beside it, when there is one
    std::filesystem::path m_backup;  // the old bytes, while the target is rewritten in place
    int m_mode;
    Backup m_backupKind;
    bool m_inPlace = false;
    NativeFile m_file;
    SystemError m_error = 0;
};
