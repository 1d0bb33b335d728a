// "Update Database": the updater's exact argument vector, what its exit
// code leads to, an updater that cannot start, and an update's end meeting
// a second press, another dialog or a closed window.

#include "GuiTest.h"
#include "ProxyHelpers.h"
#include "UpdaterStandIn.h"

#include <filesystem>
#include <optional>

namespace
{

class UpdateTest : public LauncherTest
{
protected:
    bool UpdateEnabled() const { return View()->FindWindow(ID_UPDATE_DATABASE)->IsEnabled(); }
    // Waits for the end of the running update to be handled.
    bool UpdateEnded() const
    {
        return RunUntil([this] { return UpdateEnabled(); });
    }
    bool UpdaterStarted() const { return !StandInRuns(dir.Path(), "varsfetch.exe").empty(); }
};

// ---------------------------------------------------------------------------
// The argument vector

struct ArgsCase
{
    const char* name;
    bool database; // vars.veskdb of version 42, or none
    std::optional<std::string> prefSet;
    std::optional<std::string> typedPassword; // answered in the password box
    int passwordAnswer;
    std::optional<std::vector<std::string>> expected; // after the updater's path; none: nothing starts
    // pref.set bytes that are no UTF-8 pass on unchanged where arguments are
    // bytes; Windows reads them in its code page instead.
    bool posixOnly = false;
};

void PrintTo(const ArgsCase& c, std::ostream* out)
{
    *out << c.name;
}

class UpdaterArgumentsTest : public UpdateTest, public ::testing::WithParamInterface<ArgsCase>
{
};

} // namespace

TEST_P(UpdaterArgumentsTest, EachValueIsOneArgument)
{
    const ArgsCase& c = GetParam();
    if (c.posixOnly && !OnPosix())
        GTEST_SKIP() << "arguments are wide text on Windows, not bytes";
    if (c.database)
        WriteBytes(dir / "vars.veskdb", DatabaseBytes(42));
    if (c.prefSet)
        WriteBytes(dir / "pref.set", *c.prefSet);
    PutUpdater(dir);
    Start();

    if (!c.expected)
    {
        wxTEST_DIALOG(Click(ID_UPDATE_DATABASE), ExpectPasswordBox(*c.typedPassword, c.passwordAnswer));
        RunFor(std::chrono::milliseconds(300));
        EXPECT_TRUE(UpdaterArguments(dir).empty()) << "an updater was started";
        EXPECT_TRUE(UpdateEnabled());
        EXPECT_TRUE(TakeLogMessages().empty());
        return;
    }

    if (c.typedPassword)
    {
        wxTEST_DIALOG(
            {
                Click(ID_UPDATE_DATABASE);
                EXPECT_TRUE(UpdateEnded());
            },
            ExpectPasswordBox(wxString::FromUTF8(*c.typedPassword), c.passwordAnswer), ExpectUpToDateBox());
    }
    else
    {
        wxTEST_DIALOG(
            {
                Click(ID_UPDATE_DATABASE);
                EXPECT_TRUE(UpdateEnded());
            },
            ExpectUpToDateBox());
    }
    std::vector<std::string> expected{PathText(dir / "varsfetch.exe")};
    expected.insert(expected.end(), c.expected->begin(), c.expected->end());
    EXPECT_EQ(UpdaterArguments(dir), expected);
}

