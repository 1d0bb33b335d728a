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
wxString TextFromBytes(const std::string& bytes);
std::string BytesFromText(const wxString& text);

wxString TextFromPath(const std::filesystem::path& path);
std::filesystem::path PathFromText(const wxString& text);
