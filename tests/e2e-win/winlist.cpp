// Lists the visible top-level windows of the Wine session it runs in, the
// foremost first, each followed by its visible controls. Under a Wine
// virtual desktop the X server sees one window, the desktop, so this is how
// the end-to-end roads find a dialog, its texts and where to click.
//
//   window <left> <top> <right> <bottom> <title>
//   control <class> <left> <top> <right> <bottom> <enabled 0|1> <text>
//
// Rectangles are in screen pixels; titles and texts are UTF-8, hex-encoded
// so that blanks, line feeds and empty texts stay unambiguous.

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{

std::string Hex(const std::wstring& text)
{
    std::string bytes;
    if (!text.empty())
    {
        const int length = static_cast<int>(text.size());
        const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
        bytes.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex = "-"; // an empty text still takes a field
    if (!bytes.empty())
        hex.clear();
    for (unsigned char c : bytes)
    {
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
    }
    return hex;
}

std::wstring TextOf(HWND window)
{
    // WM_GETTEXT, unlike GetWindowTextW, also reads another process's controls.
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::string Rect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    char line[80];
    std::snprintf(line, sizeof line, "%ld %ld %ld %ld", rect.left, rect.top, rect.right, rect.bottom);
    return line;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM)
{
    if (!IsWindowVisible(control))
        return TRUE;
    wchar_t className[128] = L"";
    GetClassNameW(control, className, 128);
    std::printf("control %s %s %d %s\n", Hex(className).c_str(), Rect(control).c_str(),
                IsWindowEnabled(control) ? 1 : 0, Hex(TextOf(control)).c_str());
    return TRUE;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM)
{
    if (!IsWindowVisible(window))
        return TRUE;
    std::printf("window %s %s\n", Rect(window).c_str(), Hex(TextOf(window)).c_str());
    EnumChildWindows(window, PrintControl, 0);
    return TRUE;
}

} // namespace

int main()
{
    return EnumWindows(PrintWindow, 0) ? 0 : 1;
}
