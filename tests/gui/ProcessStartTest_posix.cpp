// Starting a child: every argument, its program's path included, reaches it
// as exactly the bytes the launcher holds, whether or not they are text.

#include "GuiTest.h"

#include "common/ProcessStart.h"
#include "common/SystemText.h"

#include <filesystem>

#include <wx/process.h>

namespace
{

// Notes the child's end and its exit code.
class Ending : public wxProcess
{
public:
    void OnTerminate(int, int status) override
    {
        ended = true;
        exitCode = status;
    }
    bool ended = false;
    int exitCode = -1;
};

} // namespace

TEST(ProcessStart, BytesReachTheChildUnchanged)
{
    TempDir dir;
    // A folder whose name is no UTF-8, with a blank and a quote in it.
    const std::string folder = dir / "bin \xE9\xFF \"q\"";
    std::filesystem::create_directory(folder);
    const std::string program = folder + "/tool\xFE";
    const std::string record = dir / "record";
    WriteScript(program, "printf '%s\\n' \"$#\" \"$0\" \"$@\" > " + ShellQuote(record) + "\nexit 3");

    const std::vector<std::string> values{"", "host\xFE\x82\x80\x80\x80\x80\x80tail", "\xF4\x90\x80\x80",
                                          "a b \"c\" 100%", "Gr\xC3\xBC\xC3\x9F" "e"};
    std::vector<wxString> args{TextFromPath(program)};
    for (const std::string& value : values)
        args.push_back(TextFromBytes(value));

    Ending* ending = new Ending;
    ASSERT_NE(StartProcess(args, ending), 0);
    ASSERT_TRUE(RunUntil([&] { return ending->ended; }));
    EXPECT_EQ(ending->exitCode, 3);
    delete ending;

    std::string expected = std::to_string(values.size()) + "\n" + program + "\n";
    for (const std::string& value : values)
        expected += value + "\n";
    EXPECT_TRUE(SameBytes(ReadBytes(record), expected));
}
