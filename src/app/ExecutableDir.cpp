#include "ExecutableDir.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace
{
wxString& TestingDir()
{
    static wxString dir;
    return dir;
}
} // namespace

wxString ExecutableDir()
{
    if (!TestingDir().empty())
        return TestingDir();
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

wxString ExecutablePath(const wxString& name)
{
    return ExecutableDir() + wxFileName::GetPathSeparator() + name;
}

void SetExecutableDirForTesting(const wxString& dir)
{
    TestingDir() = dir;
}
