#include "UpdaterProtocol.h"

#include "app/Preferences.h"

std::vector<std::string> BuildUpdaterArguments(const std::string& updaterPath, std::int32_t version,
                                               int logonType, const std::string& server, int port,
                                               const std::string& user, const std::string& password)
{
    std::vector<std::string> args{updaterPath, std::to_string(version), server, std::to_string(port)};
    if (logonType != LOGON_ANONYMOUS)
    {
        args.push_back(user);
        args.push_back(password);
    }
    return args;
}

UpdateOutcome ReadUpdaterExit(int exitCode)
{
#ifndef _WIN32
    if (exitCode >= 128 && exitCode <= 255)
        exitCode -= 256;
#endif
    if (exitCode < 0)
        return UPDATE_CONNECTION_ERROR;
    return exitCode == 0 ? UPDATE_UP_TO_DATE : UPDATE_DOWNLOADED;
}
