// Installing a database file: the check's outcomes and their boxes, the
// copy over vars.veskdb, the version label, and copies that fail in ways
// that root cannot bypass.

#include "GuiTest.h"

#include "app/ExecutableDir.h"
#include "common/SystemText.h"
#include "database/Scrambler.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace
{

const wxString CAPTION = "Install Database";
const wxString OUTDATED = "It seems you are trying to install an outdated database file.\n\nDo you want to continue?";
const wxString INVALID = "The specified file doesn't appear to be a valid database file";
const wxString INSTALLED = "The database file was installed successfully";
const wxString COPY_FAILED = "An unknown error occured while installing the database file";

// The version the launcher shows from its start-up on. No case installs it,
// so a label that still shows it was not refreshed.
constexpr std::int32_t START_VERSION = 100;

// What is at `path`, comparable before and after an installation.
std::string Contents(const fs::path& path)
{
    if (fs::is_directory(path))
        return "(a folder)";
    if (!fs::exists(path))
        return "(nothing)";
    return ReadBytes(path);
}

wxString LabelFor(std::int32_t version)
{
    return wxString::Format("Current Version: %d", version);
}

// A valid candidate whose bytes differ from every installed file's, so that a
// copy shows.
std::string CandidateBytes(std::int32_t version, std::size_t extra = 0)
{
    return DatabaseBytes(version, SqliteFileBytes() + "candidate" + std::string(extra, 'x'), SCRAMBLE_KEY);
}

class InstallTest : public LauncherTest
{
protected:
    void SetUp() override
    {
        WriteBytes(Installed(), DatabaseBytes(START_VERSION));
        Start();
        ASSERT_EQ(VersionLabel(), LabelFor(START_VERSION));
    }

    fs::path Installed() const { return dir / "vars.veskdb"; }

    // vars.veskdb changes behind the launcher's back: the label keeps showing
    // START_VERSION until the launcher reads the file again.
    void Reinstall(std::optional<std::int32_t> version)
    {
        if (version)
            WriteBytes(Installed(), DatabaseBytes(*version));
        else
            fs::remove(Installed());
    }

    ScopedEnv m_english{"LANGUAGE", nullptr};
};

// ---------------------------------------------------------------------------
// The check's outcomes

enum class Candidate
{
    File,      // `bytes` at a path of its own
    Missing,   // a path where nothing is
    EmptyPath, // ""
    Folder,    // a folder at the path
    Fifo       // a pipe nobody writes to: opening it to read would wait
};

enum class Road
{
    Installed,         // the success box
    OutdatedRefused,   // the question, answered No: nothing more
    OutdatedCancelled, // the question closed by Escape or the close box, which GTK answers with Cancel
    OutdatedConfirmed, // the question, answered Yes, then the success box
    Invalid            // the invalid-file box
};

struct InstallCase
{
    const char* name;
    const char* why;
    std::optional<std::int32_t> installed; // vars.veskdb's version at the call; none: no file
    Candidate candidate;
    std::string bytes;
    Road road;
    std::int32_t newVersion; // shown once installed
};

void PrintTo(const InstallCase& install, std::ostream* out)
{
    *out << install.name;
}

class InstallOutcomeTest : public InstallTest, public ::testing::WithParamInterface<InstallCase>
{
protected:
    fs::path PutCandidate(const InstallCase& install)
    {
        switch (install.candidate)
        {
        case Candidate::File: WriteBytes(dir / "candidate.veskdb", install.bytes); return dir / "candidate.veskdb";
        case Candidate::Missing: return dir / "missing.veskdb";
        case Candidate::EmptyPath: return "";
        case Candidate::Folder: fs::create_directory(dir / "folder.veskdb"); return dir / "folder.veskdb";
        case Candidate::Fifo: EXPECT_TRUE(MakeFifo(dir / "pipe.veskdb")); return dir / "pipe.veskdb";
        }
        return "";
    }

    void Install(Road road, const fs::path& candidate)
    {
        const wxString path = TextFromPath(candidate);
        switch (road)
        {
        case Road::Installed:
            wxTEST_DIALOG(App().InstallDatabase(path),
                          ExpectBox(INSTALLED, CAPTION, wxOK | wxICON_INFORMATION, wxID_OK));
            break;
        case Road::OutdatedRefused:
            wxTEST_DIALOG(App().InstallDatabase(path),
                          ExpectBox(OUTDATED, CAPTION, wxYES_NO | wxICON_QUESTION, wxID_NO));
            break;
        case Road::OutdatedCancelled:
            wxTEST_DIALOG(App().InstallDatabase(path),
                          ExpectBox(OUTDATED, CAPTION, wxYES_NO | wxICON_QUESTION, wxID_CANCEL));
            break;
        case Road::OutdatedConfirmed:
            wxTEST_DIALOG(App().InstallDatabase(path),
                          ExpectBox(OUTDATED, CAPTION, wxYES_NO | wxICON_QUESTION, wxID_YES),
                          ExpectBox(INSTALLED, CAPTION, wxOK | wxICON_INFORMATION, wxID_OK));
            break;
        case Road::Invalid:
            wxTEST_DIALOG(App().InstallDatabase(path), ExpectBox(INVALID, CAPTION, wxOK | wxICON_ERROR, wxID_OK));
            break;
        }
    }
};

const std::string HEADER_ONLY = CandidateBytes(11).substr(0, 4 + 15);

const InstallCase OUTCOMES[] = {
    {"Newer", "the usual update", 10, Candidate::File, CandidateBytes(11), Road::Installed, 11},
    {"Equal", "the same version is no outdated one", 10, Candidate::File, CandidateBytes(10), Road::Installed, 10},
    {"NothingInstalled", "no file counts as version -1", std::nullopt, Candidate::File, CandidateBytes(-1),
     Road::Installed, -1},
    {"BelowNothingInstalled", "below -1 is outdated even with no file", std::nullopt, Candidate::File,
     CandidateBytes(-2), Road::OutdatedRefused, 0},
    {"OutdatedRefused", "No leaves everything as it was", 10, Candidate::File, CandidateBytes(9),
     Road::OutdatedRefused, 0},
    {"OutdatedCancelled", "only Yes is consent: Escape keeps the newer database", 5, Candidate::File,
     CandidateBytes(3), Road::OutdatedCancelled, 0},
    {"OutdatedConfirmed", "Yes installs the lower version", 10, Candidate::File, CandidateBytes(9),
     Road::OutdatedConfirmed, 9},
    {"HeaderOnly", "the version and the header are all the check reads", 10, Candidate::File, HEADER_ONLY,
     Road::Installed, 11},
    {"OneByteShort", "a header cut short", 10, Candidate::File, HEADER_ONLY.substr(0, 18), Road::Invalid, 0},
    {"WrongKey", "scrambled with another key",
     10, Candidate::File, DatabaseBytes(11, SqliteFileBytes(), "another key, 50 characters long, is not the build's"),
     Road::Invalid, 0},
    {"Missing", "no file at the path", 10, Candidate::Missing, "", Road::Invalid, 0},
    {"EmptyPath", "an empty path names nothing", 10, Candidate::EmptyPath, "", Road::Invalid, 0},
    {"Folder", "a folder is no database", 10, Candidate::Folder, "", Road::Invalid, 0},
    {"Fifo", "a pipe is no database, and is not waited on", 10, Candidate::Fifo, "", Road::Invalid, 0},
};

} // namespace

