#include "app/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Preferences, SmokeDefaults)
{
    TempDir dir;
    Preferences prefs((dir / "pref.set").c_str());
    EXPECT_EQ(prefs.GetPort(), 8080);
    prefs.SetServer("proxy");
    EXPECT_EQ(ReadBytes(dir / "pref.set"), "1\r\n1\r\n0\r\nproxy\r\n8080\r\n0\r\n\r\n\r\n");
}
