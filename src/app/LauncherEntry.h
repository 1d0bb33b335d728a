#pragma once

#include <wx/string.h>

// One installed suite tool, a node of the Controller's list.
struct LauncherEntry
{
    wxString name;        // shown in its button's "Start %s"
    wxString description; // its button's tool tip
    wxString exeName;     // its executable, in the executable directory
    LauncherEntry* next = nullptr;
};

// The suite's tools whose executable is a file in the executable directory,
// in table order, with every text translated. Null when none is installed.
LauncherEntry* BuildInstalledTools();

// Frees the list from its head to its tail.
void FreeLauncherEntries(LauncherEntry* head);

// The node at `position` counted from 0, or null beyond the end.
LauncherEntry* LauncherEntryAt(LauncherEntry* head, int position);
