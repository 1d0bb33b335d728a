/*
 * Tests for CopyDatabaseFile. Each case works in a fresh TempDir and compares the target's bytes
 * and the folder's names afterwards, so a temporary file left beside the target also fails the
 * case. Failures are checked three ways: the old target is kept, the result is false, and
 * CapturedLog holds exactly one log line naming both paths and the system's reason.
 * ScopedWriteFault makes a write fail, and the same copy is then repeated without it.
 */
#include "database/DatabaseCopy.h"
#include "support/TestSupport.h"

#include <optional>

#include <gtest/gtest.h>
#include <wx/log.h>

namespace
{

using Names = std::set<std::string>;

// Collects what goes to the library's log while it lives.
class CapturedLog : public wxLog
{
public:
    // SetActiveTarget returns the target it replaces, so the destructor can put that one back;
    // while this object lives, it receives every log record.
    CapturedLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CapturedLog() override { wxLog::SetActiveTarget(m_previous); }
    std::string Text() const { return m_text; }

protected:
    // The level is ignored and each record becomes one line with its own "\n", so a second record
    // makes the exact comparisons below fail.
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        m_text += message.utf8_string() + "\n";
    }

private:
    wxLog* m_previous;
    std::string m_text;
};

// Runs once per WriteFault value listed in INSTANTIATE_TEST_SUITE_P below.
class FailedWriteTest : public ::testing::TestWithParam<WriteFault>
{
};

} // namespace

// The cases cover growing, creating, emptying and shrinking the target; shrinking shows that old
// bytes past the new end do not survive.
TEST(DatabaseCopy, CopiesExactBytes)
{
    const std::string large = LargeDatabaseBytes(), old = DatabaseBytes(3);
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
        const std::filesystem::path source = dir / "varsnew.veskdb", target = dir / "vars.veskdb";
        WriteBytes(source, c.source);
        if (c.target)
            WriteBytes(target, *c.target);
        EXPECT_TRUE(CopyDatabaseFile(source, target));
        EXPECT_TRUE(ReadBytes(target) == c.source) << "the target differs from the source";
        // The copy reads its source and never moves it, so varsnew.veskdb must still hold the same
        // bytes.
        EXPECT_TRUE(ReadBytes(source) == c.source) << "the source changed";
        // Exactly these two names: any leftover temporary name would show up here.
        EXPECT_EQ(FolderListing(dir.Path()), (Names{"varsnew.veskdb", "vars.veskdb"}));
    }
}

TEST(DatabaseCopy, OntoItselfLeavesTheFileIntact)
{
    TempDir dir;
    const std::filesystem::path path = dir / "vars.veskdb";
    const std::string bytes = LargeDatabaseBytes();
    WriteBytes(path, bytes);
    // The result is ignored on purpose, because only the file's survival is under test.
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
        // "folder" is a regular file, so the target's parent cannot be entered and the copy must
        // fail before it writes.
        EXPECT_FALSE(CopyDatabaseFile(dir / "varsnew.veskdb", dir / "folder/vars.veskdb"));
        EXPECT_EQ(ReadBytes(dir / "folder"), "plain");
        EXPECT_EQ(FolderListing(dir.Path()), (Names{"folder", "varsnew.veskdb"}));
    }
}

TEST_P(FailedWriteTest, KeepsTheOldTargetAndLogsWhy)
{
    // A fault root cannot bypass: a size limit stops the copy midway, a
    // target held open or read-only refuses it at the start.
    if (const char* why = MissingFault(GetParam()))
        GTEST_SKIP() << why;
    TempDir dir;
    const std::filesystem::path source = dir / "varsnew.veskdb", target = dir / "vars.veskdb";
    const std::string large = LargeDatabaseBytes(), old = DatabaseBytes(3);
    WriteBytes(source, large);
    WriteBytes(target, old);
    {
        const CapturedLog log;
        // The fault and the log are both scoped to this block, so the checks that follow read the
        // files without the fault in place.
        const ScopedWriteFault fault(GetParam(), target);
        ASSERT_TRUE(fault.Ok());
        EXPECT_FALSE(CopyDatabaseFile(source, target));
        // One exact line is expected: both paths quoted, and the fault's reason in brackets.
        EXPECT_EQ(log.Text(), "Failed to copy the file '" + PathText(source) + "' to '" + PathText(target) + "' (" +
                                  FaultReason(GetParam()) + ")\n");
    }
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_TRUE(ReadBytes(source) == large);
    EXPECT_EQ(FolderListing(dir.Path()), (Names{"varsnew.veskdb", "vars.veskdb"}));
    // Without the fault the same copy goes through: the fault was the cause.
    EXPECT_TRUE(CopyDatabaseFile(source, target));
    EXPECT_TRUE(ReadBytes(target) == large);
}

// FaultName turns each WriteFault into a readable test name.
INSTANTIATE_TEST_SUITE_P(DatabaseCopy, FailedWriteTest,
                         ::testing::Values(WriteFault::SizeLimit, WriteFault::HeldOpen, WriteFault::ReadOnly),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return FaultName(info.param); });

// The reason text is the system's error number and message, so each platform has its own expected
// string.
TEST(DatabaseCopy, FailureLogsTheSystemsReasonAndBothPaths)
{
    const struct
    {
        const char* name;
        const char* source; // in the test folder
        const char* target;
        const char* reason;
    } cases[] = {
        {"missing source", "missing.veskdb", "vars.veskdb",
         OnPosix() ? "(error 2: No such file or directory)" : "(error 2: File not found.)"},
        {"target below a regular file", "varsnew.veskdb", "plain/vars.veskdb",
         OnPosix() ? "(error 20: Not a directory)" : "(error 3: Path not found.)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "varsnew.veskdb", LargeDatabaseBytes());
        // "plain" exists in every case, so the second case's target lies below a regular file.
        WriteBytes(dir / "plain", "a file, no folder");
        const std::filesystem::path source = dir / c.source, target = dir / c.target;
        const CapturedLog log;
        EXPECT_FALSE(CopyDatabaseFile(source, target));
        EXPECT_EQ(log.Text(),
                  "Failed to copy the file '" + PathText(source) + "' to '" + PathText(target) + "' " + c.reason + "\n");
    }
}
