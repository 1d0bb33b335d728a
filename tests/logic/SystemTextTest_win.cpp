// The strings of pref.set on Windows: the system's ANSI code page, as the
// suite's other programs write them, with every byte coming back unchanged.

#include "SystemTextChecks.h"

#include <string>

#include <gtest/gtest.h>
#include <windows.h>

using namespace std::string_literals;

TEST(SystemTextWindows, CodePageTextAndEveryOtherByte)
{
    // The ANSI code page is read at run time. The table assumes 1252 (euro at 0x80, 0x81
    // unassigned), so other systems skip the test rather than fail it.
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the table is written for code page 1252, this system uses " << ::GetACP();
    const struct
    {
        const char* why;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"letters of the code page", "Gr\xFC\xDF" "e", L"Gr\u00FC\u00DF" L"e"},
        {"the euro sign stands at 0x80 there", "\x80 5", L"\u20AC 5"},
        {"0x81 is no character of the code page: kept as a byte", "a\x81z", L"a" + B(0x81) + L"z"},
        {"a NUL is kept too", "a\0b"s, L"a" + B(0x00) + L"b"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        const wxString text = TextFromBytes(c.bytes);
        EXPECT_EQ(text.ToStdWstring(), c.text);
        // This checks the round trip directly: the decoded text must encode back to the original
        // bytes.
        EXPECT_EQ(Hex(BytesFromText(text)), Hex(c.bytes));
    }
}

TEST(SystemTextWindows, TextOutsideTheCodePageBecomesAQuestionMark)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the table is written for code page 1252, this system uses " << ::GetACP();
    // Omega has no byte in code page 1252 and becomes '?', while u-umlaut maps to 0xFC. A blank
    // separates them, giving "? \xFC".
    EXPECT_EQ(BytesFromText(wxString(L"\u03A9 \u00FC")), "? \xFC");
}

TEST(SystemTextWindows, PathsAreTheSystemsWideStrings)
{
    const std::filesystem::path path = std::filesystem::path(L"C:\\Gr\u00FC\u00DF" L"e 100%\\\u03A9.set");
    // Windows paths are natively wide, so the text must equal path.native() with no conversion.
    EXPECT_EQ(TextFromPath(path).ToStdWstring(), path.native());
    EXPECT_EQ(PathFromText(TextFromPath(path)), path);
}
