// "Proxy Settings": the dialog is filled from pref.set, and what OK stores
// is checked byte for byte in pref.set and in the next update's arguments.

#include "GuiTest.h"
#include "ProxyHelpers.h"
#include "UpdaterStandIn.h"
#include "common/SystemText.h"

#include <filesystem>
#include <optional>
#include <set>


namespace
{

// Lines 1 to 3 of pref.set are not the proxy's; an OK must carry them over.
const std::string CARRIED = "3\r\n0\r\n78\r\n";

class ProxyCommandTest : public LauncherTest
{
protected:
    std::filesystem::path PrefPath() const { return dir / "pref.set"; }
};

} // namespace

TEST_F(ProxyCommandTest, ShowsTheStoredValues)
{
    WriteBytes(PrefPath(), PrefSet("proxy 100%s", "3128", "2", "alice", "se cret", CARRIED));
    Start();
    bool shown = false;
    wxTEST_DIALOG(Click(ID_PROXY_SETTINGS), ExpectDialog<ProxyDialog>([&](ProxyDialog* dialog) {
                      shown = true;
                      EXPECT_EQ(dialog->GetTitle(), "Proxy Settings");
                      EXPECT_EQ(dialog->GetParent(), View());
                      ExpectFields(*dialog, {2, "proxy 100%s", "3128", "alice", "se cret", true, true});
                      return wxID_CANCEL;
                  }));
    EXPECT_TRUE(shown);
}

