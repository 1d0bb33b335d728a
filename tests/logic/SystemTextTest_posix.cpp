// pref.set and file names on POSIX: UTF-8 decoded strictly, every other
// byte kept as a character of its own.

#include "SystemTextChecks.h"

#include <filesystem>
#include <string>

using namespace std::string_literals;

// Each case decodes its bytes and compares the result with the expected wide text. ExpectRoundTrip
// is then given the original bytes. Malformed, overlong, surrogate, out-of-range and noncharacter
// sequences are expected byte by byte, each through B. U+10FFFD decodes but U+10FFFF does not.
TEST(SystemText, Utf8DecodedStrictlyAndEveryOtherByteKept)
{
    // The cases include an input that is already one of the characters used for a single byte. It
    // is itself split into bytes, so decoded text never confuses it with a real byte. Its
    // neighbours U+F6FF and U+F800 decode as themselves.
    const struct
    {
        const char* why;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"nothing", "", L""},
        {"ASCII with blanks and percent signs", " proxy 100%s ", L" proxy 100%s "},
        {"two-byte characters", "Gr\xC3\xBC\xC3\x9F" "e", L"Gr\u00FC\u00DF" L"e"},
        {"a four-byte character", "\xF0\x9F\x98\x80", L"\U0001F600"},
        {"the highest character", "\xF4\x8F\xBF\xBD", L"\U0010FFFD"},
        {"a Latin-1 byte", "proxy\xE9", L"proxy" + B(0xE9)},
        {"FE and six continuation bytes, once read as a six-byte form", "\xFE" + std::string(6, '\x8F'),
         B(0xFE) + B(0x8F) + B(0x8F) + B(0x8F) + B(0x8F) + B(0x8F) + B(0x8F)},
        {"an old six-byte form between text, once read as nothing", "host\xFE\x82\x80\x80\x80\x80\x80tail",
         L"host" + B(0xFE) + B(0x82) + B(0x80) + B(0x80) + B(0x80) + B(0x80) + B(0x80) + L"tail"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", B(0xF4) + B(0x90) + B(0x80) + B(0x80)},
        {"an old five-byte form", "\xF8\x88\x80\x80\x80", B(0xF8) + B(0x88) + B(0x80) + B(0x80) + B(0x80)},
        {"an old six-byte form", "\xFC\x84\x80\x80\x80\x80",
         B(0xFC) + B(0x84) + B(0x80) + B(0x80) + B(0x80) + B(0x80)},
        {"an overlong slash", "\xC0\xAF", B(0xC0) + B(0xAF)},
        {"an overlong three-byte form", "\xE0\x80\xAF", B(0xE0) + B(0x80) + B(0xAF)},
        {"an encoded surrogate", "\xED\xA0\x80", B(0xED) + B(0xA0) + B(0x80)},
        {"noncharacter U+FFFE", "\xEF\xBF\xBE", B(0xEF) + B(0xBF) + B(0xBE)},
        {"noncharacter U+FDD0", "\xEF\xB7\x90", B(0xEF) + B(0xB7) + B(0x90)},
        {"noncharacter U+10FFFF", "\xF4\x8F\xBF\xBF", B(0xF4) + B(0x8F) + B(0xBF) + B(0xBF)},
        {"a NUL would end the text", "a\0b"s, L"a" + B(0x00) + L"b"},
        {"a sequence cut short at the end", "x\xE2\x82", L"x" + B(0xE2) + B(0x82)},
        {"a sequence cut short by text", "\xE2\x82x", B(0xE2) + B(0x82) + L"x"},
        {"a lone continuation byte", "\x80", B(0x80)},
        {"a character that stands for a byte, as text in the input", "\xEF\x9F\xA9",
         B(0xEF) + B(0x9F) + B(0xA9)},
        {"the first of them", "\xEF\x9C\x80", B(0xEF) + B(0x9C) + B(0x80)},
        {"just below them, text of its own", "\xEF\x9B\xBF", L"\uF6FF"},
        {"just above them, text of its own", "\xEF\xA0\x80", L"\uF800"},
    };
    for (const auto& c : cases)
    {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.why);
        const wxString text = TextFromBytes(c.bytes);
        EXPECT_EQ(text.ToStdWstring(), c.text);
        // Runs for every case, the invalid inputs included.
        ExpectRoundTrip(c.bytes);
    }
}

// Encoding goes the other way. Ordinary text becomes UTF-8, and each byte character becomes its
// byte again, including 0xFF and NUL.
TEST(SystemText, TextBecomesBytes)
{
    const struct
    {
        const char* why;
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {"typed text is UTF-8", L"Gr\u00FC\u00DF" L"e \U0001F600", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"},
        {"a character standing for a byte is that byte", L"a" + B(0xFF) + B(0x00) + L"b", "a\xFF\0b"s},
        {"a lone surrogate is no character", std::wstring(1, wchar_t(0xD800)), "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The lone surrogate D800 is expected as EF BF BD, the UTF-8 form of U+FFFD, not as a
        // surrogate's own three bytes.
        EXPECT_EQ(Hex(BytesFromText(wxString(c.text))), Hex(c.bytes));
    }
}

TEST(SystemText, PathsComeBackAsTheSameBytes)
{
    // 0xFF and 0xE9 are not valid UTF-8 alone, and "%s" shows the text is not used as a format.
    // The path must still be showable and convert back to the same path.
    const std::filesystem::path path = std::filesystem::path("dir \xFF%s") / "na\xE9me";
    const wxString text = TextFromPath(path);
    EXPECT_TRUE(Showable(text));
    EXPECT_EQ(PathFromText(text), path);
}
