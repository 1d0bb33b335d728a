/*
 * Picks the bundle's icon of the system's standard size, else the nearest larger one.
 */
#include "ProgramIcon.h"

#include <wx/settings.h>

wxIcon StandardSizeIcon(const wxIconBundle& icons)
{
    const wxSize size(wxSystemSettings::GetMetric(wxSYS_ICON_X), wxSystemSettings::GetMetric(wxSYS_ICON_Y));
    return icons.GetIcon(size, wxIconBundle::FALLBACK_NEAREST_LARGER);
}
