// What stands at the place of pref.set, vars.veskdb or a candidate: no file
// at all, something that is no regular file, a symbolic link, or a file in a
// folder that takes no new entries. Each reader and writer is run against
// each of them.

#include "app/Preferences.h"
#include "database/DatabaseCopy.h"
#include "database/DatabaseFile.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <optional>
#include <set>

#include <gtest/gtest.h>
#include <wx/log.h>

namespace fs = std::filesystem;

namespace
{

using Names = std::set<std::string>;

// Things other than a regular file that can stand at a file's path.
enum class Place
{
    Fifo,      // a pipe nobody writes to: opening it for reading would wait
    Folder,    // a folder of that name
    Device,    // a link to /dev/zero: endless zero bytes, no line end
    EmptyPath, // no folder known: an empty path
};

// Why this system cannot make `what`; null when it can.
const char* Missing(Place what)
{
    // Every kind can be made on POSIX; on Windows only Folder and EmptyPath can.
    if (OnPosix())
        return nullptr;
    switch (what)
    {
    case Place::Fifo: return "Windows has no FIFO at a file's path";
    case Place::Device: return "Windows has no link to a device at a file's path";
    default: return nullptr;
    }
}

// Makes `what` at `path`; gives the path the readers are handed.
fs::path Make(Place what, const fs::path& path)
{
    // For EmptyPath nothing is created and the readers get an empty path.
    switch (what)
    {
    // EXPECT_TRUE does not stop the test, so a FIFO that could not be made is reported and the
    // path is still returned.
    case Place::Fifo: EXPECT_TRUE(MakeFifo(path)); return path;
    case Place::Folder: fs::create_directory(path); return path;
    case Place::Device: fs::create_symlink("/dev/zero", path); return path;
    case Place::EmptyPath: return fs::path();
    }
    // Reached only by a value outside the enumerators.
    return path;
}

// Links are made by the C++ library's create_symlink, which this toolchain
// leaves unsupported on Windows (and Wine makes no reparse-point links).
const char* NO_LINKS = "no symbolic links can be made on Windows here";

// The names below `folder`, links as themselves (never as where they lead).
Names LinkListing(const fs::path& folder)
{
    // recursive_directory_iterator does not follow directory links by default, and each entry is
    // listed relative to `folder`, as "app/pref.set".
    Names names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// `name` serves both as the printed parameter and as the test name.
struct PlaceCase
{
    const char* name;
    Place place;
};

// gtest calls this to print a PlaceCase in failure messages.
void PrintTo(const PlaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class OnlyRegularFilesAreRead : public ::testing::TestWithParam<PlaceCase>
{
};

} // namespace

// A FIFO would block an open for reading, and a link to the device would read zeros without end.
// RunWithDeadline turns a hang or a crash into -1, and the numbers 1 to 4 name the reader that
// went wrong.
TEST_P(OnlyRegularFilesAreRead, ByEveryReader)
{
    const PlaceCase& c = GetParam();
    if (const char* why = Missing(c.place))
        GTEST_SKIP() << why;
    const std::string installed = DatabaseBytes(5);
    {
        TempDir dir;
        WriteBytes(dir / "vars.veskdb", installed);
        const fs::path place = Make(c.place, dir / "thing");
        // pref.set gets the same kind of entry, so the preferences reader faces it too.
        const fs::path prefPlace = Make(c.place, dir / "pref.set");
        const int result = RunWithDeadline([&] {
            wxLogNull quiet;
            const Preferences prefs(prefPlace);
            // Defaults: the default port, 1 for value A, and an empty server (its first character
            // is zero).
            if (prefs.GetPort() != DEFAULT_PROXY_PORT || prefs.GetValueA() != 1 || *prefs.GetServer())
                return 1;
            if (ReadVersionOfDatabase(place) != NO_DATABASE_VERSION)
                return 2;
            if (CheckCandidateDatabase(place, dir / "vars.veskdb") != DB_CHECK_INVALID)
                return 3;
            // A copy from a source that is not a regular file must refuse, and leave vars.veskdb
            // alone, as checked below.
            if (CopyDatabaseFile(place, dir / "vars.veskdb"))
                return 4;
            return 0;
        });
        EXPECT_EQ(result, 0) << "-1: hung or crashed, 1: pref.set not the defaults, 2: a version read, "
                                "3: a valid candidate, 4: copied";
        // The installed database survives every reader.
        EXPECT_EQ(ReadBytes(dir / "vars.veskdb"), installed);
    }
}

INSTANTIATE_TEST_SUITE_P(FilePlaces, OnlyRegularFilesAreRead,
                         ::testing::Values(PlaceCase{"Fifo", Place::Fifo}, PlaceCase{"Folder", Place::Folder},
                                           PlaceCase{"CharacterDevice", Place::Device},
                                           PlaceCase{"EmptyPath", Place::EmptyPath}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// The working folder is moved into the test folder, so a write through an empty path would land
// here and show in the listing.
TEST(FilePlaces, NoFolderMeansNoWrite)
{
    // An unknown program folder gives empty paths: nothing may land in the
    // working folder (or the root) instead.
    TempDir dir;
    WriteBytes(dir / "new.veskdb", DatabaseBytes(7));
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    Preferences prefs{fs::path()};
    prefs.SetServer("proxy");
    // Save must refuse with no path at all; writing under a relative name would put pref.set in
    // the working folder.
    EXPECT_FALSE(prefs.Save());
    {
        wxLogNull quiet;
        EXPECT_FALSE(CopyDatabaseFile(dir / "new.veskdb", fs::path()));
    }
    // Restored before the listing; EXPECT failures do not return early, so this line always runs.
    fs::current_path(previous);
    EXPECT_EQ(FolderListing(dir.Path()), Names{"new.veskdb"});
}

// A link at the program's file is written through, and the link itself stays. Each case runs for
// both the preferences and the database, with absolute, relative, chained and dangling links.
TEST(FilePlaces, LinksAreWrittenThrough)
{
    if (!OnPosix())
        GTEST_SKIP() << NO_LINKS;
    const struct
    {
        const char* name;
        const char* link;     // the link's text, at app/<file>
        const char* final;    // where the chain ends, below the test folder
        const char* via;      // a second link on the way, or null
        bool targetExists;
    } cases[] = {
        {"absolute link", "<root>/other/real", "other/real", nullptr, true},
        {"relative link", "../other/real", "other/real", nullptr, true},
        {"a chain of two links", "../other/hop", "third/real", "../third/real", true},
        {"a link to nothing yet", "../other/real", "other/real", nullptr, false},
    };
    for (const auto& c : cases)
        for (const char* file : {"pref.set", "vars.veskdb"})
        {
            SCOPED_TRACE(std::string(c.name) + ", " + file);
            TempDir root;
            for (const char* folder : {"app", "other", "third"})
                fs::create_directory(root / folder);
            std::string linkText = c.link;
            // rfind at position 0 tests for the prefix; substr(6) drops the six characters of
            // "<root>".
            if (linkText.rfind("<root>", 0) == 0)
                linkText = PathText(root.Path()) + linkText.substr(6);
            const fs::path link = root / ("app/" + std::string(file));
            // A relative link text is resolved from the link's own folder: app/../other/real.
            fs::create_symlink(linkText, link);
            if (c.via)
                fs::create_symlink(c.via, root / "other/hop");
            // Without a target the link dangles, and the writer must create the file at the end of
            // the chain.
            if (c.targetExists)
                WriteBytes(root / c.final, "old contents\r\n");
            const Names before = LinkListing(root.Path());

            std::string expected;
            if (std::string(file) == "pref.set")
            {
                Preferences(link).SetServer("new.proxy");
                // Read back through the final path: the value must have reached the file at the
                // end of the chain.
                EXPECT_EQ(std::string(Preferences(root / c.final).GetServer()), "new.proxy");
                expected = ReadBytes(root / c.final);
            }
            else
            {
                expected = DatabaseBytes(9);
                WriteBytes(root / "app/new.veskdb", expected);
                EXPECT_TRUE(CopyDatabaseFile(root / "app/new.veskdb", link));
                EXPECT_TRUE(SameBytes(ReadBytes(root / c.final), expected));
            }
            EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
            // The link text is unchanged, not only the kind of entry.
            EXPECT_EQ(fs::read_symlink(link).string(), linkText);
            EXPECT_EQ(ReadBytes(link), expected);
            // The only new names allowed are the final file (already in the set when it existed)
            // and the copy's source; anything else is a temporary file.
            Names after = before;
            after.insert(c.final);
            if (std::string(file) == "vars.veskdb")
                after.insert("app/new.veskdb");
            EXPECT_EQ(LinkListing(root.Path()), after) << "a temporary file was left behind";
        }
}

// Parameters: the kind of entry at the target, and whether the target is a link leading to it.
class OnlyRegularFilesAreReplaced : public ::testing::TestWithParam<std::tuple<Place, bool>>
{
};

TEST_P(OnlyRegularFilesAreReplaced, ByEveryWriter)
{
    // Not even through a link: one may lead to a device of the system's.
    const auto [what, viaLink] = GetParam();
    if (const char* why = Missing(what))
        GTEST_SKIP() << why;
    if (viaLink && !OnPosix())
        GTEST_SKIP() << NO_LINKS;
    {
        {
            for (const std::string file : {"pref.set", "vars.veskdb"})
            {
                SCOPED_TRACE(file);
                TempDir root;
                fs::create_directory(root / "app");
                fs::create_directory(root / "other");
                WriteBytes(root / "new.veskdb", DatabaseBytes(9));
                const fs::path target = root / ("app/" + file);
                const fs::path place = viaLink ? fs::path(root / "other/thing") : target;
                Make(what, place);
                if (viaLink)
                    fs::create_symlink("../other/thing", target);
                const Names before = LinkListing(root.Path());
                {
                    wxLogNull quiet;
                    if (file == "pref.set")
                    {
                        Preferences prefs(target);
                        prefs.SetServer("proxy");
                        EXPECT_FALSE(prefs.Save());
                    }
                    else
                    {
                        EXPECT_FALSE(CopyDatabaseFile(root / "new.veskdb", target));
                    }
                }
                // Only Fifo and Folder are instantiated, and fs::status follows the link, so the
                // entry must still be of its kind after the failed write.
                const fs::file_type expected = what == Place::Fifo ? fs::file_type::fifo : fs::file_type::directory;
                EXPECT_EQ(fs::status(place).type(), expected);
                // No writer may leave a temporary name or replace the link.
                EXPECT_EQ(LinkListing(root.Path()), before);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FilePlaces, OnlyRegularFilesAreReplaced,
                         ::testing::Combine(::testing::Values(Place::Fifo, Place::Folder), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Place, bool>>& info) {
                             // The names are "Fifo", "FolderViaLink" and the like.
                             return std::string(std::get<0>(info.param) == Place::Fifo ? "Fifo" : "Folder") +
                                    (std::get<1>(info.param) ? "ViaLink" : "");
                         });

// A folder that takes no new entries (as a protected program folder with
// one file made writable): the existing files are rewritten in place.
class NoNewFilesTest : public ::testing::Test
{
protected:
    // Makes the folders, then checks once that this system can lock a folder; GTEST_SKIP in SetUp
    // skips the test body.
    void SetUp() override
    {
        fs::create_directory(root / "app");
        fs::create_directory(root / "tmp");
        // A regular file, so a TMPDIR of "plain/sub" names a folder that cannot exist.
        WriteBytes(root / "plain", "a file, no folder");
        ScopedImmutableFolder probe(root / "app");
        if (!probe.Ok())
            GTEST_SKIP() << (OnPosix() ? "this file system has no immutable folders"
                                       : "Windows has no folder that refuses new names to an administrator");
    }

    fs::path App(const std::string& name) const { return root / ("app/" + name); }

    // Declared before m_tmp, whose initializer uses it, so it is constructed first and destroyed
    // last.
    TempDir root;
    // The system's temporary folder, where the database's old bytes wait.
    ScopedEnv m_tmp{"TMPDIR", PathText(root / "tmp").c_str()};
};

TEST_F(NoNewFilesTest, PreferencesAreRewrittenInPlace)
{
    WriteBytes(App("pref.set"), "1\r\n1\r\n0\r\nold.proxy\r\n8080\r\n0\r\n\r\n\r\n");
    {
        const ScopedImmutableFolder locked(root / "app");
        ASSERT_TRUE(locked.Ok());
        Preferences prefs(App("pref.set"));
        prefs.SetServer("new.proxy");
        EXPECT_TRUE(prefs.Save());
    }
    // Read back by a fresh Preferences, so the value came from the file, not from memory.
    EXPECT_EQ(std::string(Preferences(App("pref.set")).GetServer()), "new.proxy");
    // The file was rewritten in place: the locked folder still holds only its one name.
    EXPECT_EQ(FolderListing(root / "app"), Names{"pref.set"});
}

TEST_F(NoNewFilesTest, MissingPreferencesCannotBeMade)
{
    const ScopedImmutableFolder locked(root / "app");
    ASSERT_TRUE(locked.Ok());
    // No pref.set exists, and the locked folder accepts no new name, so Save must fail.
    Preferences prefs(App("pref.set"));
    prefs.SetServer("new.proxy");
    EXPECT_FALSE(prefs.Save());
    // After the failed save the new value stays in memory.
    EXPECT_EQ(std::string(prefs.GetServer()), "new.proxy");
    EXPECT_TRUE(FolderListing(root / "app").empty());
}

TEST_F(NoNewFilesTest, DatabaseIsCopiedInPlaceOrKeptWhole)
{
    const std::string old = DatabaseBytes(3);
    // 3 << 20 is 3 MiB, filled with 0x5A after the database bytes, so the 1 << 20 (1 MiB) limit
    // below stops the copy about a third of the way in.
    std::string large = DatabaseBytes(12);
    large.resize(3 << 20, '\x5A');
    const struct
    {
        const char* name;
        bool installed;                   // a vars.veskdb to rewrite
        bool sizeLimit;                   // stops the copy midway
        const char* tmpdir;               // the backup's folder, below the test folder
        bool copied;
    } cases[] = {
        {"the usual update", true, false, "tmp", true},
        {"stopped midway: the old bytes come back", true, true, "tmp", false},
        {"no backup can be kept: the file is left alone", true, false, "plain/sub", false},
        {"no file to rewrite", false, false, "tmp", false},
    };
    WriteBytes(root / "new.veskdb", large);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file; fs::remove does not throw when the file is missing.
        fs::remove(App("vars.veskdb"));
        if (c.installed)
            WriteBytes(App("vars.veskdb"), old);
        // The backup's folder for this case; "plain/sub" lies below a regular file, so no backup
        // can be made.
        const ScopedEnv tmpdir("TMPDIR", PathText(root / c.tmpdir).c_str());
        const Names before = FolderListing(root / "app");
        bool copied;
        {
            // The lock and the size limit end with this block, before the files are read.
            const ScopedImmutableFolder locked(root / "app");
            ASSERT_TRUE(locked.Ok());
            std::optional<ScopedFileSizeLimit> limit;
            if (c.sizeLimit)
            {
                // emplace returns the new limit, so it is checked in the same step.
                ASSERT_TRUE(limit.emplace(1 << 20).Ok());
            }
            wxLogNull quiet;
            copied = CopyDatabaseFile(root / "new.veskdb", App("vars.veskdb"));
        }
        EXPECT_EQ(copied, c.copied);
        if (c.copied)
        {
            EXPECT_TRUE(SameBytes(ReadBytes(App("vars.veskdb")), large));
        }
        else if (c.installed)
        {
            EXPECT_TRUE(SameBytes(ReadBytes(App("vars.veskdb")), old)) << "the installed database was lost";
        }
        // Whatever happened, the program folder gains no name and loses none.
        EXPECT_EQ(FolderListing(root / "app"), before);
        // The backup of the old bytes is removed whether the copy succeeded or was undone.
        EXPECT_TRUE(FolderListing(root / "tmp").empty()) << "the backup was left behind";
    }
}
