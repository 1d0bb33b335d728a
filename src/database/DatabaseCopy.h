#pragma once

#include <filesystem>

// Copies the file at `source` over `target`, byte for byte. The target is
// replaced whole or left exactly as it was (see AtomicFile; where its folder
// takes no new file it is rewritten in place, its old bytes kept aside until
// the copy is done). Copying a file onto itself leaves it intact. The source
// is only read, and only when it is a regular file. A failure is logged with
// the system's reason and both paths.
bool CopyDatabaseFile(const std::filesystem::path& source, const std::filesystem::path& target);
