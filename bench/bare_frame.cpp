// One empty frame of the launcher's size and style, shown: what any window
// of the toolkit costs to start, without the launcher's controls, icon,
// locale, settings and files.

#include <wx/app.h>
#include <wx/frame.h>

class BareFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        // Like the launcher, no command-line parsing through wxApp::OnInit.
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Bare Frame"), wxDefaultPosition, wxSize(325, 275),
                                  wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
        frame->Show(true);
        SetTopWindow(frame);
        return true;
    }
};

wxIMPLEMENT_APP(BareFrameApp);
