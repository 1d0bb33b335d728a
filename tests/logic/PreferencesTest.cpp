/*
 * Tests how Preferences reads and writes pref.set, an eight-line file of numbers and strings. Read
 * cases write given bytes, or none, into a fresh TempDir, build a Preferences on that path and
 * check the eight getters through ExpectValues. A forced rewrite then shows the raw values through
 * FileOf. Write cases call setters one by one and keep a Values mirror in step, comparing the file
 * bytes after each call. The parameterized cases apply a WriteFault and expect the old file to
 * stay whole while the new value stays in memory.
 */
#include "app/Preferences.h"
#include "support/TestSupport.h"

#include <climits>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace
{

// The eight values of pref.set, in file order.
struct Values
{
    // The getters expose b and c only as booleans (b == 1, c == 78), so other numbers in them show
    // only in the rewritten file.
    int a, b, c;
    std::string server;
    int port, logon;
    std::string user, password;
};

// DEFAULTS is expected when there is no pref.set, EMPTY when a file exists but gives no values, so
// the tests can tell absence from emptiness.
const Values DEFAULTS{1, 1, 0, "", 8080, 0, "", ""};
const Values EMPTY{0, 0, 0, "", 0, 0, "", ""};

// The bytes the launcher writes for these values.
std::string FileOf(const Values& v)
{
    // Every value, the last included, ends in CR LF; DEFAULTS gives
    // "1\r\n1\r\n0\r\n\r\n8080\r\n0\r\n\r\n\r\n".
    std::string text;
    for (const std::string& line :
         {std::to_string(v.a), std::to_string(v.b), std::to_string(v.c), v.server, std::to_string(v.port),
          std::to_string(v.logon), v.user, v.password})
        text += line + "\r\n";
    return text;
}

void ExpectValues(const Preferences& prefs, const Values& v)
{
    EXPECT_EQ(prefs.GetValueA(), v.a);
    // A case with b 2 passes here just as one with b 0 would; only the file check in the read test
    // tells them apart.
    EXPECT_EQ(prefs.IsValueB(), v.b == 1);
    EXPECT_EQ(prefs.IsValueC78(), v.c == 78);
    EXPECT_EQ(std::string(prefs.GetServer()), v.server);
    EXPECT_EQ(prefs.GetPort(), v.port);
    EXPECT_EQ(prefs.GetLogonType(), v.logon);
    EXPECT_EQ(std::string(prefs.GetUser()), v.user);
    EXPECT_EQ(std::string(prefs.GetPassword()), v.password);
}

// Several cases build their input by slicing or extending EIGHT, so it must stay in step with
// EIGHT_VALUES.
const std::string EIGHT = "5\r\n0\r\n78\r\nproxy.example\r\n3128\r\n2\r\nalice\r\nsecret\r\n";
const Values EIGHT_VALUES{5, 0, 78, "proxy.example", 3128, 2, "alice", "secret"};

} // namespace

