// The main window built directly from a tool list and a version, as the
// start-up builds it, without the rest of the launcher.

#include "GuiTest.h"

#include "app/Identifiers.h"
#include "app/LauncherEntry.h"

#include <climits>
#include <map>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

namespace
{

struct Tool
{
    const char* name;
    const char* description;
};

const Tool TRACE_SETUP{"TraceSetup", "Set up your heat pump to start logging information"};
const Tool TRACE_BROWSE{"TraceBrowse", "View the log files from your heat pump"};
const Tool PARAM_EDITOR{"ParamEditor", "Create new and update existing heat pump settings"};
const Tool FIELD_LINK{"FieldLink", "Set up your TORVAL12"};

// The size the start-up gives the window.
const wxSize GIVEN_SIZE(325, 275);

// A linked tool list as the Controller hands it to the window.
class EntryList
{
public:
    // The vector is sized once, before any link is taken, and never grows afterwards, so each
    // entry's address stays fixed and the next pointers stay valid; a push_back here could move
    // the elements and leave the links dangling.
    explicit EntryList(const std::vector<Tool>& tools) : m_entries(tools.size())
    {
        for (std::size_t i = 0; i < tools.size(); ++i)
        {
            m_entries[i].name = wxString::FromUTF8(tools[i].name);
            m_entries[i].description = wxString::FromUTF8(tools[i].description);
            // The program name is the tool name plus ".exe", e.g. "TraceSetup" gives
            // "TraceSetup.exe".
            m_entries[i].exeName = m_entries[i].name + ".exe";
            // Each entry links to the one after it and the last to nullptr, so for four tools the
            // entries at 0 to 2 point onward and the entry at 3 ends the chain.
            m_entries[i].next = i + 1 < tools.size() ? &m_entries[i + 1] : nullptr;
        }
    }
    // An empty tool list gives a null head; this is how the Empty case hands the window no entries
    // at all.
    const LauncherEntry* Head() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    std::vector<LauncherEntry> m_entries;
};

class MainViewTest : public ::testing::Test
{
protected:
    // Destroy on a top-level window only schedules its deletion, so the wait of up to five seconds
    // for the top-level list to empty keeps a window from one test from showing up in the next.
    void TearDown() override
    {
        if (m_view)
            m_view->Destroy();
        RunUntil([] { return wxTopLevelWindows.empty(); }, std::chrono::seconds(5));
    }

    // The entries are a local of this function and die on return, so whatever the window needs
    // from them has to be taken inside its constructor; the view itself is released only in
    // TearDown.
    MainView& Build(const std::vector<Tool>& tools, int version = -1, const wxString& title = "VESK Applications")
    {
        const EntryList entries(tools);
        m_view = new MainView(entries.Head(), version, title, wxDefaultPosition, GIVEN_SIZE);
        // The list is gone from here on: the window must not keep it.
        return *m_view;
    }

    // The frame's first child is taken as the panel that holds every control; the other helpers
    // search only that panel's direct children.
    wxWindow& Panel() const { return *m_view->GetChildren().front(); }

