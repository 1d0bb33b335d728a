#pragma once

#include <string>

#include <wx/string.h>

// pref.set holds bytes. The window shows them as UTF-8 text; bytes that are
// no UTF-8 are carried through the text unchanged, so whatever is read can be
// shown, left alone and written back byte for byte.
wxString TextFromBytes(const char* bytes);
std::string BytesFromText(const wxString& text);
