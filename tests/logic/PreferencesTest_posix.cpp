// What only POSIX has: the file's mode, and a read-only file as another
// user sees it.

#include "app/Preferences.h"
#include "logic/ChildProcess_posix.h"
#include "support/TestSupport.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(PreferencesWrite, FileIsForItsOwnerOnly)
{
    TempDir dir;
    const std::string path = dir / "pref.set";
    // A 022 umask would let group and others read the file, so the expected 0600 has to come from
    // the save itself.
    const mode_t previous = ::umask(022);
    Preferences prefs(path);
    prefs.SetPassword("secret");
    ::umask(previous);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(PreferencesWrite, ReadOnlyFileIsNotReplaced)
{
    // Root may write anything, so as root the child becomes nobody first.
    constexpr uid_t NOBODY = 65534;
    TempDir dir;
    const std::string path = dir / "pref.set";
    Preferences(path).SetServer("locked.proxy");
    const std::string old = ReadBytes(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const bool root = ::geteuid() == 0;
    if (root)
    {
        // As root, folder and file go to NOBODY. Once the child has switched to it, it owns the
        // folder and could replace the file, yet still faces the 0444 mode.
        ASSERT_EQ(::chown(dir.Path().c_str(), NOBODY, NOBODY), 0);
        ASSERT_EQ(::chown(path.c_str(), NOBODY, NOBODY), 0);
    }

    const int result = RunInChild([&] {
        // The group is set first, because after setuid the process can no longer change it. 98
        // means the switch failed.
        if (root && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0))
            return 98;
        Preferences prefs(path);
        prefs.SetServer("new.proxy");
        if (std::string(prefs.GetServer()) != "new.proxy")
            return 1;
        return prefs.Save() ? 2 : 0;
    });
    EXPECT_EQ(result, 0) << "1: value lost, 2: the read-only file was replaced";
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(FolderListing(dir.Path()), std::set<std::string>{"pref.set"});
}
