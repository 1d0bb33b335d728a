#include "Controller.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "ExecutableDir.h"
#include "Identifiers.h"
#include "LauncherEntry.h"
#include "MainView.h"
#include "common/NativeFile.h"
#include "common/ProcessStart.h"
#include "common/SystemText.h"
#include "Preferences.h"
#include "ProxyPort.h"
#include "database/DatabaseCopy.h"
#include "database/DatabaseFile.h"
#include "database/UpdaterProtocol.h"
#include "proxy/ProxyDialog.h"

#include <filesystem>
#include <vector>

namespace
{

const wxString INSTALLED_DATABASE = wxS("vars.veskdb");
const wxString DOWNLOADED_DATABASE = wxS("varsnew.veskdb");
const wxString UPDATER = wxS("varsfetch.exe");

// Why the updater cannot be started, or empty when it can.
wxString UpdaterProblem(const std::filesystem::path& path)
{
    if (!IsRegularFile(path))
        return _("the file does not exist");
    if (!MayExecuteFile(path))
        return _("the file is not executable");
    return wxString();
}

} // namespace

Controller::Controller() = default;

Controller::~Controller()
{
    FreeLauncherEntries(m_entries);
    m_entries = nullptr;
}

bool Controller::OnInit()
{
    {
        // The launcher says nothing about its locale: a language whose locale
        // is missing would otherwise show the library's warning in a box.
        wxLogNull quiet;
        m_locale = new wxLocale;
        m_locale->Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
        const std::filesystem::path catalogs = ExecutablePath(wxS("lang"));
        if (!catalogs.empty())
            wxLocale::AddCatalogLookupPathPrefix(TextFromPath(catalogs));
        m_locale->AddCatalog(wxS("toolhub"));
        if (!m_locale->IsOk())
        {
            delete m_locale;
            m_locale = new wxLocale;
            m_locale->Init(wxLANGUAGE_ENGLISH, wxLOCALE_LOAD_DEFAULT);
            m_locale->AddCatalog(wxS("toolhub"));
        }
    }

    m_preferences = new Preferences(ExecutablePath(wxS("pref.set")));

    // A list from an earlier start-up in this process (the tests start up
    // repeatedly) goes first.
    FreeLauncherEntries(m_entries);
    m_entries = BuildInstalledTools();

    Connect(wxID_ANY, wxID_ANY, wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(Controller::OnButton));
    Connect(wxID_ANY, wxID_ANY, wxEVT_END_PROCESS, wxProcessEventHandler(Controller::OnEndProcess));

    const int version = ReadVersionOfDatabase(ExecutablePath(INSTALLED_DATABASE));
    m_mainView = new MainView(m_entries, version, _("VESK Applications"), wxDefaultPosition, wxSize(325, 275));
    m_mainView->Connect(wxEVT_DESTROY, wxWindowDestroyEventHandler(Controller::OnMainViewDestroyed), nullptr, this);
    m_mainView->Show(true);
    SetTopWindow(m_mainView);

    // One argument is a database file to install, whatever it looks like:
    // the launcher has no options.
    if (argc == 2 && wxMessageBox(_("Do you want to install the new database file?"), _("Install Database"),
                                  wxYES_NO | wxICON_QUESTION, nullptr) == wxYES)
        InstallDatabase(argv[1]);
    return true;
}

int Controller::OnExit()
{
    // An updater that is still running is left to itself; its end is not
    // handled any more.
    if (m_updater)
    {
        m_updater->Detach();
        m_updater = nullptr;
    }
    Disconnect(wxID_ANY, wxID_ANY, wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(Controller::OnButton));
    Disconnect(wxID_ANY, wxID_ANY, wxEVT_END_PROCESS, wxProcessEventHandler(Controller::OnEndProcess));
    delete m_preferences;
    m_preferences = nullptr;
    delete m_locale;
    m_locale = nullptr;
    return 0;
}

MainView* Controller::LiveMainView() const
{
    const bool closing = m_mainView && (m_mainView->IsBeingDeleted() || IsScheduledForDestruction(m_mainView));
    return closing ? nullptr : m_mainView;
}

void Controller::OnMainViewDestroyed(wxWindowDestroyEvent& event)
{
    if (event.GetEventObject() == m_mainView)
        m_mainView = nullptr;
    event.Skip();
}

// ---------------------------------------------------------------------------
// The database

int Controller::ReadDatabaseVersion(const wxString& path)
{
    return ReadVersionOfDatabase(PathFromText(path));
}

int Controller::CheckDatabaseFile(const wxString& path)
{
    return CheckCandidateDatabase(PathFromText(path), ExecutablePath(INSTALLED_DATABASE));
}

void Controller::InstallDatabase(const wxString& path)
{
    const wxString caption = _("Install Database");
    const int check = CheckDatabaseFile(path);
    if (check == DB_CHECK_OUTDATED)
    {
        // Only Yes replaces a newer database: Escape and the close box
        // answer Cancel, and that is no consent.
        if (wxMessageBox(_("It seems you are trying to install an outdated database file.\n\nDo you want to "
                           "continue?"),
                         caption, wxYES_NO | wxICON_QUESTION, nullptr) != wxYES)
            return;
    }
    else if (check == DB_CHECK_INVALID)
    {
        wxMessageBox(_("The specified file doesn't appear to be a valid database file"), caption,
                     wxOK | wxICON_ERROR, nullptr);
        return;
    }

    const std::filesystem::path installed = ExecutablePath(INSTALLED_DATABASE);
    if (CopyDatabaseFile(PathFromText(path), installed))
        wxMessageBox(_("The database file was installed successfully"), caption, wxOK | wxICON_INFORMATION,
                     nullptr);
    else
        wxMessageBox(_("An unknown error occured while installing the database file"), caption,
                     wxOK | wxICON_ERROR, nullptr);

    if (MainView* view = LiveMainView())
        view->SetVersion(ReadVersionOfDatabase(installed));
}

