#pragma once

// The stand-in program as varsfetch.exe, and the boxes that the end of an
// update shows.

#include "GuiTest.h"
#include "app/Identifiers.h"

#include <string>
#include <vector>

// Puts the stand-in into `dir` as varsfetch.exe: it records its arguments
// and then follows `script` (an exit with the code under test, say).
inline void PutUpdater(const TempDir& dir, const std::string& script = "")
{
    PutStandIn(dir.Path(), "varsfetch.exe", script);
}

// The argument vector the updater received, its own path first; empty when
// no updater has run. More than one run is a failure.
inline std::vector<std::string> UpdaterArguments(const TempDir& dir)
{
    const std::vector<StandInRun> runs = StandInRuns(dir.Path(), "varsfetch.exe");
    EXPECT_LE(runs.size(), 1u) << "the updater ran " << runs.size() << " times";
    return runs.empty() ? std::vector<std::string>() : runs.back().args;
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
