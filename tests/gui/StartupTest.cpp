// The launcher's start-up in its executable directory: which tools it finds,
// the version it shows, its language, and the question about a database file
// named on the command line.

#include "GuiTest.h"

#include "app/Identifiers.h"
#include "common/SystemText.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include <wx/button.h>
#include <wx/stattext.h>

namespace fs = std::filesystem;

namespace
{

// Each test compares these texts exactly with the message boxes, so the wording and case must
// match what the launcher shows when LANGUAGE is unset.
const wxString INSTALL_QUESTION = "Do you want to install the new database file?";
const wxString INSTALL_CAPTION = "Install Database";
const wxString INSTALLED = "The database file was installed successfully";

// Walks the identifiers upward from ID_LAUNCH_BASE and stops at the first one that has no
// wxButton. The labels therefore come back in identifier order, and a gap in the numbering ends
// the list early.
std::vector<std::string> ToolLabels(MainView& view)
{
    std::vector<std::string> labels;
    // The condition declares the button, so the loop ends as soon as FindWindow finds nothing or
    // the found window is not a wxButton.
    for (int id = ID_LAUNCH_BASE; auto* button = dynamic_cast<wxButton*>(view.FindWindow(id)); ++id)
        labels.push_back(button->GetLabel().utf8_string());
    return labels;
}

// A missing button gives "(no button)" rather than a null dereference, so the failing comparison
// shows a readable value.
wxString ToolTipOf(MainView& view, int id)
{
    auto* button = dynamic_cast<wxButton*>(view.FindWindow(id));
    return button ? button->GetToolTipText() : wxString("(no button)");
}

// Searches only the direct children of the view's first child window, so a label nested any deeper
// is not found. The view must have at least one child, because front() on an empty list is
// undefined.
bool HasLabel(MainView& view, const wxString& text)
{
    for (wxWindow* child : view.GetChildren().front()->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel() == text)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Which tools the start-up finds

namespace
{

// How each file of a case is placed before start-up.
enum class Kind
{
    Script,    // an executable stand-in
    PlainFile, // not executable: only existence is tested
    Directory  // a folder of that name is no tool
};

// The name becomes the gtest suffix and the printed parameter, and the why text goes into
// SCOPED_TRACE.
struct ToolsCase
{
    const char* name;
    const char* why;
    std::vector<std::pair<std::string, Kind>> files;
    std::vector<std::string> buttons; // expected labels, from ID_LAUNCH_BASE on
};

// gtest calls this to print the parameter as its name instead of dumping the struct's bytes.
void PrintTo(const ToolsCase& tools, std::ostream* out)
{
    *out << tools.name;
}

class StartupToolsTest : public LauncherTest, public ::testing::WithParamInterface<ToolsCase>
{
};

// AllFour creates the files in one order but expects the buttons in another, so button order
// follows the launcher's own table, not the disk. In Mixed the TraceSetup directory gives no
// button, so TraceBrowse takes ID_LAUNCH_BASE.
const ToolsCase TOOL_SETS[] = {
    {"None", "no tool installed: no tool button", {}, {}},
    {"AllFour",
     "every tool, in table order",
     {{"FieldLink.exe", Kind::Script},
      {"ParamEditor.exe", Kind::Script},
      {"TraceBrowse.exe", Kind::Script},
      {"TraceSetup.exe", Kind::Script}},
     {"Start TraceSetup", "Start TraceBrowse", "Start ParamEditor", "Start FieldLink"}},
    {"Mixed",
     "a folder counts as missing, a file that cannot run still counts as present",
     {{"TraceSetup.exe", Kind::Directory},
      {"TraceBrowse.exe", Kind::Script},
      {"ParamEditor.exe", Kind::PlainFile}},
     {"Start TraceBrowse", "Start ParamEditor"}},
};

} // namespace

TEST_P(StartupToolsTest, ShowsTheToolsWhoseFileExists)
{
    const ToolsCase& tools = GetParam();
    SCOPED_TRACE(tools.why);
    // The unset LANGUAGE stays in force for the whole test, so the English "Start %s" labels in
    // the cases apply.
    ScopedEnv english("LANGUAGE", nullptr);
    for (const auto& [name, kind] : tools.files)
    {
        switch (kind)
        {
        case Kind::Script: PutTool(name); break;
        case Kind::PlainFile: WriteBytes(dir / name, "#!/bin/sh\nexit 0\n"); break;
        case Kind::Directory: fs::create_directory(dir / name); break;
        }
    }
    Start();
    // Stops the test here if start-up made no view, before ToolLabels would dereference it.
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(ToolLabels(*View()), tools.buttons);
}

// The generator names each instance after its case, so the names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ToolSets, StartupToolsTest, ::testing::ValuesIn(TOOL_SETS),
                         [](const ::testing::TestParamInfo<ToolsCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The version the start-up shows

namespace
{

// installed holds either raw file bytes or one of the marker strings below, which the test turns
// into a special directory entry instead of a file.
struct VersionCase
{
    const char* name;
    const char* why;
    std::optional<std::string> installed; // vars.veskdb's bytes; none: no file
    const char* label;
};

void PrintTo(const VersionCase& version, std::ostream* out)
{
    *out << version.name;
}

class StartupVersionTest : public LauncherTest, public ::testing::WithParamInterface<VersionCase>
{
};

// The test checks for these markers before it writes any bytes, so none of them is ever written as
// file content.
const char* const FOLDER = "(folder)";
const char* const FIFO = "(fifo)";     // opening it would wait for a writer
const char* const DEVICE = "(device)"; // a link to /dev/zero: zero bytes, endlessly

// The version is read from the first four bytes, lowest byte first: 07 00 00 00 gives 7, while
// three bytes give -1. Device shows that four readable zero bytes still give -1 when the path is
// not a regular file.
const VersionCase VERSIONS[] = {
    {"NoFile", "nothing installed", std::nullopt, "Current Version: -1"},
    {"ThreeBytes", "too short to hold a version", std::string("\x07\x00\x00", 3), "Current Version: -1"},
    {"JustTheVersion", "four bytes are a version, nothing else is read", std::string("\x07\x00\x00\x00", 4),
     "Current Version: 7"},
    {"RealFile", "a database as the suite ships it", DatabaseBytes(42), "Current Version: 42"},
    {"Negative", "the version is signed", DatabaseBytes(-5), "Current Version: -5"},
    {"NotValidated", "the start-up reads the version and checks nothing else",
     DatabaseBytes(9, SqliteFileBytes(), "another key, 50 characters long, is not the build's"),
     "Current Version: 9"},
    {"Folder", "a folder of that name holds no version", std::string(FOLDER), "Current Version: -1"},
    {"Fifo", "a pipe is no file and is not waited on", std::string(FIFO), "Current Version: -1"},
    {"Device", "a device is no file, though it gives four bytes", std::string(DEVICE), "Current Version: -1"},
};

} // namespace

TEST_P(StartupVersionTest, ShowsTheInstalledVersion)
{
    const VersionCase& version = GetParam();
    SCOPED_TRACE(version.why);
    // A nullopt installed value compares unequal to every marker, so NoFile never skips and writes
    // nothing further down.
    if (!OnPosix() && (version.installed == std::string(FIFO) || version.installed == std::string(DEVICE)))
        GTEST_SKIP() << "Windows has no FIFO or link to a device at a file's path";
    ScopedEnv english("LANGUAGE", nullptr);
    // Markers are tested first; only a non-marker value is written as bytes, and nullopt leaves
    // vars.veskdb absent.
    if (version.installed == std::string(FOLDER))
        fs::create_directory(dir / "vars.veskdb");
    else if (version.installed == std::string(FIFO))
        ASSERT_TRUE(MakeFifo(dir / "vars.veskdb"));
    else if (version.installed == std::string(DEVICE))
        fs::create_symlink("/dev/zero", dir / "vars.veskdb");
    else if (version.installed)
        WriteBytes(dir / "vars.veskdb", *version.installed);
    Start();
    EXPECT_EQ(VersionLabel(), version.label);
}

INSTANTIATE_TEST_SUITE_P(Versions, StartupVersionTest, ::testing::ValuesIn(VERSIONS),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The folder's name and what stands at the place of pref.set

using StartupPlacesTest = LauncherTest;

// Runs one pass per folder name, where "caf\xE9" is not valid UTF-8. Each pass starts, checks and
// installs inside its own folder, then tears down so the next pass begins fresh.
TEST_F(StartupPlacesTest, FolderWhoseNameIsNoTextIsStillItsFolder)
{
    ScopedEnv english("LANGUAGE", nullptr);
    for (const char* name : {"caf\xE9", "caf\xC3\xA9"}) // Latin-1 and UTF-8
    {
        if (!OnPosix() && std::string(name) == "caf\xE9")
            continue; // Windows names are wide text: there is no name that is no text
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        // Points the fixture's folder at this pass's folder, where the checks below read
        // vars.veskdb and the tool.
        folder = dir / name;
        fs::create_directory(folder);
        WriteBytes(folder / "vars.veskdb", DatabaseBytes(42));
        WriteScript(folder / "TraceSetup.exe", "exit 0");
        WriteBytes(folder / "new.veskdb", DatabaseBytes(43));
        Start();
        EXPECT_EQ(VersionLabel(), "Current Version: 42");
        EXPECT_EQ(ToolLabels(*View()), std::vector<std::string>{"Start TraceSetup"});
        // The path goes out as text and comes back as the same bytes.
        wxTEST_DIALOG(App().InstallDatabase(TextFromPath(folder / "new.veskdb")),
                      ExpectBox(INSTALLED, INSTALL_CAPTION, wxOK | wxICON_INFORMATION, wxID_OK));
        // Installing overwrites vars.veskdb with the candidate's bytes, version 43, through the
        // same non-UTF-8 path.
        EXPECT_TRUE(SameBytes(ReadBytes(folder / "vars.veskdb"), DatabaseBytes(43)));
        EXPECT_EQ(VersionLabel(), "Current Version: 43");
        // The explicit TearDown closes this pass's launcher before the next name is tried; the
        // fixture still tears down again after the test.
        TearDown();
    }
}

// ---------------------------------------------------------------------------
// What the start-up leaves on disk

class StartupWritesNothingTest : public LauncherTest
{
protected:
    // The base TearDown runs first, so the listing also catches anything the launcher writes while
    // it shuts down, not just during start-up.
    void TearDown() override
    {
        LauncherTest::TearDown();
        EXPECT_EQ(FolderListing(dir.Path()), m_before) << "the launcher's exit wrote to its folder";
    }
    // Stays empty until the test body takes its snapshot.
    std::set<std::string> m_before;
};

TEST_F(StartupWritesNothingTest, NoPreferencesFileIsCreated)
{
    ScopedEnv english("LANGUAGE", nullptr);
    PutTool("TraceSetup.exe");
    WriteBytes(dir / "vars.veskdb", DatabaseBytes(3));
    // The snapshot is taken after the tool and database are placed and before Start, so only the
    // launcher's own writes can change it.
    m_before = FolderListing(dir.Path());
    Start();
    EXPECT_FALSE(FileExists(dir / "pref.set"));
    EXPECT_EQ(FolderListing(dir.Path()), m_before);
}

// ---------------------------------------------------------------------------
// Language

using StartupLanguageTest = LauncherTest;

// Picks German for the catalog as the system would. Windows takes the
// language from the user's settings of the session, which a running test
// cannot change: there the end-to-end roads start a session in German.
bool SpeakGerman(std::optional<ScopedEnv>& language)
{
    // Returns false without touching language on Windows, and the caller then skips.
    if (!OnPosix())
        return false;
    // Emplacing into the caller's optional keeps LANGUAGE=de alive until that optional is
    // destroyed at the end of the test.
    language.emplace("LANGUAGE", "de");
    return true;
}

TEST_F(StartupLanguageTest, SpeaksTheCatalogsLanguage)
{
    std::optional<ScopedEnv> german;
    if (!SpeakGerman(german))
        GTEST_SKIP() << "the language of a Windows session is chosen when it starts";
    // The built catalogs are copied under lang in the launcher's folder before Start.
    fs::copy(TOOLHUB_BUILT_CATALOGS, dir / "lang", fs::copy_options::recursive);
    PutTool("TraceSetup.exe");
    PutTool("FieldLink.exe");
    WriteBytes(dir / "vars.veskdb", DatabaseBytes(42));
    Start();
    MainView& view = *View();

    // The same translated text is checked twice: as the window title and as a static label among
    // the header's controls.
    const wxString title = wxString::FromUTF8("VESK-Anwendungen");
    EXPECT_EQ(view.GetTitle(), title);
    EXPECT_TRUE(HasLabel(view, title)) << "header";
    // Only two tools are installed, so FieldLink sits at ID_LAUNCH_BASE + 1 after TraceSetup,
    // following the table order.
    EXPECT_EQ(ToolLabels(view), (std::vector<std::string>{"TraceSetup starten", "FieldLink starten"}));
    EXPECT_EQ(ToolTipOf(view, ID_LAUNCH_BASE).utf8_string(),
              "Richten Sie Ihre Wärmepumpe für die Aufzeichnung von Daten ein");
    EXPECT_EQ(ToolTipOf(view, ID_LAUNCH_BASE + 1).utf8_string(), "Richten Sie Ihr TORVAL12 ein");
    EXPECT_TRUE(HasLabel(view, "Aktuelle Version: 42"));
    EXPECT_TRUE(HasLabel(view, "Variablen-Datenbank"));
    EXPECT_EQ(view.FindWindow(ID_PROXY_SETTINGS)->GetLabel().utf8_string(), "Proxy-Einstellungen");
    EXPECT_EQ(ToolTipOf(view, ID_UPDATE_DATABASE).utf8_string(), "Im Internet nach Aktualisierungen suchen");
}

namespace
{

// A catalog may make a tool stand for an executable of another name.
struct RenameCase
{
    // installedFile is the only executable placed in the folder, and buttons are the labels
    // expected from ID_LAUNCH_BASE on.
    const char* name;
    const char* why;
    const char* installedFile;
    std::vector<std::string> buttons;
};

void PrintTo(const RenameCase& rename, std::ostream* out)
{
    *out << rename.name;
}

class StartupRenamedToolTest : public LauncherTest, public ::testing::WithParamInterface<RenameCase>
{
};

// With the rename catalog, TraceSetup's file becomes spuren-setup.bin. A folder holding only
// TraceSetup.exe therefore shows no button at all.
const RenameCase RENAMES[] = {
    {"TranslatedNamePresent", "the translated file name is the one looked for", "spuren-setup.bin",
     {"Start Spuren-Setup"}},
    {"OnlyOriginalPresent", "the untranslated file name no longer counts", "TraceSetup.exe", {}},
};

} // namespace

TEST_P(StartupRenamedToolTest, LooksForTheTranslatedFileName)
{
    const RenameCase& rename = GetParam();
    SCOPED_TRACE(rename.why);
    // The catalog is placed before SpeakGerman is called, so on Windows the test skips only after
    // these files exist.
    fs::create_directories(dir / "lang/de");
    fs::copy_file(TOOLHUB_RENAME_CATALOG, dir / "lang/de/toolhub.mo");
    std::optional<ScopedEnv> german;
    if (!SpeakGerman(german))
        GTEST_SKIP() << "the language of a Windows session is chosen when it starts";
    PutTool(rename.installedFile);

    Start();
    EXPECT_EQ(ToolLabels(*View()), rename.buttons);
}

INSTANTIATE_TEST_SUITE_P(Catalog, StartupRenamedToolTest, ::testing::ValuesIn(RENAMES),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A database file on the command line

namespace
{

// Every test starts with an installed version 10 and a candidate version 11 in the launcher's
// folder.
class StartupArgumentsTest : public LauncherTest
{
protected:
    void SetUp() override
    {
        WriteBytes(dir / "vars.veskdb", DatabaseBytes(10));
        WriteBytes(dir / "new.veskdb", DatabaseBytes(11));
    }

    // The question, asked while the main window stands shown behind it.
    ExpectDialog<wxMessageDialog> ExpectQuestion(int answer)
    {
        // The returned int becomes the modal result, standing for the user's answer. The lambda
        // also checks that the main window is already shown while the question is asked.
        return ExpectDialog<wxMessageDialog>([this, answer](wxMessageDialog* box) {
            EXPECT_EQ(box->GetMessage(), INSTALL_QUESTION);
            EXPECT_EQ(box->GetCaption(), INSTALL_CAPTION);
            EXPECT_EQ(box->GetMessageDialogStyle(), wxYES_NO | wxICON_QUESTION);
            EXPECT_TRUE(View() && View()->IsShown()) << "the window is shown before the question";
            return answer;
        });
    }

    // Checks the installed bytes and the label against version, and that the candidate still holds
    // version 11, so installing copies and does not move it.
    void ExpectInstalled(int version, const fs::path& candidate)
    {
        EXPECT_TRUE(SameBytes(ReadBytes(dir / "vars.veskdb"), DatabaseBytes(version)));
        EXPECT_EQ(VersionLabel(), wxString::Format("Current Version: %d", version));
        EXPECT_TRUE(SameBytes(ReadBytes(candidate), DatabaseBytes(11))) << "the candidate stays as it was";
    }

    // As a member, the unset LANGUAGE lasts from the fixture's construction until its destruction,
    // covering SetUp, the test and TearDown.
    ScopedEnv m_english{"LANGUAGE", nullptr};
};

// Changes into a folder for one test, and back.
class ScopedWorkingDir
{
public:
    // The old working directory is captured before the change, and the destructor restores it even
    // when an assertion leaves the test early.
    explicit ScopedWorkingDir(const fs::path& folder) : m_old(fs::current_path()) { fs::current_path(folder); }
    ~ScopedWorkingDir() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

} // namespace

class StartupArgumentCountTest : public StartupArgumentsTest,
                                  public ::testing::WithParamInterface<std::vector<std::string>>
{
};

TEST_P(StartupArgumentCountTest, AsksNothing)
{
    // Each name becomes an absolute path text, so the arguments do not depend on the working
    // directory.
    std::vector<std::string> args;
    for (const std::string& name : GetParam())
        args.push_back(PathText(dir / name));
    // A dialog shown outside wxTEST_DIALOG fails the test.
    Start(args);
    EXPECT_TRUE(SameBytes(ReadBytes(dir / "vars.veskdb"), DatabaseBytes(10)));
    EXPECT_EQ(VersionLabel(), "Current Version: 10");
}

// Both zero arguments and the same file given twice ask nothing; the generator names the instances
// "0Arguments" and "2Arguments".
INSTANTIATE_TEST_SUITE_P(NotOneArgument, StartupArgumentCountTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"new.veskdb", "new.veskdb"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             return std::to_string(info.param.size()) + "Arguments";
                         });

class StartupRefusalTest : public StartupArgumentsTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(StartupRefusalTest, InstallsNothing)
{
    // Start runs with one argument, and the question is answered with the parameter, either No or
    // Cancel.
    wxTEST_DIALOG(Start({PathText(dir / "new.veskdb")}), ExpectQuestion(GetParam()));
    EXPECT_TRUE(SameBytes(ReadBytes(dir / "vars.veskdb"), DatabaseBytes(10)));
    EXPECT_EQ(VersionLabel(), "Current Version: 10");
}

// No, and Escape or the close box, which GTK answers with Cancel.
INSTANTIATE_TEST_SUITE_P(AnswerNotYes, StartupRefusalTest, ::testing::Values(wxID_NO, wxID_CANCEL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Any value other than wxID_NO is named Cancel, which holds for the
                             // two values instantiated.
                             return std::string(info.param == wxID_NO ? "No" : "Cancel");
                         });

TEST_F(StartupArgumentsTest, AnswerYesInstallsTheFile)
{
    const fs::path candidate = dir / "new.veskdb";
    // The argument is an absolute path, so the install does not rely on the working directory.
    ASSERT_TRUE(candidate.is_absolute());
    wxTEST_DIALOG(Start({PathText(candidate)}), ExpectQuestion(wxID_YES),
                  ExpectBox(INSTALLED, INSTALL_CAPTION, wxOK | wxICON_INFORMATION, wxID_OK));
    ExpectInstalled(11, candidate);
}

TEST_F(StartupArgumentsTest, AnArgumentLikeAnOptionIsAFileName)
{
    // Relative to the working folder, used as given.
    WriteBytes(dir / "--help", DatabaseBytes(11));
    // A bare "--help" resolves against the working directory, so the test moves into dir until
    // inDir is destroyed at the end of the test.
    ScopedWorkingDir inDir(dir.Path());
    wxTEST_DIALOG(Start({"--help"}), ExpectQuestion(wxID_YES),
                  ExpectBox(INSTALLED, INSTALL_CAPTION, wxOK | wxICON_INFORMATION, wxID_OK));
    // The candidate here is the file named "--help", which must stay at version 11 after the
    // install.
    ExpectInstalled(11, dir / "--help");
}
