#include "DatabaseFile.h"

#include "Scrambler.h"

#include <cstdio>
#include <cstring>

#include <wx/wxcrt.h>

namespace
{

constexpr char SQLITE_HEADER[] = "SQLite format 3";
constexpr std::uint32_t HEADER_LENGTH = sizeof(SQLITE_HEADER) - 1; // 15

std::int32_t LittleEndian32(const unsigned char* bytes)
{
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t ReadVersionOfDatabase(const wxString& path)
{
    std::FILE* file = wxFopen(path, "rb");
    if (!file)
        return NO_DATABASE_VERSION;
    unsigned char bytes[4];
    const bool complete = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    std::fclose(file);
    return complete ? LittleEndian32(bytes) : NO_DATABASE_VERSION;
}

int CheckCandidateDatabase(const wxString& candidatePath, const wxString& installedPath)
{
    if (candidatePath.empty())
        return DB_CHECK_INVALID;
    std::FILE* file = wxFopen(candidatePath, "rb");
    if (!file)
        return DB_CHECK_INVALID;
    unsigned char head[4 + HEADER_LENGTH];
    const bool complete = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    if (!complete)
        return DB_CHECK_INVALID;

    unsigned char* body = head + 4;
    ScrambleBuffer(body, HEADER_LENGTH, SCRAMBLE_KEY, SCRAMBLE_KEY_LENGTH);
    if (std::memcmp(body, SQLITE_HEADER, HEADER_LENGTH) != 0)
        return DB_CHECK_INVALID;

    return ReadVersionOfDatabase(installedPath) > LittleEndian32(head) ? DB_CHECK_OUTDATED : DB_CHECK_VALID;
}