TEST_P(InstallOutcomeTest, FollowsTheCheck)
{
    const InstallCase& install = GetParam();
    SCOPED_TRACE(install.why);
    if (install.candidate == Candidate::Fifo && !OnPosix())
        GTEST_SKIP() << "Windows has no FIFO at a file's path";
    Reinstall(install.installed);
    const std::string before = Contents(Installed());
    const fs::path candidate = PutCandidate(install);
    std::set<std::string> names = FolderListing(dir.Path());

    Install(install.road, candidate);

    if (install.road == Road::Installed || install.road == Road::OutdatedConfirmed)
    {
        EXPECT_TRUE(SameBytes(ReadBytes(Installed()), install.bytes)) << "a byte-for-byte copy, version included";
        EXPECT_EQ(VersionLabel(), LabelFor(install.newVersion));
        names.insert("vars.veskdb");
    }
    else
    {
        EXPECT_TRUE(SameBytes(Contents(Installed()), before));
        EXPECT_EQ(VersionLabel(), LabelFor(START_VERSION)) << "the label is not refreshed";
    }
    if (install.candidate == Candidate::File)
    {
        EXPECT_TRUE(SameBytes(ReadBytes(candidate), install.bytes)) << "the candidate is only read";
    }
    EXPECT_EQ(FolderListing(dir.Path()), names) << "nothing left behind, nothing taken away";
}

