#include "SystemText.h"

#include <cstddef>

// wx's own UTF-8 converter, even with its mapping of invalid bytes, accepts
// the old five- and six-byte forms and code points above U+10FFFF, which
// come back as other bytes or cannot be shown at all. So the decoding is
// strict and done here.

static_assert(sizeof(wchar_t) == 4, "text here is UTF-32");

namespace
{

bool IsByteCharacter(char32_t c)
{
    return c >= BYTE_CHARACTER_BASE && c <= BYTE_CHARACTER_BASE + 0xFF;
}

// Whether a character can stand for itself in a text field: no NUL (it
// would end the text), no noncharacter, and none that stands for a byte.
bool StandsForItself(char32_t c)
{
    const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
    return c != 0 && !nonCharacter && !IsByteCharacter(c);
}

// The length of the well-formed UTF-8 sequence at the start of `p` (at most
// `size` bytes) and its character, or 0: shortest form only, no surrogate,
// nothing above U+10FFFF.
std::size_t DecodeCharacter(const unsigned char* p, std::size_t size, char32_t& c)
{
    const unsigned char lead = p[0];
    std::size_t length;
    char32_t smallest;
    if (lead < 0x80)
    {
        c = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        c = lead & 0x1F;
        smallest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        c = lead & 0x0F;
        smallest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        c = lead & 0x07;
        smallest = 0x10000;
    }
    else
        return 0;
    if (size < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

wxString TextFromBytes(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::wstring text;
    text.reserve(size);
    for (std::size_t i = 0; i < size;)
    {
        char32_t c = 0;
        const std::size_t length = DecodeCharacter(p + i, size - i, c);
        if (length > 0 && StandsForItself(c))
        {
            text += static_cast<wchar_t>(c);
            i += length;
        }
        else
        {
            text += static_cast<wchar_t>(BYTE_CHARACTER_BASE + p[i]);
            ++i;
        }
    }
    return wxString(text);
}

std::string BytesFromText(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (const wxUniChar ch : text)
    {
        const char32_t c = ch.GetValue();
        if (IsByteCharacter(c))
            bytes += static_cast<char>(c - BYTE_CHARACTER_BASE);
        else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            AppendUtf8(bytes, 0xFFFD); // no character at all; text never holds one
        else
            AppendUtf8(bytes, c);
    }
    return bytes;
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
