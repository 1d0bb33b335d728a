#include "database/DatabaseCopy.h"
#include "logic/LogicSupport.h"
#include "support/TestSupport.h"

#include <csignal>
#include <cstdio>
#include <optional>

#include <gtest/gtest.h>
#include <wx/log.h>

namespace
{

// A database file of a few MiB: the real header and body, then bytes of
// every value, to an odd size that no copy buffer divides.
std::string LargeDatabase()
{
    std::string bytes = DatabaseBytes(12);
    std::uint32_t state = 12345;
    while (bytes.size() < (3u << 20) + 517)
    {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

using Names = std::set<std::string>;

// Collects what goes to the library's log while it lives.
class CapturedLog : public wxLog
{
public:
    CapturedLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CapturedLog() override { wxLog::SetActiveTarget(m_previous); }
    std::string Text() const { return m_text; }

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        m_text += message.utf8_string() + "\n";
    }

private:
    wxLog* m_previous;
    std::string m_text;
};

} // namespace

TEST(DatabaseCopy, CopiesExactBytes)
{
    const std::string large = LargeDatabase(), old = DatabaseBytes(3);
    const struct
    {
        const char* name;
        std::string source;
        std::optional<std::string> target; // what vars.veskdb holds before
    } cases[] = {
        {"a few MiB over an older file", large, old},
        {"a few MiB, no target yet", large, std::nullopt},
        {"an empty file over an older one", "", old},
        {"a small file over a larger one", old, large},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string source = dir / "varsnew.veskdb", target = dir / "vars.veskdb";
        WriteBytes(source, c.source);
        if (c.target)
            WriteBytes(target, *c.target);
        EXPECT_TRUE(CopyDatabaseFile(source, target));
        EXPECT_TRUE(ReadBytes(target) == c.source) << "the target differs from the source";
        EXPECT_TRUE(ReadBytes(source) == c.source) << "the source changed";
        EXPECT_EQ(FolderListing(dir.Path()), (Names{"varsnew.veskdb", "vars.veskdb"}));
    }
}

TEST(DatabaseCopy, OntoItselfLeavesTheFileIntact)
{
    TempDir dir;
    const std::string path = dir / "vars.veskdb", bytes = LargeDatabase();
    WriteBytes(path, bytes);
    CopyDatabaseFile(path, path); // either answer is fine; the file must survive
    EXPECT_TRUE(ReadBytes(path) == bytes);
    EXPECT_EQ(FolderListing(dir.Path()), Names{"vars.veskdb"});
}

TEST(DatabaseCopy, FailureKeepsTheOldTarget)
{
    const std::string old = DatabaseBytes(3);

    {
        SCOPED_TRACE("missing source");
        TempDir dir;
        WriteBytes(dir / "vars.veskdb", old);
        EXPECT_FALSE(CopyDatabaseFile(dir / "varsnew.veskdb", dir / "vars.veskdb"));
        EXPECT_EQ(ReadBytes(dir / "vars.veskdb"), old);
        EXPECT_EQ(FolderListing(dir.Path()), Names{"vars.veskdb"});
    }
    {
        SCOPED_TRACE("target folder is a regular file");
        TempDir dir;
        WriteBytes(dir / "varsnew.veskdb", old);
        WriteBytes(dir / "folder", "plain");
        EXPECT_FALSE(CopyDatabaseFile(dir / "varsnew.veskdb", dir / "folder/vars.veskdb"));
        EXPECT_EQ(ReadBytes(dir / "folder"), "plain");
        EXPECT_EQ(FolderListing(dir.Path()), (Names{"folder", "varsnew.veskdb"}));
    }
    {
        SCOPED_TRACE("the copy fails midway");
        TempDir dir;
        const std::string source = dir / "varsnew.veskdb", target = dir / "vars.veskdb";
        const std::string large = LargeDatabase();
        WriteBytes(source, large);
        WriteBytes(target, old);
        const int result = RunWithFileSizeLimit(1 << 20, [&] { return CopyDatabaseFile(source, target); });
        EXPECT_EQ(result, 0) << "the copy did not report its failure";
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_TRUE(ReadBytes(source) == large);
        EXPECT_EQ(FolderListing(dir.Path()), (Names{"varsnew.veskdb", "vars.veskdb"}));
        // Without the limit the same copy goes through: the limit was the cause.
        EXPECT_TRUE(CopyDatabaseFile(source, target));
        EXPECT_TRUE(ReadBytes(target) == large);
    }
}

TEST(DatabaseCopy, LimitEqualToTheSizeIsEnough)
{
    // With SIGXFSZ at its default, a write (or a copy) that reaches past the
    // limit kills the process; a copy that asks for no more than the source
    // holds never does.
    const std::string large = LargeDatabase();
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced whole");
        TempDir dir, tmp;
        const ScopedEnv tmpdir("TMPDIR", tmp.Path().c_str());
        const std::string source = dir / "varsnew.veskdb", target = dir / "vars.veskdb";
        WriteBytes(source, large);
        WriteBytes(target, DatabaseBytes(3));
        std::optional<ScopedImmutableFolder> locked;
        if (inPlace)
        {
            locked.emplace(dir.Path());
            if (!locked->Ok())
                GTEST_SKIP() << "this file system has no immutable folders";
        }
        const int result = RunInChild([&] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{large.size(), large.size()};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 99;
            wxLogNull quiet;
            return CopyDatabaseFile(source, target) ? 0 : 1;
        });
        locked.reset();
        EXPECT_EQ(result, 0) << "-1: killed by the limit, 1: the copy failed";
        EXPECT_TRUE(SameBytes(ReadBytes(target), large));
        EXPECT_EQ(FolderListing(dir.Path()), (Names{"varsnew.veskdb", "vars.veskdb"}));
        EXPECT_TRUE(FolderListing(tmp.Path()).empty());
    }
}

TEST(DatabaseCopy, FailureLogsTheSystemsReasonAndBothPaths)
{
    const struct
    {
        const char* name;
        const char* source; // in the test folder
        const char* target;
        std::optional<rlim_t> sizeLimit;
        const char* reason;
    } cases[] = {
        {"missing source", "missing.veskdb", "vars.veskdb", std::nullopt, "(error 2: No such file or directory)"},
        {"target below a regular file", "varsnew.veskdb", "plain/vars.veskdb", std::nullopt,
         "(error 20: Not a directory)"},
        {"stopped by a size limit", "varsnew.veskdb", "vars.veskdb", 1 << 20, "(error 27: File too large)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "varsnew.veskdb", LargeDatabase());
        WriteBytes(dir / "plain", "a file, no folder");
        const std::string source = dir / c.source, target = dir / c.target;
        const std::string expected = "Failed to copy the file '" + source + "' to '" + target + "' " + c.reason;
        const int result = RunInChild([&] {
            const CapturedLog log;
            std::optional<ScopedFileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(*c.sizeLimit);
            if (CopyDatabaseFile(source, target))
                return 1;
            if (log.Text() == expected + "\n")
                return 0;
            std::fprintf(stderr, "logged: %s", log.Text().c_str());
            return 2;
        });
        EXPECT_EQ(result, 0) << "1: the copy went through, 2: not logged as: " << expected;
    }
}
