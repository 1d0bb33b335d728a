#pragma once

#include <wx/dialog.h>

class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

enum
{
    ID_LOGON_TYPE = 1010
};

// The modal dialog that edits the proxy settings. It stores and checks
// nothing: its creator fills it, runs it and reads the controls back.
class ProxyDialog : public wxDialog
{
public:
    ProxyDialog(wxWindow* parent, const wxString& title);
    ~ProxyDialog() override;

    // Shows stored values; a null string shows as an empty field. Credentials
    // are shown only as far as the logon type uses them.
    void SetValues(const char* server, int port, int logonType, const char* user, const char* password);

    wxTextCtrl* m_serverCtrl;
    wxTextCtrl* m_portCtrl;
    wxChoice* m_logonTypeChoice;
    wxTextCtrl* m_userCtrl;
    wxTextCtrl* m_passwordCtrl;

private:
    void OnLogonType(wxCommandEvent& event);
};