// ---------------------------------------------------------------------------
// The online update

void Controller::StartUpdate()
{
    // Every updater writes the same varsnew.veskdb, so one runs at a time.
    if (m_updater)
        return;

    const int version = ReadVersionOfDatabase(ExecutablePath(INSTALLED_DATABASE));
    const int logonType = m_preferences->GetLogonType();
    wxString password = TextFromBytes(m_preferences->GetPassword());
    if (logonType == LOGON_ASK_PASSWORD)
    {
        wxPasswordEntryDialog box(m_mainView, _("Enter your proxy password"), _("Enter password"), wxEmptyString,
                                  wxOK | wxCANCEL, wxDefaultPosition);
        if (box.ShowModal() != wxID_OK)
            return;
        password = box.GetValue();
    }

    // wx would fork before it finds out that the updater cannot run, and
    // report that as an updater that failed to connect.
    const std::filesystem::path updater = ExecutablePath(UPDATER);
    const wxString problem = UpdaterProblem(updater);
    if (!problem.empty())
    {
        wxLogError(_("Execution of command '%s' failed: %s"), TextFromPath(updater), problem);
        return;
    }

    const std::vector<wxString> args =
        BuildUpdaterArguments(TextFromPath(updater), version, logonType, TextFromBytes(m_preferences->GetServer()),
                              m_preferences->GetPort(), TextFromBytes(m_preferences->GetUser()), password);
    // The button goes off before the start: an updater that has already
    // exited when wxExecute looks at it has its end handled before
    // wxExecute returns, and that end must be able to turn it on again.
    if (MainView* view = LiveMainView())
        view->EnableUpdate(false);
    m_updater = new wxProcess(this, wxID_ANY);
    if (StartProcess(args, m_updater) == 0)
    {
        // No end event follows a failed start; the library has reported it.
        delete m_updater;
        m_updater = nullptr;
        if (MainView* view = LiveMainView())
            view->EnableUpdate(true);
    }
}

void Controller::OnEndProcess(wxProcessEvent& event)
{
    wxProcess* const process = m_updater;
    m_updater = nullptr;

    // While the launcher is closing, the update ends quietly: nothing is
    // installed and no window is touched.
    if (LiveMainView())
    {
        switch (ReadUpdaterExit(event.GetExitCode()))
        {
        case UPDATE_CONNECTION_ERROR:
            wxMessageBox(_("An error occured while fetching a new database file. Are you sure you are connected "
                           "to the internet?"),
                         _("Connection error"), wxOK | wxCENTRE, nullptr);
            break;
        case UPDATE_UP_TO_DATE:
            wxMessageBox(_("No database updates available."), _("Database up to date"), wxOK | wxCENTRE, nullptr);
            break;
        case UPDATE_DOWNLOADED:
            InstallDatabase(TextFromPath(ExecutablePath(DOWNLOADED_DATABASE)));
            break;
        }
    }
    if (MainView* view = LiveMainView())
        view->EnableUpdate(true);
    delete process;
}

// ---------------------------------------------------------------------------
// The buttons

void Controller::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_UPDATE_DATABASE:
        StartUpdate();
        break;
    case ID_PROXY_SETTINGS:
        RunProxySettings();
        break;
    default:
        LaunchTool(event.GetId() - ID_LAUNCH_BASE);
        break;
    }
}

void Controller::RunProxySettings()
{
    ProxyDialog dialog(m_mainView, _("Proxy Settings"));
    dialog.SetValues(m_preferences->GetServer(), m_preferences->GetPort(), m_preferences->GetLogonType(),
                     m_preferences->GetUser(), m_preferences->GetPassword());
    if (dialog.ShowModal() != wxID_OK)
        return;

    const int logonType = dialog.m_logonTypeChoice->GetSelection();
    m_preferences->SetServer(BytesFromText(dialog.m_serverCtrl->GetValue()).c_str());
    m_preferences->SetPort(ProxyPortFromText(dialog.m_portCtrl->GetValue()));
    m_preferences->SetLogonType(logonType);
    if (logonType == LOGON_ANONYMOUS)
    {
        m_preferences->SetUser("");
        m_preferences->SetPassword("");
    }
    else if (logonType == LOGON_ASK_PASSWORD)
    {
        m_preferences->SetUser(BytesFromText(dialog.m_userCtrl->GetValue()).c_str());
        m_preferences->SetPassword("");
    }
    else if (logonType == LOGON_STORE_PASSWORD)
    {
        m_preferences->SetUser(BytesFromText(dialog.m_userCtrl->GetValue()).c_str());
        m_preferences->SetPassword(BytesFromText(dialog.m_passwordCtrl->GetValue()).c_str());
    }
}

void Controller::LaunchTool(int position)
{
    const LauncherEntry* entry = LauncherEntryAt(m_entries, position);
    if (!entry)
        return;
    const std::filesystem::path path = ExecutablePath(entry->exeName);
    if (!IsRegularFile(path))
        return;
    StartProcess({TextFromPath(path)}, nullptr);
    if (MainView* view = LiveMainView())
    {
        view->Close(true);
        // The window is destroyed at the next idle time. A click that came
        // through the accessibility bus, not as an event of the window
        // system, wakes no idle processing: the window would stay up, and
        // take further clicks, until the window system next sent an event.
        WakeUpIdle();
    }
}
