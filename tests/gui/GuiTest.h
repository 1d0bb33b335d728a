#pragma once

// The window tests' harness: a Controller is the application (made by
// GuiMain.cpp); each test starts the launcher in a temporary executable
// directory of its own, answers its dialogs through wxTEST_DIALOG and shuts
// it down again.

#include "app/Controller.h"
#include "app/MainView.h"
#include "support/TestSupport.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

// How many wxTEST_DIALOG blocks are open: a dialog shown outside one is a
// test failure (see GuiMain.cpp).
extern int g_activeDialogHooks;

// wxTEST_DIALOG's hook, reporting to GoogleTest. A dialog that no
// expectation takes is cancelled instead of shown, so it cannot block.
class GtestModalHook : public wxTestingModalHook
{
public:
    GtestModalHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func)
    {
        ++g_activeDialogHooks;
    }
    ~GtestModalHook() override { --g_activeDialogHooks; }

protected:
    int Enter(wxDialog* dialog) override
    {
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook

// Expects a dialog of type T and lets `act` read or fill it; its result is
// what ShowModal returns.
template <class T>
class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>>
{
public:
    explicit ExpectDialog(std::function<int(T*)> act) : m_act(std::move(act)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_act(dialog); }

private:
    std::function<int(T*)> m_act;
};

// A message box with exactly this text, caption and style, answered with
// `answer` (wxID_OK, wxID_YES or wxID_NO).
ExpectDialog<wxMessageDialog> ExpectBox(const wxString& message, const wxString& caption, long style, int answer);

// The update's password box, answered with `answer` after typing `password`.
ExpectDialog<wxPasswordEntryDialog> ExpectPasswordBox(const wxString& password, int answer);

// Messages that went to the library's log (wxLogError and friends) since the
// last call.
std::vector<std::string> TakeLogMessages();

// Runs the event loop until `done` answers true or `timeout` has passed.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs the event loop for the given time.
void RunFor(std::chrono::milliseconds time);

class LauncherTest : public ::testing::Test
{
protected:
    void TearDown() override;

    Controller& App() { return *static_cast<Controller*>(wxTheApp); }
    // Starts the launcher in `folder` with these command-line arguments.
    void Start(const std::vector<std::string>& args = {});
    // The main window while it is open and not closing; null otherwise.
    MainView* View() const;
    // Clicks a button of the main window as the user would: the click
    // travels from the button to the application object.
    void Click(int id);
    wxString VersionLabel() const;

    // The stand-in program as a suite tool (or the updater) in `dir`, doing
    // `script` once it has recorded its start (see StandIn.cpp).
    void PutTool(const std::string& exeName, const std::string& script = "");

    TempDir dir;
    std::filesystem::path folder = dir.Path(); // the executable directory: `dir` unless a test picks one below it

private:
    bool m_started = false;
};
