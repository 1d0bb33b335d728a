#include "SystemText.h"

#include <cstring>

#include <windows.h>

// The suite's other programs read and write pref.set in the system's ANSI
// code page. Each character is converted on its own and only kept when it
// converts back to the very bytes it came from (code pages have best-fit
// mappings) and can be shown; every other byte stands for itself.

namespace
{

bool IsByteCharacter(wchar_t c)
{
    return c >= BYTE_CHARACTER_BASE && c <= BYTE_CHARACTER_BASE + 0xFF;
}

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether the UTF-16 units `w[0..n)` are one character that a text field
// shows as itself: no NUL, no C1 control (what a code page gives for a byte
// it leaves unassigned), no noncharacter, none that stands for a byte.
bool StandsForItself(const wchar_t* w, int n)
{
    unsigned c;
    if (n == 1 && !IsHighSurrogate(w[0]) && !IsLowSurrogate(w[0]))
        c = w[0];
    else if (n == 2 && IsHighSurrogate(w[0]) && IsLowSurrogate(w[1]))
        c = 0x10000 + ((w[0] - 0xD800u) << 10) + (w[1] - 0xDC00u);
    else
        return false;
    const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
    return c != 0 && !(c >= 0x80 && c <= 0x9F) && !nonCharacter && !IsByteCharacter(static_cast<wchar_t>(c));
}

// `length` text units converted to the code page; empty when a unit has no
// exact counterpart there.
std::string Encode(UINT codePage, const wchar_t* w, int length)
{
    // UTF-8 takes neither flags nor a default character.
    const bool utf8 = codePage == CP_UTF8;
    char bytes[16];
    BOOL usedDefault = FALSE;
    const int size = ::WideCharToMultiByte(codePage, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, w, length, bytes,
                                           sizeof bytes, nullptr, utf8 ? nullptr : &usedDefault);
    if (size <= 0 || usedDefault)
        return std::string();
    return std::string(bytes, size);
}

// The one character that the `length` bytes at `p` stand for in the code
// page, or empty when they do not make one that comes back as themselves.
std::wstring DecodeExactly(UINT codePage, const char* p, int length)
{
    wchar_t w[4];
    const int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, p, length, w, 4);
    if (n <= 0 || !StandsForItself(w, n))
        return std::wstring();
    const std::string back = Encode(codePage, w, n);
    if (back.size() != static_cast<size_t>(length) || std::memcmp(back.data(), p, length) != 0)
        return std::wstring();
    return std::wstring(w, n);
}

// How many bytes the character starting with `lead` takes in the code page.
int CharacterLength(UINT codePage, const CPINFO& info, unsigned char lead)
{
    if (codePage == CP_UTF8)
        return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return info.MaxCharSize > 1 && ::IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
}

} // namespace

wxString TextFromBytes(const std::string& bytes)
{
    const UINT codePage = ::GetACP();
    CPINFO info{};
    ::GetCPInfo(codePage, &info);
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();)
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = CharacterLength(codePage, info, lead);
        if (i + length <= bytes.size())
        {
            const std::wstring character = DecodeExactly(codePage, bytes.data() + i, length);
            if (!character.empty())
            {
                text += character;
                i += length;
                continue;
            }
        }
        text += static_cast<wchar_t>(BYTE_CHARACTER_BASE + lead);
        ++i;
    }
    return wxString(text);
}

std::string BytesFromText(const wxString& text)
{
    const UINT codePage = ::GetACP();
    const std::wstring units = text.ToStdWstring();
    std::string bytes;
    bytes.reserve(units.size());
    for (size_t i = 0; i < units.size();)
    {
        const wchar_t unit = units[i];
        if (IsByteCharacter(unit))
        {
            bytes += static_cast<char>(unit - BYTE_CHARACTER_BASE);
            ++i;
            continue;
        }
        const int length =
            IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]) ? 2 : 1;
        std::string encoded = Encode(codePage, units.data() + i, length);
        // Typed text the code page has no place for: its default character,
        // as the suite's other programs would write it.
        if (encoded.empty())
            encoded = "?";
        bytes += encoded;
        i += length;
    }
    return bytes;
}

// Paths are the system's wide strings, taken as they are.
wxString TextFromPath(const std::filesystem::path& path)
{
    return wxString(path.native());
}

std::filesystem::path PathFromText(const wxString& text)
{
    return std::filesystem::path(text.ToStdWstring());
}
