#include "LauncherEntry.h"

#include "ExecutableDir.h"
#include "common/NativeFile.h"

#include <wx/intl.h>

namespace
{

struct ToolRow
{
    const char* name;
    const char* description;
    const char* exeName;
};

// A catalog may rename a tool, and even make it stand for an executable of
// another name, so all three texts are translated.
const ToolRow SUITE_TOOLS[] = {
    {wxTRANSLATE("TraceSetup"), wxTRANSLATE("Set up your heat pump to start logging information"),
     wxTRANSLATE("TraceSetup.exe")},
    {wxTRANSLATE("TraceBrowse"), wxTRANSLATE("View the log files from your heat pump"),
     wxTRANSLATE("TraceBrowse.exe")},
    {wxTRANSLATE("ParamEditor"), wxTRANSLATE("Create new and update existing heat pump settings"),
     wxTRANSLATE("ParamEditor.exe")},
    {wxTRANSLATE("FieldLink"), wxTRANSLATE("Set up your TORVAL12"), wxTRANSLATE("FieldLink.exe")},
};

} // namespace

LauncherEntry* BuildInstalledTools()
{
    LauncherEntry* head = nullptr;
    LauncherEntry** tail = &head;
    for (const ToolRow& row : SUITE_TOOLS)
    {
        auto* entry = new LauncherEntry{wxGetTranslation(row.name), wxGetTranslation(row.description),
                                        wxGetTranslation(row.exeName)};
        // A folder, pipe or device of that name is no tool.
        if (!IsRegularFile(ExecutablePath(entry->exeName)))
        {
            delete entry;
            continue;
        }
        *tail = entry;
        tail = &entry->next;
    }
    return head;
}

void FreeLauncherEntries(LauncherEntry* head)
{
    while (head)
    {
        LauncherEntry* next = head->next;
        delete head;
        head = next;
    }
}

LauncherEntry* LauncherEntryAt(LauncherEntry* head, int position)
{
    if (position < 0)
        return nullptr;
    for (; head && position > 0; --position)
        head = head->next;
    return head;
}