INSTANTIATE_TEST_SUITE_P(Check, InstallOutcomeTest, ::testing::ValuesIn(OUTCOMES),
                         [](const ::testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

TEST_F(InstallTest, InstalledFileOntoItselfStaysIntact)
{
    Reinstall(10);
    const std::string before = ReadBytes(Installed());
    const std::set<std::string> names = FolderListing(dir.Path());

    // Whether the copy onto itself counts as done or failed is open; either
    // box will do, as long as the file survives.
    wxTEST_DIALOG(App().InstallDatabase(TextFromPath(Installed())),
                  ExpectDialog<wxMessageDialog>([](wxMessageDialog* box) {
                      EXPECT_EQ(box->GetCaption(), CAPTION);
                      const bool done = box->GetMessage() == INSTALLED;
                      if (!done)
                      {
                          EXPECT_EQ(box->GetMessage(), COPY_FAILED);
                      }
                      EXPECT_EQ(box->GetMessageDialogStyle(), wxOK | (done ? wxICON_INFORMATION : wxICON_ERROR));
                      return wxID_OK;
                  }));

    EXPECT_TRUE(SameBytes(ReadBytes(Installed()), before));
    EXPECT_EQ(VersionLabel(), LabelFor(10));
    EXPECT_EQ(FolderListing(dir.Path()), names);
}

// ---------------------------------------------------------------------------
// Copies that fail

class InstallFailureTest : public InstallTest
{
protected:
    // The copy of `candidate` fails: the failure box, the folder exactly as
    // it was (no temporary file), the candidate untouched, and the label
    // refreshed from what is installed after the attempt, and the system's
    // `reason` logged with both paths. A `fault` is put on vars.veskdb (or
    // on the launcher's writes) during the call.
    void ExpectCopyFailure(const fs::path& candidate, const wxString& label, const std::string& reason,
                           std::optional<WriteFault> fault = std::nullopt)
    {
        TakeLogMessages();
        const std::string candidateBytes = ReadBytes(candidate);
        const std::string before = Contents(Installed());
        const std::set<std::string> names = FolderListing(dir.Path());
        {
            std::optional<ScopedWriteFault> scopedFault;
            if (fault)
            {
                ASSERT_TRUE(scopedFault.emplace(*fault, Installed()).Ok());
            }
            wxTEST_DIALOG(App().InstallDatabase(TextFromPath(candidate)),
                          ExpectBox(COPY_FAILED, CAPTION, wxOK | wxICON_ERROR, wxID_OK));
        }
        EXPECT_TRUE(SameBytes(Contents(Installed()), before)) << "the installed database is not lost";
        EXPECT_EQ(FolderListing(dir.Path()), names) << "no temporary file is left behind";
        EXPECT_TRUE(SameBytes(ReadBytes(candidate), candidateBytes));
        EXPECT_EQ(VersionLabel(), label) << "the label is refreshed after a failed copy too";
        const std::string logged = "Failed to copy the file '" + PathText(candidate) + "' to '" +
                                   PathText(folder / "vars.veskdb") + "' (" + reason + ")";
        const std::vector<std::string> messages = TakeLogMessages();
        EXPECT_TRUE(messages.size() == 1 && messages[0].find(logged) != std::string::npos)
            << "expected the log to say: " << logged << "\nit said: " << testing::PrintToString(messages);
    }
};

class InstallFaultTest : public InstallFailureTest, public ::testing::WithParamInterface<WriteFault>
{
};

TEST_P(InstallFaultTest, KeepsTheInstalledFile)
{
    // A size limit stops the copy midway; a vars.veskdb held open by another
    // program, or read-only, refuses it at the start.
    if (const char* why = MissingFault(GetParam()))
        GTEST_SKIP() << why;
    Reinstall(10);
    const fs::path candidate = dir / "big.veskdb";
    WriteBytes(candidate, CandidateBytes(11, 400 * 1024));
    // The label is read again while the fault lasts: a file held open by
    // another program cannot be read either.
    ExpectCopyFailure(candidate, LabelFor(GetParam() == WriteFault::HeldOpen ? -1 : 10), FaultReason(GetParam()),
                      GetParam());
}

INSTANTIATE_TEST_SUITE_P(Copy, InstallFaultTest,
                         ::testing::Values(WriteFault::SizeLimit, WriteFault::HeldOpen, WriteFault::ReadOnly),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return FaultName(info.param); });

TEST_F(InstallFailureTest, TargetThatIsAFolderIsNotReplaced)
{
    // A folder with contents cannot be renamed over, not even by root.
    Reinstall(std::nullopt);
    fs::create_directory(Installed());
    WriteBytes(dir / "vars.veskdb/keep", "kept");
    const fs::path candidate = dir / "new.veskdb";
    WriteBytes(candidate, CandidateBytes(11));
    ExpectCopyFailure(candidate, LabelFor(-1), OnPosix() ? "error 21: Is a directory" : "error 5: Access denied.");
    EXPECT_EQ(ReadBytes(dir / "vars.veskdb/keep"), "kept");
}

TEST_F(InstallFailureTest, TargetThatCannotBeCreated)
{
    // The executable folder below a regular file: nothing can be created
    // there, whoever asks.
    const fs::path candidate = dir / "new.veskdb";
    WriteBytes(candidate, CandidateBytes(11));
    WriteBytes(dir / "plain", "a file, no folder");
    folder = dir / "plain/sub";
    SetExecutableDirForTesting(folder);
    ExpectCopyFailure(candidate, LabelFor(-1), OnPosix() ? "error 20: Not a directory" : "error 3: Path not found.");
}

// ---------------------------------------------------------------------------
// A folder that takes no new files (a protected program folder in which
// vars.veskdb was made writable): the database is rewritten in place.

TEST_F(InstallTest, FolderThatTakesNoNewFilesStillGetsTheDatabase)
{
    Reinstall(10);
    const fs::path candidate = dir / "new.veskdb";
    const std::string bytes = CandidateBytes(11, 400 * 1024);
    WriteBytes(candidate, bytes);
    TempDir tmp;
    const ScopedEnv tmpdir("TMPDIR", PathText(tmp.Path()).c_str());
    const struct
    {
        const char* name;
        std::optional<std::uint64_t> sizeLimit; // stops the copy midway
    } cases[] = {
        {"stopped midway: the old database comes back", 64 * 1024},
        {"the copy goes through", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::set<std::string> names = FolderListing(dir.Path());
        const std::string before = ReadBytes(Installed());
        {
            const ScopedImmutableFolder locked(dir.Path());
            if (!locked.Ok())
                GTEST_SKIP() << (OnPosix() ? "this file system has no immutable folders"
                                           : "Windows has no folder that refuses new names to an administrator");
            std::optional<ScopedFileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(*c.sizeLimit);
            const auto box = c.sizeLimit ? ExpectBox(COPY_FAILED, CAPTION, wxOK | wxICON_ERROR, wxID_OK)
                                         : ExpectBox(INSTALLED, CAPTION, wxOK | wxICON_INFORMATION, wxID_OK);
            wxTEST_DIALOG(App().InstallDatabase(TextFromPath(candidate)), box);
        }
        EXPECT_TRUE(SameBytes(ReadBytes(Installed()), c.sizeLimit ? before : bytes));
        EXPECT_EQ(VersionLabel(), LabelFor(c.sizeLimit ? 10 : 11));
        EXPECT_EQ(FolderListing(dir.Path()), names);
        EXPECT_TRUE(FolderListing(tmp.Path()).empty()) << "the old database's copy was left behind";
    }
}
