// The proxy dialog by itself: how it is built, how SetValues fills it and how
// the credential fields follow the logon type the user picks.

#include "GuiTest.h"
#include "ProxyHelpers.h"

#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

// The dialog has no parent and is never shown; only its state right after construction is checked.
TEST(ProxyDialog, FreshlyBuilt)
{
    ProxyDialog dialog(nullptr, "Proxy Settings");
    EXPECT_EQ(dialog.GetTitle(), "Proxy Settings");
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER)) << "the dialog has a fixed size";
    EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK)), nullptr);
    EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL)), nullptr);

    // A new dialog shows logon type 0 with every text empty and both credential fields disabled.
    ExpectFields(dialog, {0, "", "", "", "", false, false});

    wxChoice* choice = dialog.m_logonTypeChoice;
    EXPECT_EQ(choice->GetId(), ID_LOGON_TYPE);
    // The identifier is pinned to a fixed number, not only to its constant.
    EXPECT_EQ(ID_LOGON_TYPE, 1010);
    ASSERT_EQ(choice->GetCount(), 3u);
    // The index of an entry is the logon type stored in pref.set.
    EXPECT_EQ(choice->GetString(0), "Anonymous");
    EXPECT_EQ(choice->GetString(1), "Ask for password");
    EXPECT_EQ(choice->GetString(2), "Store password (plaintext)");

    // Only the password field masks its input.
    EXPECT_TRUE(dialog.m_passwordCtrl->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(dialog.m_userCtrl->HasFlag(wxTE_PASSWORD));

    // The exact widths of 150 and 50 pixels are required, not minimums.
    EXPECT_EQ(dialog.m_serverCtrl->GetSize().x, 150);
    EXPECT_EQ(dialog.m_portCtrl->GetSize().x, 50);
}

TEST(ProxyDialog, SetValuesShowsWhatTheLogonTypeUses)
{
    struct Case
    {
        const char* why;
        const char* server;
        int port;
        int logonType;
        const char* user;
        const char* password;
        FieldState expected;
    };
    // Logon types outside 0 to 2 show as Anonymous, while the port shows exactly as given, even 0
    // or -1; null pointers show as empty fields.
    const Case cases[] = {
        {"anonymous shows no stored credentials",
         "proxy",
         8080,
         0,
         "alice",
         "secret",
         {0, "proxy", "8080", "", "", false, false}},
        {"ask shows the user, never the stored password",
         "proxy",
         3128,
         1,
         "alice",
         "secret",
         {1, "proxy", "3128", "alice", "", true, false}},
        {"store shows both", "proxy", 3128, 2, "alice", "secret", {2, "proxy", "3128", "alice", "secret", true, true}},
        {"3 is no logon type: Anonymous", "proxy", 0, 3, "alice", "secret", {0, "proxy", "0", "", "", false, false}},
        {"a negative type is no logon type either",
         "proxy",
         -1,
         -1,
         "alice",
         "secret",
         {0, "proxy", "-1", "", "", false, false}},
        {"null strings show as empty fields", nullptr, 8080, 2, nullptr, nullptr, {2, "", "8080", "", "", true, true}},
        {"percent signs and blanks are shown, not formatted",
         "my proxy %s",
         80,
         2,
         "%d 100%",
         "a %n b",
         {2, "my proxy %s", "80", "%d 100%", "a %n b", true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Each case gets a new dialog, so no field state carries over from the case before it.
        ProxyDialog dialog(nullptr, "Proxy Settings");
        dialog.SetValues(c.server, c.port, c.logonType, c.user, c.password);
        ExpectFields(dialog, c.expected);
    }
}

TEST(ProxyDialog, PickingALogonTypeEnablesTheCredentialFields)
{
    struct Case
    {
        const char* why;
        int filledLogonType;   // SetValues with user "alice", password "secret"
        const char* typedUser; // typed into the user field before the picks
        std::vector<int> picks;
        const char* user;
        const char* password;
        bool userEnabled;
        bool passwordEnabled;
    };
    // The expected "alice bob" shows the typed text landing after the value that SetValues filled
    // in; disabling a field hides nothing and keeps its text.
    const Case cases[] = {
        {"Anonymous disables a typed user but keeps its text", 1, " bob", {0}, "alice bob", "", false, false},
        {"Ask again enables it with the text still there", 1, " bob", {0, 1}, "alice bob", "", true, false},
        {"Store after Ask enables an empty password", 1, "", {2}, "alice", "", true, true},
        {"Ask after Store disables the password, which keeps its text", 2, "", {1}, "alice", "secret", true, false},
        {"Store from Anonymous enables both, empty", 0, "", {2}, "", "", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        ProxyDialog dialog(nullptr, "Proxy Settings");
        dialog.SetValues("proxy", 8080, c.filledLogonType, "alice", "secret");
        dialog.m_userCtrl->WriteText(c.typedUser);
        for (int pick : c.picks)
            ChooseLogonType(&dialog, pick);
        // The logon type shown is the last pick; server and port stay as SetValues filled them.
        ExpectFields(dialog, {c.picks.back(), "proxy", "8080", c.user, c.password, c.userEnabled, c.passwordEnabled});
    }
}
