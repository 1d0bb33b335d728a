#pragma once

#include <filesystem>
#include <string>

#include <wx/string.h>

// What the system keeps as bytes, shown and passed on as text: the strings of
// pref.set and the names of files. Whatever is read converts to text and back
// to the same bytes, so it can be shown, left alone and written back
// unchanged, and every byte sequence can be shown.
//
// On POSIX both are UTF-8. On Windows the strings of pref.set are in the
// system's ANSI code page, as the suite's other programs write them, and
// paths are the system's wide strings.
//
// A byte that is no text of its own (not part of a valid, showable character
// of the encoding) becomes the private-use character BYTE_CHARACTER_BASE +
// byte, and such a character becomes that byte again. The bytes of a
// character of that range in the input are taken one by one as well, so
// that no text is ever read back as other bytes than it came from.
wxString TextFromBytes(const std::string& bytes);
std::string BytesFromText(const wxString& text);

constexpr unsigned BYTE_CHARACTER_BASE = 0xF700; // to U+F7FF

wxString TextFromPath(const std::filesystem::path& path);
std::filesystem::path PathFromText(const wxString& text);
