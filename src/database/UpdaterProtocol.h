#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// The updater program that fetches a newer database. Its protocol is its
// command line (below) and the sign of its exit code.

enum UpdateOutcome
{
    UPDATE_CONNECTION_ERROR = -1, // exit code below 0: nothing was fetched
    UPDATE_UP_TO_DATE = 0,        // exit code 0: there is no newer database
    UPDATE_DOWNLOADED = 1         // exit code above 0: varsnew.veskdb was written
};

// The updater's argument vector, its own path first: version, server, port,
// then for every logon type but anonymous the user and the password (the
// typed one for LOGON_ASK_PASSWORD, the stored one otherwise). Each value is
// exactly one argument, an empty one included.
std::vector<wxString> BuildUpdaterArguments(const wxString& updaterPath, std::int32_t version, int logonType,
                                            const wxString& server, int port, const wxString& user,
                                            const wxString& password);

// How many bits of a child's exit code the platform keeps: a POSIX status
// has 8, so 128 to 255 stand for the negative codes -128 to -1 (a death by a
// signal arrives negative); Windows keeps all 32, -1 staying -1.
extern const int EXIT_CODE_BITS;

// What the exit code reported with the end of the updater means, on a
// platform that keeps `exitCodeBits` bits of it.
UpdateOutcome ReadUpdaterExit(int exitCode, int exitCodeBits);

// The same on this platform.
inline UpdateOutcome ReadUpdaterExit(int exitCode)
{
    return ReadUpdaterExit(exitCode, EXIT_CODE_BITS);
}
