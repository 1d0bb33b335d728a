#pragma once

// A shell script standing in for varsfetch.exe, and the boxes that the end of
// an update shows.

#include "GuiTest.h"
#include "app/Identifiers.h"

#include <sstream>
#include <string>
#include <vector>

// Writes varsfetch.exe into `dir`: it records its arguments and then runs
// `then` (an exit with the code under test, say). The record holds the
// argument count, then $0 and each argument on a line of its own, so empty
// arguments and blanks show.
inline void PutUpdater(const TempDir& dir, const std::string& then = "exit 0")
{
    WriteScript(dir / "varsfetch.exe",
                "printf '%s\\n' \"$#\" \"$0\" \"$@\" > " + ShellQuote(dir / "updater.args") + "\n" + then);
}

// The recorded argument vector of the updater, its own path first; empty
// when no updater has run.
inline std::vector<std::string> UpdaterArguments(const TempDir& dir)
{
    std::istringstream record(ReadBytes(dir / "updater.args"));
    std::string count;
    if (!std::getline(record, count))
        return {};
    std::vector<std::string> args;
    for (std::string line; std::getline(record, line);)
        args.push_back(line);
    EXPECT_EQ(std::to_string(args.size() - 1), count) << "an argument held a line feed";
    return args;
}

// wxMessageBox adds the information icon to a box that names none.
inline ExpectDialog<wxMessageDialog> ExpectConnectionErrorBox()
{
    return ExpectBox("An error occured while fetching a new database file. Are you sure you are connected to the "
                     "internet?",
                     "Connection error", wxOK | wxCENTRE | wxICON_INFORMATION, wxID_OK);
}

inline ExpectDialog<wxMessageDialog> ExpectUpToDateBox()
{
    return ExpectBox("No database updates available.", "Database up to date", wxOK | wxCENTRE | wxICON_INFORMATION,
                     wxID_OK);
}

inline ExpectDialog<wxMessageDialog> ExpectInstalledBox()
{
    return ExpectBox("The database file was installed successfully", "Install Database", wxOK | wxICON_INFORMATION,
                     wxID_OK);
}
