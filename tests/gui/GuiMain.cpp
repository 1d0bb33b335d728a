// The window tests' main: a Controller is the application, set up without
// running its main loop; each test starts and stops the launcher itself.

#include "GuiTest.h"

#include <cstdio>
#include <mutex>

#include <wx/log.h>
#include <wx/modalhook.h>

int g_activeDialogHooks = 0;

namespace
{

std::vector<std::string> logMessages;

class CapturingLog : public wxLog
{
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override
    {
        logMessages.push_back(message.utf8_string());
        std::fprintf(stderr, "log: %s\n", message.utf8_str().data());
    }
};

// A dialog shown outside wxTEST_DIALOG would wait for a user that never
// comes: fail the test and cancel the dialog.
class UnexpectedDialogGuard : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (g_activeDialogHooks > 0)
            return wxID_NONE;
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assert in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

} // namespace

std::vector<std::string> TakeLogMessages()
{
    std::vector<std::string> taken;
    taken.swap(logMessages);
    return taken;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new Controller);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new CapturingLog);
    UnexpectedDialogGuard guard;
    guard.Register();
    const int result = RUN_ALL_TESTS();
    guard.Unregister();
    wxEntryCleanup();
    return result;
}
