#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
std::vector<std::string> BuildUpdaterArguments(const std::string& updaterPath, std::int32_t version,
                                               int logonType, const std::string& server, int port,
                                               const std::string& user, const std::string& password);

// What the exit code reported with the end of the updater means. A POSIX
// status has 8 bits, so 128 to 255 stand for the negative codes -128 to -1;
// a death by a signal arrives negative.
UpdateOutcome ReadUpdaterExit(int exitCode);
