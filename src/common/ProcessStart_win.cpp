#include "ProcessStart.h"

#include "WindowsCommandLine.h"

#include <wx/utils.h>

// wx's vector form of wxExecute quotes too little (a backslash before a
// quote is not doubled) and its byte form goes through the ANSI code page.
// Its string form hands the command line to CreateProcess as it is.
long StartProcess(const std::vector<wxString>& args, wxProcess* process)
{
    return wxExecute(WindowsCommandLine(args), wxEXEC_ASYNC, process);
}
