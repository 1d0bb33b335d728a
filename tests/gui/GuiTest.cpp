/*
 * Implements the window tests' harness: dialog expectations that check a box and answer it,
 * event-loop pumping with a deadline, and the LauncherTest steps. View, Click and VersionLabel
 * need a main window, so Start must come first. TearDown undoes Start only when it ran.
 */
#include "GuiTest.h"

#include "app/ExecutableDir.h"
#include "common/SystemText.h"

#include <thread>

#include <wx/button.h>
#include <wx/stattext.h>

ExpectDialog<wxMessageDialog> ExpectBox(const wxString& message, const wxString& caption, long style, int answer)
{
    // The lambda captures by value because it runs later, when the dialog is shown inside
    // wxTEST_DIALOG.
    return ExpectDialog<wxMessageDialog>([=](wxMessageDialog* box) {
        EXPECT_EQ(box->GetMessage().utf8_string(), message.utf8_string());
        EXPECT_EQ(box->GetCaption().utf8_string(), caption.utf8_string());
        EXPECT_EQ(box->GetMessageDialogStyle(), style) << "box \"" << box->GetMessage().utf8_string() << "\"";
        return answer;
    });
}

ExpectDialog<wxPasswordEntryDialog> ExpectPasswordBox(const wxString& password, int answer)
{
    return ExpectDialog<wxPasswordEntryDialog>([=](wxPasswordEntryDialog* box) {
        EXPECT_EQ(box->GetTitle().utf8_string(), "Enter password");
        box->SetValue(password);
        return answer;
    });
}

bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        // done() is checked before the deadline, so a condition that already holds returns true
        // even with a zero timeout.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->Yield(true);
        // ProcessIdle runs idle handling, where wx destroys windows scheduled with Destroy, so
        // TearDown's wait for an empty window list can end.
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void RunFor(std::chrono::milliseconds time)
{
    RunUntil([] { return false; }, time);
}

void LauncherTest::Start(const std::vector<std::string>& args)
{
    SetExecutableDirForTesting(folder);
    std::vector<std::string> words{"toolhub"};
    words.insert(words.end(), args.begin(), args.end());
    // On POSIX arguments come as bytes; Windows hands the program wide text.
    std::vector<char*> argv;
    std::vector<std::wstring> wideWords;
    std::vector<wchar_t*> wideArgv;
    // argv points into words and wideArgv into wideWords. Pointers into wideWords are taken only
    // after it is full, because growing it could move its strings.
    for (std::string& word : words)
    {
        argv.push_back(word.data());
        wideWords.push_back(wxString::FromUTF8(word).ToStdWstring());
    }
    for (std::wstring& word : wideWords)
        wideArgv.push_back(word.data());
    App().argc = static_cast<int>(argv.size());
    if (OnPosix())
        App().argv.Init(App().argc, argv.data());
    else
        App().argv.Init(App().argc, wideArgv.data());
    m_started = true;
    ASSERT_TRUE(App().OnInit());
}

void LauncherTest::TearDown()
{
    if (!m_started)
        return;
    m_started = false; // a test that starts the launcher again stops it first
    if (MainView* view = View())
        view->Destroy();
    // Waits up to five seconds for Destroy to take effect; OnExit runs afterwards even if windows
    // remain.
    RunUntil([] { return wxTopLevelWindows.empty(); }, std::chrono::seconds(5));
    App().OnExit();
    SetExecutableDirForTesting({});
    TakeLogMessages();
}

MainView* LauncherTest::View() const
{
    // A view being deleted or queued for destruction is skipped, so View returns null as soon as
    // TearDown calls Destroy.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* view = dynamic_cast<MainView*>(window); view && !view->IsBeingDeleted() &&
                                                           !wxTheApp->IsScheduledForDestruction(view))
            return view;
    return nullptr;
}

void LauncherTest::Click(int id)
{
    auto* button = dynamic_cast<wxButton*>(View()->FindWindow(id));
    ASSERT_NE(button, nullptr) << "no button " << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

wxString LauncherTest::VersionLabel() const
{
    // Looks only at the children of the view's first child and matches the label by its prefix; an
    // empty string means no such label was found.
    for (wxWindow* child : View()->GetChildren().front()->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel().StartsWith("Current Version"))
            return label->GetLabel();
    return wxString();
}

void LauncherTest::PutTool(const std::string& exeName, const std::string& script)
{
    PutStandIn(dir.Path(), exeName, script);
}
