#pragma once

#include <wx/string.h>

// The port to store for the text of the proxy dialog's port field: a whole
// base-10 number in the signed 32-bit range (leading white space and a sign
// allowed, nothing after the digits), else DEFAULT_PROXY_PORT.
int ProxyPortFromText(const wxString& text);
