/*
 * Builds the launcher's fixed-size main window from the installed-tool list. It has a header of
 * icon and title, one Start button per tool, and a bottom row with the database version and the
 * proxy and update buttons. Button identifiers come from Identifiers.h, so the clicks can be
 * dispatched elsewhere. After construction only the version label and the update button's state
 * change.
 */
#include "MainView.h"

#include "Identifiers.h"
#include "LauncherEntry.h"
#include "ProgramIcon.h"

#include <climits>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{
// One format for building, updating and measuring the label, so the reserved width matches what is
// shown.
wxString VersionText(int version)
{
    return wxString::Format(_("Current Version: %i"), version);
}
} // namespace

MainView::MainView(const LauncherEntry* entries, int version, const wxString& title, const wxPoint& pos,
                   const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU)
{
    const wxIconBundle icons = ProgramIcons();

    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* column = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(column);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* picture = new wxStaticBitmap(panel, wxID_ANY, wxNullBitmap);
    picture->SetIcon(StandardSizeIcon(icons));
    header->Add(picture, 0, wxRIGHT, 5);
    auto* titleLabel = new wxStaticText(panel, wxID_ANY, title);
    titleLabel->SetFont(wxFont(20, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString,
                               wxFONTENCODING_DEFAULT));
    header->Add(titleLabel, 0, 0, 0);
    column->Add(header, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);

    int position = 0;
    // The position advances with the node, so button i carries ID_LAUNCH_BASE + i; a null list
    // gives no Start buttons.
    for (const LauncherEntry* entry = entries; entry; entry = entry->next, ++position)
    {
        auto* button = new wxButton(panel, ID_LAUNCH_BASE + position, wxString::Format(_("Start %s"), entry->name));
        column->Add(button, 0, wxEXPAND | wxALL, 5);
        button->SetToolTip(entry->description);
    }
    column->AddStretchSpacer(1);

    auto* section = new wxStaticText(panel, wxID_ANY, _("Variable Database"));
    section->SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString,
                            wxFONTENCODING_DEFAULT));
    column->Add(section, 0, wxALL, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_versionLabel = new wxStaticText(panel, wxID_ANY, VersionText(version), wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_CENTRE);
    bottom->Add(m_versionLabel, 0, wxALIGN_CENTER_VERTICAL, 0);
    bottom->AddStretchSpacer(1);
    auto* proxyButton = new wxButton(panel, ID_PROXY_SETTINGS, _("Proxy Settings"));
    bottom->Add(proxyButton, 0, 0, 0);
    proxyButton->SetToolTip(_("Set up your proxy settings"));
    auto* updateButton = new wxButton(panel, ID_UPDATE_DATABASE, _("Update Database"));
    bottom->Add(updateButton, 0, 0, 0);
    updateButton->SetToolTip(_("Check for updates on the internet"));
    column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // The size is fixed. Where the toolkit's controls and fonts need more
    // room than it gives (GTK's are larger than those it was chosen for), it
    // grows to hold them rather than cut off the title and the buttons.
    // The bottom row is not laid out again when the version changes, so it
    // keeps room for the longest version label there can be.
    wxSize needed = panel->GetBestSize();
    // INT_MIN has the most characters of any int: a sign and ten digits.
    const int longestLabel = m_versionLabel->GetTextExtent(VersionText(INT_MIN)).x;
    // Swaps the current label's width for the longest one's in the row's minimum width, and adds
    // the row's 5-pixel borders on both sides. With a row of 300, a label of 120 and a longest of
    // 160, the width becomes at least 350.
    needed.IncTo(wxSize(bottom->GetMinSize().x + longestLabel - m_versionLabel->GetBestSize().x + 10, 0));
    wxSize fixedSize = size;
    // IncTo only grows, so a requested size larger than needed is kept.
    fixedSize.IncTo(ClientToWindowSize(needed));
    SetSizeHints(fixedSize, fixedSize);
    SetSize(fixedSize);

    SetIcons(icons);
    SetFocus();
    Layout();
}

MainView::~MainView() = default;

void MainView::SetVersion(int version)
{
    m_versionLabel->SetLabel(VersionText(version));
}

void MainView::EnableUpdate(bool enable)
{
    // Relies on no other descendant of the frame holding ID_UPDATE_DATABASE.
    FindWindow(ID_UPDATE_DATABASE)->Enable(enable);
}
