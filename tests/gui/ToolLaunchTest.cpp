// The "Start %s" buttons: the chosen tool is started as it is installed and
// the launcher closes; a click that finds no tool does nothing.

#include "GuiTest.h"
#include "app/Identifiers.h"

#include <filesystem>

#include <wx/button.h>

namespace
{

const char* const TOOLS[] = {"TraceSetup.exe", "TraceBrowse.exe", "ParamEditor.exe", "FieldLink.exe"};

class ToolTest : public LauncherTest
{
protected:
    // A tool that records how it was started: its arguments, its working
    // folder and a variable of the environment.
    void PutRecordingTool(const std::string& exeName) { PutTool(exeName, "env TOOLHUB_TEST_MARK\n"); }
    std::vector<StandInRun> Runs(const std::string& exeName) const { return StandInRuns(dir.Path(), exeName); }
    bool Ran(const std::string& exeName) const { return !Runs(exeName).empty(); }
};

struct LaunchCase
{
    const char* name;
    std::vector<std::string> installed;
    int position; // of the clicked button
    std::string expected;
};

void PrintTo(const LaunchCase& c, std::ostream* out)
{
    *out << c.name;
}

class ToolLaunchTest : public ToolTest, public ::testing::WithParamInterface<LaunchCase>
{
};

} // namespace

TEST_P(ToolLaunchTest, StartsTheToolAndCloses)
{
    const LaunchCase& c = GetParam();
    for (const std::string& tool : c.installed)
        PutRecordingTool(tool);
    Start();
    const std::string workingDir = PathText(std::filesystem::current_path());
    ASSERT_NE(workingDir, PathText(dir.Path())) << "the tool's working directory would prove nothing";

    {
        ScopedEnv mark("TOOLHUB_TEST_MARK", "inherited 100%");
        Click(ID_LAUNCH_BASE + c.position);
    }
    EXPECT_EQ(View(), nullptr) << "the launcher closes once the tool is started";
    ASSERT_TRUE(RunUntil([&] { return Ran(c.expected); }));
    // No argument; its own path as it is, blank, quote (or a letter beyond
    // ASCII) and percent sign included; the launcher's working directory
    // and environment.
    const std::vector<StandInRun> runs = Runs(c.expected);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, std::vector<std::string>{PathText(dir / c.expected)});
    EXPECT_EQ(runs[0].workingFolder, workingDir);
    EXPECT_EQ(runs[0].environment.at("TOOLHUB_TEST_MARK"), "inherited 100%");
    RunFor(std::chrono::milliseconds(200));
    for (const std::string& tool : c.installed)
        EXPECT_TRUE(tool == c.expected || !Ran(tool)) << tool << " was started as well";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolLaunchTest,
    ::testing::Values(LaunchCase{"FirstOfAll", {TOOLS[0], TOOLS[1], TOOLS[2], TOOLS[3]}, 0, TOOLS[0]},
                      // Positions count installed tools only: TraceBrowse is missing.
                      LaunchCase{"LastAfterAGap", {TOOLS[0], TOOLS[2], TOOLS[3]}, 2, TOOLS[3]},
                      LaunchCase{"MiddleAfterAGap", {TOOLS[0], TOOLS[2], TOOLS[3]}, 1, TOOLS[2]},
                      LaunchCase{"OnlyTheFourth", {TOOLS[3]}, 0, TOOLS[3]}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

TEST_F(ToolTest, FileThatIsNoExecutableStillCloses)
{
    WriteBytes(dir / "ParamEditor.exe", "not a program\n");
    std::filesystem::permissions(dir / "ParamEditor.exe",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Start();
    Click(ID_LAUNCH_BASE);
    EXPECT_EQ(View(), nullptr);
    RunFor(std::chrono::milliseconds(200));
}

TEST_F(ToolTest, ScriptOfTheToolsNameIsStarted)
{
    if (!OnPosix())
        GTEST_SKIP() << "only POSIX starts a script by its name";
    WriteScript(dir / "FieldLink.exe", "echo ran > " + ShellQuote(PathText(dir / "script.ran")));
    Start();
    Click(ID_LAUNCH_BASE);
    EXPECT_EQ(View(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return ReadBytes(dir / "script.ran") == "ran\n"; }));
}

namespace
{

// A click that finds no tool to start: nothing is started, nothing is said
// and the window stays.
struct NoToolCase
{
    const char* name;
    int id;
    enum
    {
        KEEP,
        DELETE_TOOL,
        REPLACE_BY_DIRECTORY
    } change; // to ParamEditor.exe, after start-up
};

void PrintTo(const NoToolCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoToolTest : public ToolTest, public ::testing::WithParamInterface<NoToolCase>
{
};

} // namespace

TEST_P(NoToolTest, ClickDoesNothing)
{
    const NoToolCase& c = GetParam();
    PutRecordingTool("TraceSetup.exe");
    PutRecordingTool("ParamEditor.exe"); // at ID_LAUNCH_BASE + 1
    Start();
    if (c.change == NoToolCase::DELETE_TOOL)
        std::filesystem::remove(dir / "ParamEditor.exe");
    if (c.change == NoToolCase::REPLACE_BY_DIRECTORY)
    {
        std::filesystem::remove(dir / "ParamEditor.exe");
        std::filesystem::create_directory(dir / "ParamEditor.exe");
    }
    // An identifier without a button gets one, so that its click travels
    // the way every click does.
    if (!View()->FindWindow(c.id))
        new wxButton(View()->GetChildren().front(), c.id, "stray");

    Click(c.id);
    RunFor(std::chrono::milliseconds(300));
    EXPECT_NE(View(), nullptr);
    EXPECT_FALSE(Ran("TraceSetup.exe"));
    EXPECT_FALSE(Ran("ParamEditor.exe"));
    EXPECT_TRUE(TakeLogMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoToolTest,
    ::testing::Values(NoToolCase{"ToolDeletedAfterStartUp", ID_LAUNCH_BASE + 1, NoToolCase::DELETE_TOOL},
                      NoToolCase{"ToolReplacedByADirectory", ID_LAUNCH_BASE + 1, NoToolCase::REPLACE_BY_DIRECTORY},
                      NoToolCase{"OnePastTheLastTool", ID_LAUNCH_BASE + 2, NoToolCase::KEEP},
                      NoToolCase{"BelowTheButtons", 999, NoToolCase::KEEP},
                      NoToolCase{"TheOkIdentifier", wxID_OK, NoToolCase::KEEP}),
    [](const ::testing::TestParamInfo<NoToolCase>& info) { return std::string(info.param.name); });
