/*
 * Checks two things: the argument list given to the updater, built from the proxy preferences, and
 * how the updater's exit code becomes an UpdateOutcome. ArgumentsByLogonType drives
 * BuildUpdaterArguments with each logon type and with edge values. ExitCodeBySign drives
 * ReadUpdaterExit three ways: with an explicit status width of 8 bits, with 32 bits, and with the
 * build's own EXIT_CODE_BITS.
 */
#include "app/Preferences.h"
#include "database/UpdaterProtocol.h"

#include <climits>

#include <gtest/gtest.h>

using Args = std::vector<wxString>;

// Anonymous logon yields three values after the path: version, server and port. Every other type,
// including the unknown 7 and -1, also yields user and password.
TEST(UpdaterProtocol, ArgumentsByLogonType)
{
    // A path with blanks, quotes, a percent sign and a non-ASCII letter must come back unchanged
    // as the first element, so no quoting or escaping happens at this level.
    const wxString updater = wxString::FromUTF8("/opt/tool hub \"x\" 100% \xC3\xA4/varsfetch.exe");
    const struct
    {
        const char* name;
        std::int32_t version;
        int logonType;
        wxString server;
        int port;
        wxString user, password; // for logon type 1 the typed password
        // Numbers become decimal text, so INT_MIN is expected as "-2147483648".
        Args expected;              // after the updater's path
    } cases[] = {
        {"anonymous: stored user and password not passed", 5, LOGON_ANONYMOUS, "proxy", 3128, "bob", "stored",
         {"5", "proxy", "3128"}},
        {"ask: the typed password", 5, LOGON_ASK_PASSWORD, "proxy", 3128, "bob", "typed", {"5", "proxy", "3128", "bob", "typed"}},
        {"ask: an empty typed password", 5, LOGON_ASK_PASSWORD, "proxy", 3128, "bob", "", {"5", "proxy", "3128", "bob", ""}},
        {"store", 5, LOGON_STORE_PASSWORD, "proxy", 3128, "bob", "stored", {"5", "proxy", "3128", "bob", "stored"}},
        {"type 7: five arguments", 5, 7, "proxy", 3128, "bob", "stored", {"5", "proxy", "3128", "bob", "stored"}},
        {"type -1: five arguments", 5, -1, "proxy", 3128, "bob", "stored", {"5", "proxy", "3128", "bob", "stored"}},
        {"defaults: empty server stays an argument, version -1", -1, LOGON_ANONYMOUS, "", DEFAULT_PROXY_PORT, "", "",
         {"-1", "", "8080"}},
        {"empty user and password stay arguments", 0, LOGON_STORE_PASSWORD, "", 0, "", "", {"0", "", "0", "", ""}},
        {"blanks and percent signs stay one argument each", INT_MIN, LOGON_STORE_PASSWORD, "my proxy %s", -1,
         "DOMAIN\\bob smith", " p%d 100% \"q\" ", {"-2147483648", "my proxy %s", "-1", "DOMAIN\\bob smith", " p%d 100% \"q\" "}},
        {"text beyond ASCII is passed as it is", INT_MAX, LOGON_ASK_PASSWORD, L"pr\u00F6xy", 8080, L"J\u00FCrgen",
         L"\u00DF\U0001F600", {"2147483647", L"pr\u00F6xy", "8080", L"J\u00FCrgen", L"\u00DF\U0001F600"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The expected list is the updater's path followed by the case's values.
        Args expected{updater};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(BuildUpdaterArguments(updater, c.version, c.logonType, c.server, c.port, c.user, c.password),
                  expected);
    }
}

// With an 8-bit status, codes 128 to 255 count as negative exits. So 255 means exit(-1) and gives
// a connection error on POSIX, while on Windows 255 is a plain positive code and counts as
// downloaded. Codes above 255, such as 256, are not reduced and count as downloaded under both
// widths.
TEST(UpdaterProtocol, ExitCodeBySign)
{
    const struct
    {
        int exitCode;            // as wxProcessEvent::GetExitCode reports it
        UpdateOutcome posix;     // where a status has 8 bits
        UpdateOutcome windows;   // where it has 32
    } cases[] = {
        {-1, UPDATE_CONNECTION_ERROR, UPDATE_CONNECTION_ERROR}, // wx's 255 on POSIX; exit(-1) on Windows
        {255, UPDATE_CONNECTION_ERROR, UPDATE_DOWNLOADED},      // exit(-1) on POSIX; exit(255) on Windows
        {0, UPDATE_UP_TO_DATE, UPDATE_UP_TO_DATE},
        {1, UPDATE_DOWNLOADED, UPDATE_DOWNLOADED},
        {127, UPDATE_DOWNLOADED, UPDATE_DOWNLOADED},
        {128, UPDATE_CONNECTION_ERROR, UPDATE_DOWNLOADED}, // exit(-128) on POSIX
        {200, UPDATE_CONNECTION_ERROR, UPDATE_DOWNLOADED},
        {256, UPDATE_DOWNLOADED, UPDATE_DOWNLOADED},
        {2147483647, UPDATE_DOWNLOADED, UPDATE_DOWNLOADED},
        {-15, UPDATE_CONNECTION_ERROR, UPDATE_CONNECTION_ERROR}, // killed by SIGTERM on POSIX
        {-128, UPDATE_CONNECTION_ERROR, UPDATE_CONNECTION_ERROR},
        {INT_MIN, UPDATE_CONNECTION_ERROR, UPDATE_CONNECTION_ERROR}, // 0x80000000 from GetExitCodeProcess
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ReadUpdaterExit(c.exitCode, 8), c.posix) << "exit code " << c.exitCode << " on POSIX";
        EXPECT_EQ(ReadUpdaterExit(c.exitCode, 32), c.windows) << "exit code " << c.exitCode << " on Windows";
        // The overload without a width must agree with whichever column matches the build's
        // EXIT_CODE_BITS.
        EXPECT_EQ(ReadUpdaterExit(c.exitCode), EXIT_CODE_BITS == 8 ? c.posix : c.windows)
            << "exit code " << c.exitCode << " here";
    }
}
