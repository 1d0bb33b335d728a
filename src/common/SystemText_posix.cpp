#include "SystemText.h"

#include <wx/strconv.h>

namespace
{
const wxMBConvUTF8& Conversion()
{
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}
} // namespace

wxString TextFromBytes(const std::string& bytes)
{
    return wxString(bytes.data(), Conversion(), bytes.size());
}

std::string BytesFromText(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.mb_str(Conversion());
    return std::string(bytes.data(), bytes.length());
}

// A file name is bytes here, as the strings of pref.set are.
wxString TextFromPath(const std::filesystem::path& path)
{
    return TextFromBytes(path.native());
}

std::filesystem::path PathFromText(const wxString& text)
{
    return BytesFromText(text);
}
