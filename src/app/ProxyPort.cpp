/*
 * Turns the port field's text into a number in int range, else the default port.
 */
#include "ProxyPort.h"

#include "Preferences.h"

#include <climits>

int ProxyPortFromText(const wxString& text)
{
    wxLongLong_t value = 0;
    if (text.ToLongLong(&value, 10) && value >= INT_MIN && value <= INT_MAX)
        return static_cast<int>(value);
    return DEFAULT_PROXY_PORT;
}
