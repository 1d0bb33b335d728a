#pragma once

#include <cstdint>

#include <wx/string.h>

// A variable-database file: a signed 32-bit little-endian version, then an
// SQLite 3 file whose bytes are scrambled with SCRAMBLE_KEY.

constexpr std::int32_t NO_DATABASE_VERSION = -1;

enum
{
    DB_CHECK_OUTDATED = -1,
    DB_CHECK_INVALID = 0,
    DB_CHECK_VALID = 1
};

// The version stored in the file; NO_DATABASE_VERSION when it cannot be
// opened or is too short to hold one.
std::int32_t ReadVersionOfDatabase(const wxString& path);

// Whether the candidate may replace the installed database: it must carry the
// scrambled SQLite header, and a version below the installed one makes it
// outdated. Reads the first 19 bytes of the candidate and nothing more.
int CheckCandidateDatabase(const wxString& candidatePath, const wxString& installedPath);
