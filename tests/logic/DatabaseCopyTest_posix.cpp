// The copy under a file-size limit with SIGXFSZ at its default, which only
// POSIX has.

#include "database/DatabaseCopy.h"
#include "logic/ChildProcess_posix.h"
#include "support/TestSupport.h"

#include <csignal>
#include <optional>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <wx/log.h>

namespace
{

using Names = std::set<std::string>;

} // namespace

TEST(DatabaseCopy, LimitEqualToTheSizeIsEnough)
{
    // With SIGXFSZ at its default, a write (or a copy) that reaches past the
    // limit kills the process; a copy that asks for no more than the source
    // holds never does.
    const std::string large = LargeDatabaseBytes();
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced whole");
        TempDir dir, tmp;
        const ScopedEnv tmpdir("TMPDIR", tmp.Path().c_str());
        const std::filesystem::path source = dir / "varsnew.veskdb", target = dir / "vars.veskdb";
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
