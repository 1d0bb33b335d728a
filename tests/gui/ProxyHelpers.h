#pragma once

// Shared by the tests that drive the proxy dialog or read pref.set.

#include "proxy/ProxyDialog.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

// Picks an entry of the logon type choice as a user does: the selection
// changes and the choice reports it with the event that GTK's "changed"
// signal makes.
inline void ChooseLogonType(ProxyDialog* dialog, int index)
{
    dialog->m_logonTypeChoice->SetSelection(index);
    dialog->m_logonTypeChoice->SendSelectionChangedEvent(wxEVT_CHOICE);
}

// What the dialog shows: the selected logon type, the four texts and whether
// the credential fields can be used.
struct FieldState
{
    int selection;
    const char* server;
    const char* port;
    const char* user;
    const char* password;
    bool userEnabled;
    bool passwordEnabled;
};

inline void ExpectFields(const ProxyDialog& dialog, const FieldState& expected)
{
    EXPECT_EQ(dialog.m_logonTypeChoice->GetSelection(), expected.selection);
    EXPECT_EQ(dialog.m_serverCtrl->GetValue().utf8_string(), expected.server);
    EXPECT_EQ(dialog.m_portCtrl->GetValue().utf8_string(), expected.port);
    EXPECT_EQ(dialog.m_userCtrl->GetValue().utf8_string(), expected.user);
    EXPECT_EQ(dialog.m_passwordCtrl->GetValue().utf8_string(), expected.password);
    EXPECT_EQ(dialog.m_userCtrl->IsEnabled(), expected.userEnabled);
    EXPECT_EQ(dialog.m_passwordCtrl->IsEnabled(), expected.passwordEnabled);
    // Whatever the logon type, these stay usable.
    EXPECT_TRUE(dialog.m_serverCtrl->IsEnabled());
    EXPECT_TRUE(dialog.m_portCtrl->IsEnabled());
    EXPECT_TRUE(dialog.m_logonTypeChoice->IsEnabled());
}

// The eight lines of pref.set as the launcher writes them (CR LF). The first
// three lines are carried values that the proxy settings never change.
inline std::string PrefSet(const std::string& server, const std::string& port, const std::string& logonType,
                           const std::string& user, const std::string& password,
                           const std::string& carried = "1\r\n1\r\n0\r\n")
{
    return carried + server + "\r\n" + port + "\r\n" + logonType + "\r\n" + user + "\r\n" + password + "\r\n";
}
