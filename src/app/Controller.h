#pragma once

#include <wx/app.h>

struct LauncherEntry;
class MainView;
class Preferences;
class wxLocale;
class wxProcess;
class wxProcessEvent;
class wxWindowDestroyEvent;

// The launcher's application object: sets everything up, receives every
// click of the main window's buttons and the end of every updater run.
class Controller : public wxApp
{
public:
    Controller();
    ~Controller() override;

    bool OnInit() override;
    int OnExit() override;

    int ReadDatabaseVersion(const wxString& path);
    int CheckDatabaseFile(const wxString& path);
    void InstallDatabase(const wxString& path);

    void StartUpdate();
    void OnEndProcess(wxProcessEvent& event);

    void OnButton(wxCommandEvent& event);

private:
    void RunProxySettings();
    void LaunchTool(int position);
    // The main window while it can still be used; null once it is closing.
    MainView* LiveMainView() const;
    void OnMainViewDestroyed(wxWindowDestroyEvent& event);

    MainView* m_mainView = nullptr;
    wxLocale* m_locale = nullptr;
    LauncherEntry* m_entries = nullptr;
    Preferences* m_preferences = nullptr;
    wxProcess* m_updater = nullptr; // the running updater's, at most one
};