namespace
{
using Args = std::vector<std::string>;
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterArgumentsTest,
    ::testing::Values(
        // No pref.set: an empty server is an empty argument, not a missing one.
        ArgsCase{"Defaults", true, std::nullopt, std::nullopt, wxID_OK, Args{"42", "", "8080"}},
        ArgsCase{"NoDatabaseIsMinusOne", false, PrefSet("proxy", "3128", "0", "", ""), std::nullopt, wxID_OK,
                 Args{"-1", "proxy", "3128"}},
        ArgsCase{"AnonymousPassesNoCredentials", true, PrefSet("proxy", "3128", "0", "alice", "stored"), std::nullopt,
                 wxID_OK, Args{"42", "proxy", "3128"}},
        // The stored password is not the one passed.
        ArgsCase{"AskPassesTheTypedPassword", true, PrefSet("proxy", "3128", "1", "alice", "stored"),
                 "p\xc3\xa4 ss%d 100%", wxID_OK, Args{"42", "proxy", "3128", "alice", "p\xc3\xa4 ss%d 100%"}},
        ArgsCase{"AskWithAnEmptyPassword", true, PrefSet("proxy", "3128", "1", "alice", "stored"), "", wxID_OK,
                 Args{"42", "proxy", "3128", "alice", ""}},
        ArgsCase{"AskCancelledStartsNothing", true, PrefSet("proxy", "3128", "1", "alice", "stored"), "typed",
                 wxID_CANCEL, std::nullopt},
        ArgsCase{"StorePassesTheStoredPassword", true, PrefSet("proxy", "3128", "2", "alice", "stored"), std::nullopt,
                 wxID_OK, Args{"42", "proxy", "3128", "alice", "stored"}},
        // Types the dialog cannot show still take the stored credentials.
        ArgsCase{"UnknownTypeSeven", true, PrefSet("proxy", "3128", "7", "alice", "stored"), std::nullopt, wxID_OK,
                 Args{"42", "proxy", "3128", "alice", "stored"}},
        ArgsCase{"NegativeType", true, PrefSet("proxy", "3128", "-1", "alice", "stored"), std::nullopt, wxID_OK,
                 Args{"42", "proxy", "3128", "alice", "stored"}},
        ArgsCase{"EmptyValuesKeepTheirPlaces", true, PrefSet("", "-5", "2", "", ""), std::nullopt, wxID_OK,
                 Args{"42", "", "-5", "", ""}},
        ArgsCase{"BlanksAndPercentSignsStayInOneArgument", true,
                 PrefSet(" my proxy ", "3128", "2", "do main\\u ser", "p%s 100%\xe9"), std::nullopt, wxID_OK,
                 Args{"42", " my proxy ", "3128", "do main\\u ser", "p%s 100%\xe9"}, true},
        // Bytes that are no UTF-8 reach the updater as they stand in pref.set.
        ArgsCase{"BytesThatAreNoTextPassUnchanged", true,
                 PrefSet("host\xFE\x82\x80\x80\x80\x80\x80tail", "3128", "2", "\xF4\x90\x80\x80", "\xFF\xC0\xAF"),
                 std::nullopt, wxID_OK,
                 Args{"42", "host\xFE\x82\x80\x80\x80\x80\x80tail", "3128", "\xF4\x90\x80\x80", "\xFF\xC0\xAF"}, true}),
    [](const ::testing::TestParamInfo<ArgsCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Values that a command line has to quote, or that only wide text carries

namespace
{

struct ValueCase
{
    const char* name;
    std::string value; // UTF-8
};

void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class UpdaterValueTest : public UpdateTest, public ::testing::WithParamInterface<ValueCase>
{
};

} // namespace

// The value stands in pref.set as the server and the user (in the system's
// text encoding) and is typed as the password, so that a value that merges
// with its neighbour or splits in two shows in every place.
TEST_P(UpdaterValueTest, ArrivesAsExactlyThatArgument)
{
    const std::string& value = GetParam().value;
    const std::string stored = SystemTextBytes(value);
    WriteBytes(dir / "pref.set", PrefSet(stored, "3128", "1", stored, "unused"));
    PutUpdater(dir);
    Start();

    wxTEST_DIALOG(
        {
            Click(ID_UPDATE_DATABASE);
            EXPECT_TRUE(UpdateEnded());
        },
        ExpectPasswordBox(wxString::FromUTF8(value), wxID_OK), ExpectUpToDateBox());
    EXPECT_EQ(UpdaterArguments(dir),
              (std::vector<std::string>{PathText(dir / "varsfetch.exe"), "-1", value, "3128", value, value}));
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterValueTest,
                         ::testing::Values(ValueCase{"Empty", ""},
                                           ValueCase{"Blanks", "  two  blanks "},
                                           ValueCase{"Tab", "a\tb"},
                                           ValueCase{"Quotes", "say \"hi\" \""},
                                           ValueCase{"PercentSigns", "100% %PATH% %s"},
                                           // Before a closing quote a backslash has to be doubled.
                                           ValueCase{"TrailingBackslash", "C:\\dir\\"},
                                           ValueCase{"TwoTrailingBackslashes", "dir\\\\"},
                                           ValueCase{"BackslashBeforeAQuote", "a\\\"b"},
                                           ValueCase{"BackslashesNotBeforeAQuote", "\\\\server\\share a"},
                                           ValueCase{"ShellAndCaretCharacters", "a&b|c<d>e^f;g$h`i'j*"},
                                           ValueCase{"BeyondAscii", "Gr\xc3\xbc\xc3\x9f" "e"}),
                         [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The exit code

namespace
{

enum class Outcome
{
    ConnectionError,
    UpToDate,
    Installed
};

struct ExitCase
{
    const char* name;
    const char* ending; // the updater's last script line
    Outcome outcome;
    // An exit status of 8 bits, and signals, are POSIX's.
    bool posixOnly = false;
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

class UpdaterExitTest : public UpdateTest, public ::testing::WithParamInterface<ExitCase>
{
};

} // namespace

TEST_P(UpdaterExitTest, DecidesTheOutcome)
{
    const ExitCase& c = GetParam();
    if (c.posixOnly && !OnPosix())
        GTEST_SKIP() << "Windows passes the whole exit code and has no signals";
    WriteBytes(dir / "vars.veskdb", DatabaseBytes(5));
    // Every updater leaves a newer database, so an outcome that wrongly
    // installs it shows.
    WriteBytes(dir / "fetched.veskdb", DatabaseBytes(6));
    PutUpdater(dir, std::string("copy fetched.veskdb varsnew.veskdb\n") + c.ending + "\n");
    Start();
    ASSERT_EQ(VersionLabel(), "Current Version: 5");

    const ExpectDialog<wxMessageDialog> box = c.outcome == Outcome::ConnectionError ? ExpectConnectionErrorBox()
                                              : c.outcome == Outcome::UpToDate      ? ExpectUpToDateBox()
                                                                                    : ExpectInstalledBox();
    wxTEST_DIALOG(
        {
            Click(ID_UPDATE_DATABASE);
            EXPECT_TRUE(UpdateEnded());
        },
        box);

    const int installed = c.outcome == Outcome::Installed ? 6 : 5;
    EXPECT_EQ(ReadBytes(dir / "vars.veskdb"), DatabaseBytes(installed));
    EXPECT_EQ(VersionLabel(), "Current Version: " + std::to_string(installed));
    // The launcher never removes what the updater fetched.
    EXPECT_EQ(ReadBytes(dir / "varsnew.veskdb"), DatabaseBytes(6));
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterExitTest,
                         ::testing::Values(
                             ExitCase{"ExitMinusOne", "exit -1", Outcome::ConnectionError},
                             // exit(-1) of the updater arrives as 255 where the status has 8 bits.
                             ExitCase{"Exit255IsMinusOne", "exit 255", Outcome::ConnectionError, true},
                             ExitCase{"Exit0", "exit 0", Outcome::UpToDate},
                             ExitCase{"Exit1", "exit 1", Outcome::Installed},
                             // 127 and 128 are the two sides of the sign of an 8-bit status.
                             ExitCase{"Exit127", "exit 127", Outcome::Installed},
                             ExitCase{"Exit128IsNegative", "exit 128", Outcome::ConnectionError, true},
                             ExitCase{"Exit200IsNegative", "exit 200", Outcome::ConnectionError, true},
                             ExitCase{"KilledBySignal", "die", Outcome::ConnectionError, true}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// An updater that cannot be started

namespace
{

enum class Unstartable
{
    Missing,
    NotExecutable,
    Directory
};

void PrintTo(Unstartable how, std::ostream* out)
{
    *out << (how == Unstartable::Missing         ? "Missing"
             : how == Unstartable::NotExecutable ? "NotExecutable"
                                                 : "Directory");
}

class UnstartableUpdaterTest : public UpdateTest, public ::testing::WithParamInterface<Unstartable>
{
};

} // namespace

TEST_P(UnstartableUpdaterTest, IsLoggedAndALaterPressTriesAgain)
{
    const std::filesystem::path updater = dir / "varsfetch.exe";
    if (GetParam() == Unstartable::NotExecutable)
    {
        // Not runnable on any system: no program inside, no permission to run.
        WriteBytes(updater, "not a program\n");
        std::filesystem::permissions(updater, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    if (GetParam() == Unstartable::Directory)
        std::filesystem::create_directory(updater);
    Start();

    // Outside wxTEST_DIALOG: any box fails the test.
    Click(ID_UPDATE_DATABASE);
    const std::vector<std::string> messages = TakeLogMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(PathText(updater)), std::string::npos) << messages[0];
    EXPECT_TRUE(UpdateEnabled());
    RunFor(std::chrono::milliseconds(300)); // no end event, so no box
    EXPECT_TRUE(UpdaterArguments(dir).empty());

    std::filesystem::remove_all(updater);
    PutUpdater(dir);
    wxTEST_DIALOG(
        {
            Click(ID_UPDATE_DATABASE);
            EXPECT_TRUE(UpdateEnded());
        },
        ExpectUpToDateBox());
    EXPECT_EQ(UpdaterArguments(dir), (std::vector<std::string>{PathText(updater), "-1", "", "8080"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnstartableUpdaterTest,
                         ::testing::Values(Unstartable::Missing, Unstartable::NotExecutable, Unstartable::Directory),
                         [](const ::testing::TestParamInfo<Unstartable>& info) {
                             return ::testing::PrintToString(info.param);
                         });

// ---------------------------------------------------------------------------
// While an updater runs

TEST_F(UpdateTest, OneUpdaterAtATimeAndTheWindowStaysUsable)
{
    WriteBytes(dir / "pref.set", PrefSet("proxy", "3128", "1", "alice", ""));
    PutUpdater(dir, "wait-for go\n");
    Start();

    wxTEST_DIALOG(Click(ID_UPDATE_DATABASE), ExpectPasswordBox("pw", wxID_OK));
    ASSERT_TRUE(RunUntil([&] { return UpdaterStarted(); }));
    EXPECT_FALSE(UpdateEnabled());

    // Neither asks for a password nor starts a second updater.
    App().StartUpdate();
    wxTEST_DIALOG(Click(ID_PROXY_SETTINGS), ExpectDialog<ProxyDialog>([](ProxyDialog*) { return wxID_CANCEL; }));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(UpdateEnabled());

    WriteBytes(dir / "go", "");
    wxTEST_DIALOG({ EXPECT_TRUE(UpdateEnded()); }, ExpectUpToDateBox());
    EXPECT_EQ(StandInRuns(dir.Path(), "varsfetch.exe").size(), 1u);
}

TEST_F(UpdateTest, EndWhileAnotherDialogIsOpen)
{
    PutUpdater(dir, "wait-for go\n");
    Start();
    Click(ID_UPDATE_DATABASE);
    ASSERT_FALSE(UpdateEnabled());

    // The end is handled within the proxy dialog's modal run: its box opens
    // while that dialog is still open.
    wxTEST_DIALOG(Click(ID_PROXY_SETTINGS), ExpectDialog<ProxyDialog>([&](ProxyDialog*) {
                      WriteBytes(dir / "go", "");
                      EXPECT_TRUE(UpdateEnded());
                      return wxID_CANCEL;
                  }),
                  ExpectUpToDateBox());
    EXPECT_FALSE(FileExists(dir / "pref.set"));
}

TEST_F(UpdateTest, EndAfterTheWindowClosedInstallsNothing)
{
    WriteBytes(dir / "vars.veskdb", DatabaseBytes(5));
    WriteBytes(dir / "fetched.veskdb", DatabaseBytes(6));
    PutUpdater(dir, "pid pid\nwait-for go\ncopy fetched.veskdb varsnew.veskdb\nexit 1\n");
    Start();
    Click(ID_UPDATE_DATABASE);
    ASSERT_TRUE(RunUntil([&] { return !ReadBytes(dir / "pid").empty(); }));
    const long pid = std::stol(ReadBytes(dir / "pid"));

    View()->Close(true);
    ASSERT_TRUE(RunUntil([] { return wxTopLevelWindows.empty(); }));
    WriteBytes(dir / "go", "");
    // Once the updater has been reaped its end has been delivered.
    EXPECT_TRUE(RunUntil([&] { return ProcessEnded(pid); }));
    RunFor(std::chrono::milliseconds(200));

    // Outside wxTEST_DIALOG, so no box has been shown.
    EXPECT_EQ(ReadBytes(dir / "varsnew.veskdb"), DatabaseBytes(6));
    EXPECT_EQ(ReadBytes(dir / "vars.veskdb"), DatabaseBytes(5));
    EXPECT_TRUE(TakeLogMessages().empty());
}