namespace
{

// One OK of the dialog: the pref.set before, what the user does in the
// dialog, and the pref.set after.
struct OkCase
{
    const char* name;
    std::string before;
    int pick;                                                // the logon type the user picks, or -1 to leave it
    std::optional<std::string> server, port, user, password; // typed texts; none leaves the field as filled
    std::string after;
};

void PrintTo(const OkCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProxyOkTest : public ProxyCommandTest, public ::testing::WithParamInterface<OkCase>
{
};

} // namespace

TEST_P(ProxyOkTest, StoresWhatTheLogonTypeUses)
{
    const OkCase& c = GetParam();
    WriteBytes(PrefPath(), c.before);
    Start();
    wxTEST_DIALOG(Click(ID_PROXY_SETTINGS), ExpectDialog<ProxyDialog>([&](ProxyDialog* dialog) {
                      if (c.pick >= 0)
                          ChooseLogonType(dialog, c.pick);
                      if (c.server)
                          dialog->m_serverCtrl->ChangeValue(wxString::FromUTF8(*c.server));
                      if (c.port)
                          dialog->m_portCtrl->ChangeValue(wxString::FromUTF8(*c.port));
                      if (c.user)
                          dialog->m_userCtrl->ChangeValue(wxString::FromUTF8(*c.user));
                      if (c.password)
                          dialog->m_passwordCtrl->ChangeValue(wxString::FromUTF8(*c.password));
                      return wxID_OK;
                  }));
    EXPECT_EQ(ReadBytes(PrefPath()), c.after);
    EXPECT_TRUE(TakeLogMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyOkTest,
    ::testing::Values(
        // The password field still holds the stored one; Ask must not keep it.
        OkCase{"AskStoresTheUserButNoPassword", PrefSet("proxy", "3128", "2", "alice", "secret", CARRIED), 1,
               "new proxy", "8000", "bob", std::nullopt, PrefSet("new proxy", "8000", "1", "bob", "", CARRIED)},
        // Disabled fields still hold text; Anonymous stores neither.
        OkCase{"AnonymousEmptiesUserAndPassword", PrefSet("proxy", "3128", "2", "alice", "secret", CARRIED), 0,
               std::nullopt, std::nullopt, std::nullopt, std::nullopt, PrefSet("proxy", "3128", "0", "", "", CARRIED)},
        OkCase{"StoreKeepsBothAsTyped", PrefSet("", "8080", "0", "", "", CARRIED), 2, " host ", "-1", "do main\\us er",
               "p%s w%", PrefSet(" host ", "-1", "2", "do main\\us er", "p%s w%", CARRIED)},
        // Not the port stored before: the default.
        OkCase{"PortThatIsNoNumberStores8080", PrefSet("proxy", "3128", "0", "", "", CARRIED), -1, std::nullopt, "80x",
               std::nullopt, std::nullopt, PrefSet("proxy", "8080", "0", "", "", CARRIED)},
        // Read with LF ends and bytes that are no UTF-8: an OK writes the same
        // values back in CR LF, every byte kept.
        OkCase{"UnchangedOkRewritesTheSameValues", "7\n0\n78\nproxy\xe9\n3128\n2\nj\xf6rg\npass%d\xff\n", -1,
               std::nullopt, std::nullopt, std::nullopt, std::nullopt,
               PrefSet("proxy\xe9", "3128", "2", "j\xf6rg", "pass%d\xff", "7\r\n0\r\n78\r\n")}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

namespace
{

// Bytes of pref.set that are no valid UTF-8, or text that a looser reading
// would not show.
struct TextCase
{
    const char* name;
    std::string bytes;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProxyTextTest : public ProxyCommandTest, public ::testing::WithParamInterface<TextCase>
{
};

} // namespace

TEST_P(ProxyTextTest, EveryByteSurvivesTheDialog)
{
    const std::string& bytes = GetParam().bytes;
    const std::string before = PrefSet(bytes, "3128", "2", bytes, bytes, CARRIED);
    WriteBytes(PrefPath(), before);
    Start();
    wxTEST_DIALOG(Click(ID_PROXY_SETTINGS), ExpectDialog<ProxyDialog>([&](ProxyDialog* dialog) {
                      for (wxTextCtrl* field : {dialog->m_serverCtrl, dialog->m_userCtrl, dialog->m_passwordCtrl})
                      {
                          // What the real field holds, read back from it.
                          const wxString shown = field->GetValue();
                          EXPECT_FALSE(shown.empty());
                          EXPECT_EQ(BytesFromText(shown), bytes);
                      }
                      return wxID_OK;
                  }));
    EXPECT_TRUE(SameBytes(ReadBytes(PrefPath()), before)) << "OK writes back the bytes it read";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyTextTest,
    ::testing::Values(TextCase{"Utf8", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"},
                      TextCase{"Latin1", "j\xF6rg\xFF"},
                      TextCase{"SixByteFormAfterFE", "\xFE\x8F\x8F\x8F\x8F\x8F\x8F"},
                      TextCase{"SixByteFormInText", "host\xFE\x82\x80\x80\x80\x80\x80tail"},
                      TextCase{"AboveTheLastCharacter", "\xF4\x90\x80\x80"},
                      TextCase{"FiveByteForm", "\xF8\x88\x80\x80\x80"},
                      TextCase{"SixByteForm", "\xFC\x84\x80\x80\x80\x80"},
                      TextCase{"Surrogate", "\xED\xA0\x80"},
                      TextCase{"NonCharacter", "\xEF\xBF\xBE"},
                      TextCase{"CharacterThatStandsForAByte", "\xEF\x9F\xA9"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

namespace
{

class ProxyCancelTest : public ProxyCommandTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

TEST_P(ProxyCancelTest, WritesNothing)
{
    const bool fileThere = GetParam();
    const std::string before = "1\n1\n0\nproxy\n3128\n2\nalice\nsecret\n"; // LF: any rewrite shows
    if (fileThere)
        WriteBytes(PrefPath(), before);
    Start();
    wxTEST_DIALOG(Click(ID_PROXY_SETTINGS), ExpectDialog<ProxyDialog>([&](ProxyDialog* dialog) {
                      ChooseLogonType(dialog, 1);
                      dialog->m_serverCtrl->ChangeValue("other");
                      dialog->m_portCtrl->ChangeValue("1");
                      dialog->m_userCtrl->ChangeValue("bob");
                      return wxID_CANCEL;
                  }));
    if (fileThere)
        EXPECT_EQ(ReadBytes(PrefPath()), before);
    else
        EXPECT_FALSE(FileExists(PrefPath()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProxyCancelTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PrefSetStaysAsItWas" : "NoPrefSetStaysAbsent");
                         });

namespace
{

// pref.set cannot be replaced, in ways that hold for root and administrators
// as well.
enum class Unwritable
{
    Directory,     // a directory has taken its name: the rename fails
    FileSizeLimit, // POSIX: RLIMIT_FSIZE with SIGXFSZ ignored: the temporary file cannot be written
    HeldOpen       // Windows: another program holds pref.set open without sharing
};

void PrintTo(Unwritable how, std::ostream* out)
{
    *out << (how == Unwritable::Directory       ? "PrefSetIsADirectory"
             : how == Unwritable::FileSizeLimit ? "FileSizeLimit"
                                                : "HeldOpenWithoutSharing");
}

class ProxyUnwritableTest : public ProxyCommandTest, public ::testing::WithParamInterface<Unwritable>
{
};

} // namespace

TEST_P(ProxyUnwritableTest, OkIsSilentAndTheNextUpdateUsesTheNewValues)
{
    if (GetParam() == Unwritable::FileSizeLimit && !OnPosix())
        GTEST_SKIP() << "Windows has no file-size limit; HeldOpenWithoutSharing stands in";
    if (GetParam() == Unwritable::HeldOpen && OnPosix())
        GTEST_SKIP() << "POSIX locks bind only those who ask for them";
    const std::string before = PrefSet("old", "3128", "0", "", "");
    if (GetParam() == Unwritable::Directory)
        std::filesystem::create_directory(PrefPath());
    else
        WriteBytes(PrefPath(), before);
    PutUpdater(dir);
    Start();

    const std::set<std::string> namesBefore = FolderListing(dir.Path());

    {
        std::optional<ScopedFileSizeLimit> limit;
        if (GetParam() == Unwritable::FileSizeLimit)
        {
            ASSERT_TRUE(limit.emplace(8).Ok());
        }
        std::optional<ScopedExclusiveLock> lock;
        if (GetParam() == Unwritable::HeldOpen)
        {
            ASSERT_TRUE(lock.emplace(PrefPath()).Ok());
        }
        wxTEST_DIALOG(Click(ID_PROXY_SETTINGS), ExpectDialog<ProxyDialog>([&](ProxyDialog* dialog) {
                          ChooseLogonType(dialog, 2);
                          dialog->m_serverCtrl->ChangeValue("new proxy");
                          dialog->m_portCtrl->ChangeValue("3129");
                          dialog->m_userCtrl->ChangeValue("bob");
                          dialog->m_passwordCtrl->ChangeValue("pw 2");
                          return wxID_OK;
                      }));
    }
    EXPECT_TRUE(TakeLogMessages().empty());
    if (GetParam() == Unwritable::Directory)
        EXPECT_TRUE(std::filesystem::is_directory(PrefPath()));
    else
        EXPECT_EQ(ReadBytes(PrefPath()), before);
    // No temporary file is left behind.
    EXPECT_EQ(FolderListing(dir.Path()), namesBefore);

    wxTEST_DIALOG(
        {
            Click(ID_UPDATE_DATABASE);
            EXPECT_TRUE(RunUntil([&] { return View()->FindWindow(ID_UPDATE_DATABASE)->IsEnabled(); }));
        },
        ExpectUpToDateBox());
    EXPECT_EQ(UpdaterArguments(dir),
              (std::vector<std::string>{PathText(dir / "varsfetch.exe"), "-1", "new proxy", "3129", "bob", "pw 2"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProxyUnwritableTest,
                         ::testing::Values(Unwritable::Directory, Unwritable::FileSizeLimit, Unwritable::HeldOpen),
                         [](const ::testing::TestParamInfo<Unwritable>& info) {
                             return ::testing::PrintToString(info.param);
                         });
