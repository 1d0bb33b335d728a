// The command line that starts a child on Windows: each argument must come
// back as exactly itself when the child's C runtime splits the line.

#include "common/WindowsCommandLine.h"

#include <gtest/gtest.h>

namespace
{

// Splits a command line as the C runtime's start-up code and
// CommandLineToArgvW do: the program up to the next quote or blank, then
// arguments apart by blanks and tabs, where 2n backslashes and a quote are n
// backslashes and a quote that opens or closes, 2n+1 backslashes and a quote
// are n backslashes and a quote, and other backslashes are themselves.
std::vector<wxString> SplitAsTheChildDoes(const wxString& line)
{
    std::vector<wxString> args;
    size_t i = 0;
    const size_t end = line.length();
    wxString program;
    if (i < end && line[i] == '"')
    {
        for (++i; i < end && line[i] != '"'; ++i)
            program += line[i];
        ++i;
    }
    else
        for (; i < end && line[i] != ' ' && line[i] != '\t'; ++i)
            program += line[i];
    args.push_back(program);

    while (true)
    {
        while (i < end && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= end)
            break;
        wxString arg;
        bool quoted = false;
        for (; i < end && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i)
        {
            size_t backslashes = 0;
            while (i < end && line[i] == '\\')
                ++backslashes, ++i;
            if (i < end && line[i] == '"')
            {
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1)
                    arg += '"';
                else
                    quoted = !quoted;
            }
            else
            {
                arg.append(backslashes, '\\');
                if (i >= end)
                    break;
                if (!quoted && (line[i] == ' ' || line[i] == '\t'))
                {
                    --i; // the blank ends the argument
                    continue;
                }
                arg += line[i];
            }
        }
        args.push_back(arg);
    }
    return args;
}

} // namespace

TEST(WindowsCommandLine, EachArgumentComesBackAsItIs)
{
    const wxString program = "C:\\Program Files (x86)\\VESK 100%\\varsfetch.exe";
    const struct
    {
        const char* why;
        std::vector<wxString> args; // after the program
        wxString expected;          // after the quoted program and a blank
    } cases[] = {
        {"no arguments", {}, ""},
        {"plain values stay bare", {"5", "proxy", "8080"}, " 5 proxy 8080"},
        {"an empty value is an empty argument", {"5", "", "8080"}, " 5 \"\" 8080"},
        {"blanks and tabs", {"my proxy", "a\tb"}, " \"my proxy\" \"a\tb\""},
        {"line feed and vertical tab", {"a\nb", "a\vb"}, " \"a\nb\" \"a\vb\""},
        {"percent signs are no syntax", {"100%", "%PATH%"}, " 100% %PATH%"},
        {"a quote", {"say \"hi\""}, " \"say \\\"hi\\\"\""},
        {"a bare quote alone", {"\""}, " \"\\\"\""},
        {"backslashes before no quote stay single", {"DOMAIN\\bob", "a\\\\b c"}, " DOMAIN\\bob \"a\\\\b c\""},
        {"a backslash before a quote", {"a\\\"b"}, " \"a\\\\\\\"b\""},
        {"a trailing backslash in a quoted value", {"C:\\my dir\\", "next"}, " \"C:\\my dir\\\\\" next"},
        {"a trailing backslash in a bare value", {"C:\\dir\\"}, " C:\\dir\\"},
        {"text beyond ASCII", {wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e"), wxString(L"\U0001F600 \u00E9")},
         wxString::FromUTF8(" Gr\xC3\xBC\xC3\x9F" "e") + wxString(L" \"\U0001F600 \u00E9\"")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<wxString> args{program};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const wxString line = WindowsCommandLine(args);
        EXPECT_EQ(line, "\"" + program + "\"" + c.expected);
        EXPECT_EQ(SplitAsTheChildDoes(line), args);
    }
}
