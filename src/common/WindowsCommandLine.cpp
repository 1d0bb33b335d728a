#include "WindowsCommandLine.h"

namespace
{

bool NeedsQuotes(const wxString& arg)
{
    return arg.empty() || arg.find_first_of(wxS(" \t\n\v\"")) != wxString::npos;
}

void AppendQuoted(wxString& line, const wxString& arg)
{
    if (!NeedsQuotes(arg))
    {
        line += arg;
        return;
    }
    line += wxS('"');
    size_t backslashes = 0;
    for (const wxUniChar ch : arg)
    {
        if (ch == wxS('\\'))
        {
            ++backslashes;
            continue;
        }
        if (ch == wxS('"'))
            // Each backslash before a quote escaped, then the quote.
            line.append(2 * backslashes + 1, wxS('\\'));
        else
            line.append(backslashes, wxS('\\'));
        backslashes = 0;
        line += ch;
    }
    // Backslashes before the closing quote would escape it.
    line.append(2 * backslashes, wxS('\\'));
    line += wxS('"');
}

} // namespace

wxString WindowsCommandLine(const std::vector<wxString>& args)
{
    wxString line;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (i == 0)
        {
            // The program's name is read up to the next quote, backslashes
            // and all.
            line << wxS('"') << args[0] << wxS('"');
            continue;
        }
        line += wxS(' ');
        AppendQuoted(line, args[i]);
    }
    return line;
}
