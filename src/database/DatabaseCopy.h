#pragma once

#include <wx/string.h>

// Copies the file at `source` over `target`, byte for byte. The target is
// replaced whole or left exactly as it was: the copy goes to a temporary
// file beside it, is synced, and only then renamed over it. Copying a file
// onto itself leaves it intact. The source is only read.
bool CopyDatabaseFile(const wxString& source, const wxString& target);
