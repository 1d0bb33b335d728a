#include "ProcessStart.h"

#include "SystemText.h"

#include <string>

#include <wx/utils.h>

// wx passes the vector to execvp as it is, so the bytes of the system text
// (a file name or pref.set value that is no UTF-8) reach the child unchanged.
long StartProcess(const std::vector<wxString>& args, wxProcess* process)
{
    std::vector<std::string> bytes;
    bytes.reserve(args.size());
    for (const wxString& arg : args)
        bytes.push_back(BytesFromText(arg));
    std::vector<const char*> argv;
    for (const std::string& arg : bytes)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    return wxExecute(argv.data(), wxEXEC_ASYNC, process);
}
