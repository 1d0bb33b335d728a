#pragma once

#include <cstdint>
#include <filesystem>

// A variable-database file: a signed 32-bit little-endian version, then an
// SQLite 3 file whose bytes are scrambled with SCRAMBLE_KEY.

constexpr std::int32_t NO_DATABASE_VERSION = -1;

enum
{
    DB_CHECK_OUTDATED = -1,
    DB_CHECK_INVALID = 0,
    DB_CHECK_VALID = 1
};

// The version stored in the file; NO_DATABASE_VERSION when it is no regular
// file, cannot be opened or is too short to hold one.
std::int32_t ReadVersionOfDatabase(const std::filesystem::path& path);

// Whether the candidate may replace the installed database: it must carry the
// scrambled SQLite header, and a version below the installed one makes it
// outdated. Reads the first 19 bytes of the candidate and nothing more; a
// pipe, device or folder is no database.
int CheckCandidateDatabase(const std::filesystem::path& candidatePath, const std::filesystem::path& installedPath);
