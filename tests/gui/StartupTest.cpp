#include "GuiTest.h"

#include "app/Identifiers.h"

#include <wx/button.h>

TEST_F(LauncherTest, SmokeShowsWindow)
{
    PutTool("TraceBrowse.exe");
    WriteBytes(dir / "vars.veskdb", DatabaseBytes(42));
    Start();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetTitle(), "VESK Applications");
    auto* button = dynamic_cast<wxButton*>(View()->FindWindow(ID_LAUNCH_BASE));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "Start TraceBrowse");
    EXPECT_EQ(VersionLabel(), "Current Version: 42");
}
