// Start-up faults only POSIX can make: a pipe or a device where pref.set
// should be.

#include "GuiTest.h"

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

using StartupPlacesTest = LauncherTest;

TEST_F(StartupPlacesTest, PipeOrDeviceInPlaceOfPreferencesIsNoFile)
{
    // Reading either would never end (a pipe waits for a writer, a device
    // gives bytes without a line end); the alarm turns that into a failure.
    ASSERT_TRUE(MakeFifo(dir / "fifo"));
    for (const char* target : {"fifo", "/dev/zero"})
    {
        SCOPED_TRACE(target);
        fs::remove(dir / "pref.set");
        fs::create_symlink(target, dir / "pref.set");
        ::alarm(20);
        Start();
        ::alarm(0);
        EXPECT_NE(View(), nullptr);
        EXPECT_TRUE(fs::is_symlink(dir / "pref.set"));
        TearDown();
    }
}