    // The labels keep the panel's child order, which TitleShownExactlyInCaptionAndHeader relies on
    // when it takes the first one as the header.
    std::vector<wxStaticText*> Labels() const
    {
        std::vector<wxStaticText*> labels;
        for (wxWindow* child : Panel().GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                labels.push_back(label);
        return labels;
    }

    // The match is by prefix only, because the version label's full text depends on the version;
    // the result is null when no label matches.
    wxStaticText* LabelStartingWith(const wxString& prefix) const
    {
        for (wxStaticText* label : Labels())
            if (label->GetLabel().StartsWith(prefix))
                return label;
        return nullptr;
    }

    // Shows the window and lets the toolkit place everything.
    void ShowAndSettle()
    {
        m_view->Show();
        // Positions are only read after the window is really on screen, plus a further 200
        // milliseconds for any layout pass that follows showing.
        RunUntil([this] { return m_view->IsShownOnScreen(); }, std::chrono::seconds(5));
        RunFor(std::chrono::milliseconds(200));
    }

    // This is released through Destroy in TearDown and never deleted directly.
    MainView* m_view = nullptr;
};

wxButton* ButtonWithId(wxWindow& window, int id)
{
    // FindWindow also searches descendants, so buttons inside the panel are found from the frame;
    // the result is null when the id is missing or the window there is no button.
    return dynamic_cast<wxButton*>(window.FindWindow(id));
}

// One tool list: its buttons, in list order and nothing more, then the two
// fixed buttons; everything fits inside the window.
void CheckToolButtons(MainView& view, wxWindow& panel, const std::vector<Tool>& tools)
{
    for (std::size_t i = 0; i < tools.size(); ++i)
    {
        SCOPED_TRACE(tools[i].name);
        // The id follows the position in the given list, so in SecondAndFourth TraceBrowse gets
        // ID_LAUNCH_BASE and FieldLink gets ID_LAUNCH_BASE + 1.
        const int id = ID_LAUNCH_BASE + static_cast<int>(i);
        wxButton* button = ButtonWithId(view, id);
        ASSERT_NE(button, nullptr) << "no button " << id;
        // In PercentInName the label has to read "Start Trace%sSetup 100%d" literally, with no
        // substitution.
        EXPECT_EQ(button->GetLabel().utf8_string(), std::string("Start ") + tools[i].name);
        ASSERT_NE(button->GetToolTip(), nullptr);
        EXPECT_EQ(button->GetToolTipText().utf8_string(), tools[i].description);
        if (i > 0)
        {
            // Each button must sit strictly lower than the one before it.
            EXPECT_GT(button->GetPosition().y, ButtonWithId(view, id - 1)->GetPosition().y) << "list order";
        }
    }
    // The id just past the last tool must be unused; with an empty list, ID_LAUNCH_BASE itself
    // must find nothing.
    EXPECT_EQ(view.FindWindow(ID_LAUNCH_BASE + static_cast<int>(tools.size())), nullptr) << "one button too many";

    int buttons = 0;
    for (wxWindow* child : panel.GetChildren())
        if (dynamic_cast<wxButton*>(child))
            ++buttons;
    // The two fixed buttons are the proxy and update buttons; any other button in the panel makes
    // the count fail.
    EXPECT_EQ(buttons, static_cast<int>(tools.size()) + 2);

    // However many tools, the stretch keeps the bottom row at the bottom
    // right, 5 pixels in from the edges.
    const wxRect update = ButtonWithId(view, ID_UPDATE_DATABASE)->GetRect();
    // The bottom and right of a wxRect are inclusive, hence the + 1: with a client area 250 pixels
    // high, the button's last row must be 244.
    EXPECT_EQ(update.GetBottom() + 1, panel.GetClientSize().y - 5);
    EXPECT_EQ(update.GetRight() + 1, panel.GetClientSize().x - 5);

    // The window grows beyond its usual size where the toolkit's controls
    // need it: no control may be squeezed or cut off at the edges.
    const wxRect inside(panel.GetClientSize());
    for (wxWindow* child : panel.GetChildren())
    {
        const wxRect place = child->GetRect();
        const wxSize best = child->GetBestSize();
        // A child must lie fully inside the client area and be at least its best size in both
        // directions.
        EXPECT_TRUE(inside.Contains(place) && place.width >= best.x && place.height >= best.y)
            << child->GetClassInfo()->GetClassName() << " \"" << child->GetLabel().utf8_string() << "\" at "
            << place.x << "," << place.y << " " << place.width << "x" << place.height << ", needs " << best.x << "x"
            << best.y << ", in " << inside.width << "x" << inside.height;
    }
}

struct ListCase
{
    const char* name;
    const char* why;
    std::vector<Tool> tools;
};

// This lets gtest show the case name in failure output instead of the bytes of the struct.
void PrintTo(const ListCase& list, std::ostream* out)
{
    *out << list.name;
}

class MainViewListTest : public MainViewTest, public ::testing::WithParamInterface<ListCase>
{
};

} // namespace

TEST_P(MainViewListTest, OneButtonPerToolByPosition)
{
    const ListCase& list = GetParam();
    SCOPED_TRACE(list.why);
    MainView& view = Build(list.tools);
    ShowAndSettle();
    CheckToolButtons(view, Panel(), list.tools);
}

const ListCase LISTS[] = {
    {"Empty", "no tool installed: no tool button at all", {}},
    {"AllFour", "the whole suite, in table order", {TRACE_SETUP, TRACE_BROWSE, PARAM_EDITOR, FIELD_LINK}},
    {"SecondAndFourth", "identifiers follow the position in the list, not the table", {TRACE_BROWSE, FIELD_LINK}},
    {"PercentInName", "a name is the argument of the label's format, never the format",
     {{"Trace%sSetup 100%d", "Logs 50% of %s"}}},
};
// The case names serve as test names, so each has to be unique and made of letters only.
INSTANTIATE_TEST_SUITE_P(Lists, MainViewListTest, ::testing::ValuesIn(LISTS),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(MainViewTest, ProxyAndUpdateButtonsAndSectionLabel)
{
    MainView& view = Build({TRACE_SETUP});

    wxButton* proxy = ButtonWithId(view, ID_PROXY_SETTINGS);
    ASSERT_NE(proxy, nullptr);
    // The ids are pinned to fixed numbers as well as to the constants, so a change to the
    // constants shows up here.
    EXPECT_EQ(proxy->GetId(), 1001);
    EXPECT_EQ(proxy->GetLabel(), "Proxy Settings");
    EXPECT_EQ(proxy->GetToolTipText(), "Set up your proxy settings");

    wxButton* update = ButtonWithId(view, ID_UPDATE_DATABASE);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->GetId(), 1000);
    EXPECT_EQ(update->GetLabel(), "Update Database");
    EXPECT_EQ(update->GetToolTipText(), "Check for updates on the internet");

    EXPECT_NE(LabelStartingWith("Variable Database"), nullptr);
}

TEST_F(MainViewTest, HasAFixedSizeAndNoWayToResize)
{
    // With all four tools the window needs the most room.
    MainView& view = Build({TRACE_SETUP, TRACE_BROWSE, PARAM_EDITOR, FIELD_LINK});
    ShowAndSettle();

    const long style = view.GetWindowStyleFlag();
    // The resize border and both the minimise and maximise boxes must be off, while caption, close
    // box and system menu must all be on.
    EXPECT_EQ(style & (wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX), 0) << std::hex << style;
    EXPECT_EQ(style & (wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU), wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU)
        << std::hex << style;

    const wxSize size = view.GetSize();
    // Equal minimum, maximum and current sizes are what hold the window to one size, which may
    // still exceed GIVEN_SIZE.
    EXPECT_EQ(view.GetMinSize(), size);
    EXPECT_EQ(view.GetMaxSize(), size);
    EXPECT_GE(size.x, GIVEN_SIZE.x);
    EXPECT_GE(size.y, GIVEN_SIZE.y);

    // A request to resize is held to the fixed size.
    view.SetSize(size.x + 100, size.y + 100);
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(view.GetSize(), size);
}

TEST_F(MainViewTest, SetVersionChangesOnlyTheVersionText)
{
    MainView& view = Build({TRACE_SETUP, FIELD_LINK}, -1);
    wxStaticText* version = LabelStartingWith("Current Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetLabel(), "Current Version: -1");
    ShowAndSettle();

    const wxSize windowSize = view.GetSize();
    // Every child's place is recorded before the version changes, so any control that moves or
    // resizes can be named.
    std::map<wxWindow*, wxRect> places;
    for (wxWindow* child : Panel().GetChildren())
        places[child] = child->GetRect();
    const wxPoint versionPlace = version->GetPosition();
    const int versionWidth = version->GetSize().x;

    // INT_MAX has ten digits against the two of "-1", so the label has to widen.
    view.SetVersion(2147483647);
    RunFor(std::chrono::milliseconds(200));

    EXPECT_EQ(version->GetLabel(), "Current Version: 2147483647");
    EXPECT_EQ(version->GetPosition(), versionPlace);
    EXPECT_GT(version->GetSize().x, versionWidth) << "the label fits itself to its longer text";
    for (const auto& [child, place] : places)
    {
        if (child == version)
            continue;
        EXPECT_EQ(child->GetRect(), place) << child->GetClassInfo()->GetClassName() << " \""
                                           << child->GetLabel().utf8_string() << "\" moved or resized";
    }
    EXPECT_EQ(view.GetSize(), windowSize);

    // The row keeps room for the longest version there is.
    view.SetVersion(INT_MIN);
    RunFor(std::chrono::milliseconds(200));
    // INT_MIN is "-2147483648", eleven characters and the longest text an int gives; even then the
    // label must end before the proxy button begins.
    EXPECT_LE(version->GetRect().GetRight(), view.FindWindow(ID_PROXY_SETTINGS)->GetRect().GetLeft());
}

TEST_F(MainViewTest, TitleShownExactlyInCaptionAndHeader)
{
    // The caller has translated the title already: no format, no lookup.
    const wxString title = wxString::FromUTF8("VESK-Anwendungen 100% %s");
    // The percent signs in this title would be altered if the view passed it on as a format.
    MainView& view = Build({}, 7, title);

    EXPECT_EQ(view.GetTitle(), title);
    wxStaticText* header = Labels().front();
    EXPECT_EQ(header->GetLabel(), title);
    EXPECT_EQ(header->GetFont().GetPointSize(), 20);
    EXPECT_EQ(header->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(LabelStartingWith("Current Version")->GetLabel(), "Current Version: 7");
}

TEST_F(MainViewTest, FrameAndHeaderShowTheProgramIcon)
{
    MainView& view = Build({});

    EXPECT_TRUE(view.GetIcon().IsOk());
    // The frame must carry exactly seven icons.
    EXPECT_EQ(view.GetIcons().GetIconCount(), 7u) << "every size, so the desktop can pick";

    wxStaticBitmap* picture = nullptr;
    for (wxWindow* child : Panel().GetChildren())
        if ((picture = dynamic_cast<wxStaticBitmap*>(child)))
            break;
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->GetBitmap().IsOk());
    // GetMetric returns -1 where a platform lacks the metric, and in that case the size check is
    // skipped.
    const wxSize standard(wxSystemSettings::GetMetric(wxSYS_ICON_X), wxSystemSettings::GetMetric(wxSYS_ICON_Y));
    if (standard.x > 0 && standard.y > 0)
    {
        EXPECT_EQ(picture->GetBitmap().GetSize(), standard);
    }
}
