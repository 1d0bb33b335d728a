/*
 * Reads the head of a variable-database file for its version, and checks whether a candidate may
 * replace the installed one.
 */
#include "DatabaseFile.h"

#include "Scrambler.h"
#include "common/NativeFile.h"

#include <cstring>

namespace
{

constexpr char SQLITE_HEADER[] = "SQLite format 3";
constexpr std::uint32_t HEADER_LENGTH = sizeof(SQLITE_HEADER) - 1; // 15

std::int32_t LittleEndian32(const unsigned char* bytes)
{
    // Byte 0 is the lowest: 01 02 00 00 gives 513, and FF FF FF FF gives -1, the same as
    // NO_DATABASE_VERSION.
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

// The first `size` bytes of a regular file.
bool ReadHead(const std::filesystem::path& path, unsigned char* bytes, std::size_t size)
{
    NativeFile file;
    return file.OpenRegularForReading(path) && file.ReadExactly(bytes, size);
}

} // namespace

std::int32_t ReadVersionOfDatabase(const std::filesystem::path& path)
{
    unsigned char bytes[4];
    return ReadHead(path, bytes, sizeof bytes) ? LittleEndian32(bytes) : NO_DATABASE_VERSION;
}

int CheckCandidateDatabase(const std::filesystem::path& candidatePath, const std::filesystem::path& installedPath)
{
    unsigned char head[4 + HEADER_LENGTH];
    if (!ReadHead(candidatePath, head, sizeof head))
        return DB_CHECK_INVALID;

    unsigned char* body = head + 4;
    // Unscrambles, in place, the 15 bytes after the version before they are compared with the
    // SQLite header.
    ScrambleBuffer(body, HEADER_LENGTH, SCRAMBLE_KEY, SCRAMBLE_KEY_LENGTH);
    if (std::memcmp(body, SQLITE_HEADER, HEADER_LENGTH) != 0)
        return DB_CHECK_INVALID;

    // An unreadable installed file gives -1, so a candidate version of -1 or more is valid; an
    // equal version is valid too.
    return ReadVersionOfDatabase(installedPath) > LittleEndian32(head) ? DB_CHECK_OUTDATED : DB_CHECK_VALID;
}
