/*
 * Resolves file names against the running program's folder, or against a folder a test has set,
 * which then replaces it for every later lookup.
 */
#include "ExecutableDir.h"

#include "common/SystemText.h"

namespace fs = std::filesystem;

namespace
{
fs::path& TestingDir()
{
    static fs::path dir;
    return dir;
}
} // namespace

fs::path ExecutableDir()
{
    if (!TestingDir().empty())
        return TestingDir();
    return ExecutableFile().parent_path();
}

fs::path ExecutablePath(const wxString& name)
{
    const fs::path dir = ExecutableDir();
    // Without a folder the result is an empty path, not the bare name relative to the working
    // folder.
    return dir.empty() ? fs::path() : dir / PathFromText(name);
}

void SetExecutableDirForTesting(const fs::path& dir)
{
    TestingDir() = dir;
}
