/*
 * Converts between pref.set's bytes and wx text through one shared UTF-8 converter that maps
 * invalid bytes into the private use area and back.
 */
#include "PrefText.h"

#include <wx/strconv.h>

namespace
{
const wxMBConvUTF8& Conversion()
{
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}
} // namespace

wxString TextFromBytes(const char* bytes)
{
    // A null pointer gives empty text.
    return bytes ? wxString(bytes, Conversion()) : wxString();
}

std::string BytesFromText(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.mb_str(Conversion());
    return std::string(bytes.data(), bytes.length());
}
