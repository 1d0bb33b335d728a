#pragma once

#include <cstddef>
#include <string>

// Replaces a file whole or not at all. The new contents go to a temporary
// file beside the target; only once they are written and synced is that file
// renamed over the target, so a reader (or the next start after a crash, a
// full disk or a size limit) sees either the old file or the new one.
class AtomicFile
{
public:
    // `mode` is the permission of the new file before the umask (POSIX only).
    AtomicFile(const std::string& target, int mode);
    ~AtomicFile(); // removes the temporary file unless Commit succeeded

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Whether the target is missing or this process may write it in place,
    // as opening it for writing would allow. A rename needs only the folder's
    // permission, so a caller that must leave a read-only file alone asks this
    // before it replaces one.
    static bool MayReplace(const std::string& target);

    bool Open();
    int Descriptor() const { return m_fd; }
    bool Write(const void* data, std::size_t size);
    bool Commit();

private:
    void Discard();

    std::string m_target;
    std::string m_tempPath;
    int m_mode;
    int m_fd = -1;
};
