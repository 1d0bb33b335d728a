/*
 * Builds the updater's command line and reads its exit status back as an outcome, first restoring
 * the sign that a narrow status lost.
 */
#include "UpdaterProtocol.h"

#include "app/Preferences.h"

std::vector<wxString> BuildUpdaterArguments(const wxString& updaterPath, std::int32_t version, int logonType,
                                            const wxString& server, int port, const wxString& user,
                                            const wxString& password)
{
    // Numbers go as decimal text, and this order of values is what the updater reads.
    std::vector<wxString> args{updaterPath, wxString::Format("%d", static_cast<int>(version)), server,
                               wxString::Format("%d", port)};
    if (logonType != LOGON_ANONYMOUS)
    {
        args.push_back(user);
        args.push_back(password);
    }
    return args;
}

UpdateOutcome ReadUpdaterExit(int exitCode, int exitCodeBits)
{
    // A status narrower than an int: its upper half is the negative codes.
    if (exitCodeBits < 32)
    {
        // With 8 bits the span is 256, so 255 becomes -1 and 128 becomes -128, while 127 stays a
        // download.
        const int span = 1 << exitCodeBits;
        if (exitCode >= span / 2 && exitCode < span)
            exitCode -= span;
    }
    if (exitCode < 0)
        return UPDATE_CONNECTION_ERROR;
    return exitCode == 0 ? UPDATE_UP_TO_DATE : UPDATE_DOWNLOADED;
}
