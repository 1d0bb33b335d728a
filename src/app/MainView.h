#pragma once

#include <wx/frame.h>

struct LauncherEntry;
class wxStaticText;

// The launcher's fixed-size main window. It handles no clicks itself: they
// travel up to the application object, which acts on the button identifiers.
class MainView : public wxFrame
{
public:
    // Built hidden; reads `entries` during construction only.
    MainView(const LauncherEntry* entries, int version, const wxString& title, const wxPoint& pos,
             const wxSize& size);
    ~MainView() override;

    void SetVersion(int version);
    // "Update Database" is off while an updater of ours runs.
    void EnableUpdate(bool enable);

private:
    wxStaticText* m_versionLabel;
};