TEST(PreferencesRead, FileBytesGiveTheEightValues)
{
    // Both long lines must come back whole, since ExpectValues compares the full strings.
    const std::string x250(250, 'x'), y100(100, 'y');
    // The number cases expect atoi-style reading that saturates: leading blanks and one sign are
    // taken, and reading stops at the first non-digit. Out-of-range values clamp instead of
    // wrapping, so 4294967376, which would wrap to 80 in 32 bits, is expected as INT_MAX. A 0x1A
    // byte ends the whole input, so later lines fall back to 0 and empty. A NUL ends only its own
    // value, and the lines after it are still read.
    const struct
    {
        const char* name;
        std::optional<std::string> file; // none: no pref.set
        Values expected;
    } cases[] = {
        {"no file: the defaults", std::nullopt, DEFAULTS},
        {"empty file: 0 and empty, not the defaults", "", EMPTY},
        {"four lines", "3\r\n1\r\n0\r\nproxy\r\n", {3, 1, 0, "proxy", 0, 0, "", ""}},
        {"eight lines, CR LF", EIGHT, EIGHT_VALUES},
        {"eight lines, bare LF", "5\n0\n78\nproxy.example\n3128\n2\nalice\nsecret\n", EIGHT_VALUES},
        {"last line without LF", EIGHT.substr(0, EIGHT.size() - 2), EIGHT_VALUES},
        {"fifth line without LF is the last", "5\r\n0\r\n78\r\nproxy.example\r\n3128",
         {5, 0, 78, "proxy.example", 3128, 0, "", ""}},
        {"lines after the eighth are ignored", EIGHT + "extra\r\n9\r\n", EIGHT_VALUES},
        {"only a CR before LF is dropped", "1\r\n1\r\n0\r\na\rb\r\r\n8080\r\n0\r\n\rx\r\npw\r",
         {1, 1, 0, "a\rb\r", 8080, 0, "\rx", "pw\r"}},
        {"0x1A ends the input", "1\r\n1\r\n0\r\npro\x1Axy\r\n3128\r\n2\r\nalice\r\nsecret\r\n",
         {1, 1, 0, "pro", 0, 0, "", ""}},
        {"0xFF is data", "1\r\n1\r\n0\r\na\xFF" "b\r\n3128\r\n2\r\n\xFF\r\nsecret\r\n",
         {1, 1, 0, "a\xFF" "b", 3128, 2, "\xFF", "secret"}},
        {"a NUL ends the value, the rest of its line is dropped",
         "1\r\n1\r\n0\r\npro\0xy\r\n3128\r\n2\r\n\0user\r\nsec\0\r\n"s, {1, 1, 0, "pro", 3128, 2, "", "sec"}},
        {"a line of 250 and one of exactly 100 bytes", "1\r\n1\r\n0\r\n" + x250 + "\r\n1\r\n2\r\n" + y100 + "\r\n",
         {1, 1, 0, x250, 1, 2, y100, ""}},
        {"numbers as atoi reads them", "abc\r\n80x\r\n  12\r\n12\r\n-1\r\n+5\r\n", {0, 80, 12, "12", -1, 5, "", ""}},
        {"more numbers", "- 5\r\n\t7\r\n0078\r\n\r\n-0\r\n+-1\r\n", {0, 7, 78, "", 0, 0, "", ""}},
        {"numbers beyond 32 bits clamp",
         "2147483648\r\n-2147483649\r\n99999999999999999999\r\n\r\n2147483647\r\n-2147483648\r\n",
         {INT_MAX, INT_MIN, INT_MAX, "", INT_MAX, INT_MIN, "", ""}},
        {"numbers beyond 64 bits clamp, not wrap",
         "18446744073709551615\r\n-18446744073709551617\r\n00000000000000000000000078\r\n\r\n4294967376\r\n-4294967297\r\n",
         {INT_MAX, INT_MIN, 78, "", INT_MAX, INT_MIN, "", ""}},
        {"flag 2 is no yes, 78 is, logon type 7 is kept", "1\r\n2\r\n78\r\n\r\n8080\r\n7\r\n\r\n\r\n",
         {1, 2, 78, "", 8080, 7, "", ""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so no file from one case is seen by the next.
        TempDir dir;
        const std::filesystem::path path = dir / "pref.set";
        if (c.file)
            WriteBytes(path, *c.file);
        Preferences prefs(path);
        ExpectValues(prefs, c.expected);
        EXPECT_EQ(FileExists(path), c.file.has_value()); // reading creates nothing
        // Rewriting a value unchanged writes all eight as they were read
        // (the only view of the raw flag values).
        prefs.SetValueA(prefs.GetValueA());
        // FileOf always uses CR LF, so this also checks that bare LF, missing final LF and lines
        // beyond the eighth are normalized on the rewrite.
        EXPECT_EQ(ReadBytes(path), FileOf(c.expected));
    }
}

TEST(PreferencesRead, FolderInPlaceOfTheFileGivesTheDefaults)
{
    // Linux opens a folder for reading (only the reads fail), Windows does
    // not: either way it is no pref.set.
    TempDir dir;
    const std::filesystem::path path = dir / "pref.set";
    // A folder at the path must give DEFAULTS, not EMPTY.
    std::filesystem::create_directory(path);
    ExpectValues(Preferences(path), DEFAULTS);
}

TEST(PreferencesWrite, EverySetterRewritesAllEightLinesWithCrLf)
{
    TempDir dir;
    const std::filesystem::path path = dir / "pref.set";
    // Bare LF and a ninth line, so the very first setter must already write CR LF and drop the
    // extra line.
    WriteBytes(path, "1\n2\n78\nold\n1\n0\nu\np\nextra\n");
    Preferences prefs(path);
    // v mirrors the expected state; each step's expect lambda updates it after set has run.
    Values v{1, 2, 78, "old", 1, 0, "u", "p"};
    const struct
    {
        const char* name;
        std::function<void()> set;
        std::function<void()> expect;
    } steps[] = {
        {"SetValueA -5", [&] { prefs.SetValueA(-5); }, [&] { v.a = -5; }},
        {"SetValueB false", [&] { prefs.SetValueB(false); }, [&] { v.b = 0; }},
        {"SetValueB true", [&] { prefs.SetValueB(true); }, [&] { v.b = 1; }},
        {"SetServer", [&] { prefs.SetServer("proxy 100%"); }, [&] { v.server = "proxy 100%"; }},
        {"SetPort -1", [&] { prefs.SetPort(-1); }, [&] { v.port = -1; }},
        {"SetPort INT_MIN", [&] { prefs.SetPort(INT_MIN); }, [&] { v.port = INT_MIN; }},
        {"SetLogonType 7", [&] { prefs.SetLogonType(7); }, [&] { v.logon = 7; }},
        {"SetUser", [&] { prefs.SetUser("DOMAIN\\bob"); }, [&] { v.user = "DOMAIN\\bob"; }},
        {"SetPassword", [&] { prefs.SetPassword("p\xFFw\r"); }, [&] { v.password = "p\xFFw\r"; }},
        {"SetPassword empty", [&] { prefs.SetPassword(""); }, [&] { v.password = ""; }},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.set();
        step.expect();
        ExpectValues(prefs, v);
        EXPECT_EQ(ReadBytes(path), FileOf(v));
    }
    // The end state: the port is written with its sign as -2147483648, and the empty password
    // leaves an empty, still terminated last line.
    EXPECT_EQ(ReadBytes(path), "-5\r\n1\r\n78\r\nproxy 100%\r\n-2147483648\r\n7\r\nDOMAIN\\bob\r\n\r\n");
}

TEST(PreferencesWrite, FreshInstanceReadsWhatWasWritten)
{
    TempDir dir;
    const std::filesystem::path path = dir / "pref.set";
    {
        Preferences prefs(path);
        prefs.SetValueA(INT_MAX);
        prefs.SetValueB(false);
        prefs.SetServer("a\rb \xFF%s");
        prefs.SetPort(INT_MIN);
        prefs.SetLogonType(-3);
        prefs.SetUser(" spaced ");
        // Written as "pw\r\r\n"; reading drops only the CR right before LF, so "pw\r" comes back,
        // while the CR inside "a\rb" is kept as it is.
        prefs.SetPassword("pw\r");
    }
    // The writer is destroyed before this read, so only the file carries the values over.
    Preferences fresh(path);
    ExpectValues(fresh, {INT_MAX, 0, 0, "a\rb \xFF%s", INT_MIN, -3, " spaced ", "pw\r"});
}

TEST(PreferencesWrite, NullStringSetterWritesNothing)
{
    TempDir dir;
    const std::filesystem::path path = dir / "pref.set";
    const std::string bare = "5\n0\n78\nproxy.example\n3128\n2\nalice\nsecret\n"; // a rewrite would add CRs
    WriteBytes(path, bare);
    Preferences prefs(path);
    // A null pointer must be a no-op: neither the value in memory nor the file changes.
    prefs.SetServer(nullptr);
    prefs.SetUser(nullptr);
    prefs.SetPassword(nullptr);
    ExpectValues(prefs, EIGHT_VALUES);
    EXPECT_EQ(ReadBytes(path), bare);

    TempDir empty;
    Preferences none(empty / "pref.set");
    // With no file at all, a null setter creates none either.
    none.SetServer(nullptr);
    EXPECT_EQ(FolderListing(empty.Path()), std::set<std::string>{});
}

TEST(PreferencesWrite, LineFeedOrCtrlZEndsASetterValue)
{
    // Either would end the value early on the next start and lose the lines
    // after it.
    TempDir dir;
    const std::filesystem::path path = dir / "pref.set";
    Preferences prefs(path);
    // Each value is cut at its first LF, so "proxy\n9\n9" becomes "proxy". In the user value the
    // CR before the LF is kept and later written as CR CR LF.
    prefs.SetServer("proxy\n9\n9");
    prefs.SetUser("bob\r\nmallory");
    prefs.SetPassword("\nsecret");
    ExpectValues(prefs, {1, 1, 0, "proxy", 8080, 0, "bob\r", ""});
    EXPECT_EQ(ReadBytes(path), "1\r\n1\r\n0\r\nproxy\r\n8080\r\n0\r\nbob\r\r\n\r\n");
    // Reading "bob\r\r\n" drops one CR only, so a fresh instance gets the same user as the one in
    // memory.
    ExpectValues(Preferences(path), {1, 1, 0, "proxy", 8080, 0, "bob\r", ""});

    // 0x1A cuts the value to "pro"; the SetPort call that follows rewrites the file, which then
    // shows both changes.
    prefs.SetServer("pro\x1Axy");
    prefs.SetPort(3128);
    EXPECT_EQ(ReadBytes(path), "1\r\n1\r\n0\r\npro\r\n3128\r\n0\r\nbob\r\r\n\r\n");
    ExpectValues(Preferences(path), {1, 1, 0, "pro", 3128, 0, "bob\r", ""});
}

TEST(PreferencesWrite, UnreachableFileKeepsTheValueInMemory)
{
    TempDir dir;
    WriteBytes(dir / "file", "plain");
    Preferences prefs(dir / "file/pref.set"); // no folder there
    prefs.SetPort(3128);
    prefs.SetServer("proxy");
    EXPECT_EQ(prefs.GetPort(), 3128);
    EXPECT_EQ(std::string(prefs.GetServer()), "proxy");
    // The setters failed to save silently and kept their values; Save reports the failure, and
    // nothing new appears beside "file".
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(ReadBytes(dir / "file"), "plain");
    EXPECT_EQ(FolderListing(dir.Path()), std::set<std::string>{"file"});
}

class PreferencesFailedWriteTest : public ::testing::TestWithParam<WriteFault>
{
};

TEST_P(PreferencesFailedWriteTest, KeepsTheOldFileWholeAndTheValueInMemory)
{
    // A size limit stops the save midway; a file held open or read-only
    // refuses it at the start.
    if (const char* why = MissingFault(GetParam()))
        GTEST_SKIP() << why;
    TempDir dir;
    const std::filesystem::path path = dir / "pref.set";
    Preferences(path).SetServer("old.proxy");
    const std::string old = ReadBytes(path);
    const std::string longServer(100000, 's'); // the new file is larger than the limit

    {
        Preferences prefs(path);
        // Declared after prefs, so it is released before prefs is destroyed and before the old
        // file is checked; prefs has already read old.proxy.
        const ScopedWriteFault fault(GetParam(), path);
        ASSERT_TRUE(fault.Ok());
        prefs.SetServer(longServer.c_str());
        EXPECT_EQ(prefs.GetServer(), longServer) << "the value was not kept in memory";
        EXPECT_FALSE(prefs.Save());
    }
    EXPECT_EQ(ReadBytes(path), old);
    // A failed save leaves no extra file in the folder.
    EXPECT_EQ(FolderListing(dir.Path()), std::set<std::string>{"pref.set"});

    // Without the fault the same save goes through: the fault was the cause.
    Preferences(path).SetServer(longServer.c_str());
    EXPECT_EQ(std::string(Preferences(path).GetServer()), longServer);
}

// One instance per fault, named by FaultName.
INSTANTIATE_TEST_SUITE_P(PreferencesWrite, PreferencesFailedWriteTest,
                         ::testing::Values(WriteFault::SizeLimit, WriteFault::HeldOpen, WriteFault::ReadOnly),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return FaultName(info.param); });
