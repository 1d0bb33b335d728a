#include "database/DatabaseCopy.h"
#include "logic/LogicSupport.h"
#include "support/TestSupport.h"

#include <optional>

#include <gtest/gtest.h>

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
