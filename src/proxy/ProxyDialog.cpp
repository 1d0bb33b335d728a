/*
 * Lays out the proxy dialog's controls in a four-column grid and keeps the user and password
 * fields enabled to match the chosen logon type. The constructor starts with anonymous selected
 * and both credential fields disabled. SetValues then fills the fields and enables those the
 * stored type uses, and OnLogonType does the same whenever the user picks another type. Choice
 * index 0 is anonymous, 1 asks for the password and 2 stores it.
 */
#include "ProxyDialog.h"

#include "common/SystemText.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

ProxyDialog::ProxyDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxGridBagSizer(3, 2);
    top->Add(grid, 1, wxEXPAND | wxALL, 5);

    wxSizer* buttons = CreateButtonSizer(wxOK | wxCANCEL);
    // When CreateButtonSizer gives no sizer, OK and Cancel are built by hand with the standard
    // ids, so the dialog still ends with wxID_OK or wxID_CANCEL.
    if (!buttons)
    {
        buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALIGN_RIGHT | wxALL, 3);
        buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALIGN_RIGHT | wxALL, 3);
    }
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    const auto addLabel = [this, grid](const wxString& text, int row, int column) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), wxGBPosition(row, column), wxGBSpan(1, 1),
                  wxALIGN_CENTER_VERTICAL);
    };

    addLabel(_("Server:"), 0, 0);
    m_serverCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(150, -1));
    grid->Add(m_serverCtrl, wxGBPosition(0, 1), wxGBSpan(1, 1), 0);
    addLabel(_("Port:"), 0, 2);
    m_portCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(50, -1));
    grid->Add(m_portCtrl, wxGBPosition(0, 3), wxGBSpan(1, 1), 0);

    const wxString logonTypes[] = {_("Anonymous"), _("Ask for password"), _("Store password (plaintext)")};
    m_logonTypeChoice = new wxChoice(this, ID_LOGON_TYPE, wxDefaultPosition, wxDefaultSize, 3, logonTypes);
    m_logonTypeChoice->SetSelection(0);
    addLabel(_("Logon type:"), 1, 0);
    grid->Add(m_logonTypeChoice, wxGBPosition(1, 1), wxGBSpan(1, 3), wxEXPAND);

    addLabel(_("Username:"), 2, 0);
    m_userCtrl = new wxTextCtrl(this, wxID_ANY);
    grid->Add(m_userCtrl, wxGBPosition(2, 1), wxGBSpan(1, 3), wxEXPAND);
    m_userCtrl->Disable();

    addLabel(_("Password:"), 3, 0);
    m_passwordCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    grid->Add(m_passwordCtrl, wxGBPosition(3, 1), wxGBSpan(1, 3), wxEXPAND);
    m_passwordCtrl->Disable();

    // Without this connection, picking a type would not change which credential fields are
    // enabled.
    Connect(ID_LOGON_TYPE, wxEVT_COMMAND_CHOICE_SELECTED, wxCommandEventHandler(ProxyDialog::OnLogonType));

    SetSizer(top);
    Fit();
}

ProxyDialog::~ProxyDialog() = default;

namespace
{
// A value the caller does not have is shown as an empty field.
wxString Shown(const char* bytes)
{
    return bytes ? TextFromBytes(bytes) : wxString();
}
} // namespace

void ProxyDialog::SetValues(const char* server, int port, int logonType, const char* user, const char* password)
{
    // WriteText inserts at the insertion point rather than replacing, so these fields are expected
    // to be empty, as the constructor leaves them.
    m_serverCtrl->WriteText(Shown(server));
    m_portCtrl->WriteText(wxString::Format("%d", port));

    // The unsigned cast sends negative types to the same fallback as types above 2, so both -1 and
    // 7 select 0 (anonymous).
    const int selection = static_cast<unsigned>(logonType) < 3 ? logonType : 0;
    m_logonTypeChoice->SetSelection(selection);
    // Each return leaves the later fields empty and disabled: type 1 fills only the user, and type
    // 2 fills both.
    if (selection == 0)
        return;
    m_userCtrl->WriteText(Shown(user));
    m_userCtrl->Enable();
    if (selection == 1)
        return;
    m_passwordCtrl->WriteText(Shown(password));
    m_passwordCtrl->Enable();
}

void ProxyDialog::OnLogonType(wxCommandEvent& event)
{
    switch (event.GetSelection())
    {
    case 0:
        m_userCtrl->Disable();
        m_passwordCtrl->Disable();
        break;
    case 1:
        m_userCtrl->Enable();
        m_passwordCtrl->Disable();
        break;
    case 2:
        m_userCtrl->Enable();
        m_passwordCtrl->Enable();
        break;
    default:
        break;
    }
}
