/*
 * Runs a separate probe program, TOOLHUB_EXECUTABLE_DIR_PROBE, copied into folders whose names are
 * not plain text under every locale, or reached through a symbolic link. The probe must print its
 * own folder, a NUL byte, and the path of pref.set in that folder, byte for byte and whatever the
 * locale.
 */
#include "support/TestSupport.h"

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{

// Runs the probe in `locale`; gives what it printed.
std::string RunProbe(const std::string& program, const char* locale)
{
    // The locale variables prefix only this command; ShellQuote keeps blanks and quotes in the
    // path as one word.
    const std::string command = "LC_ALL=" + std::string(locale) + " LANG=" + locale + " " + ShellQuote(program);
    std::FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return "(no start)";
    std::string printed;
    char buffer[512];
    // Reads until end of output, so a NUL inside what the probe prints is kept.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        printed.append(buffer, got);
    // A nonzero status from pclose adds a prefix, so a failed probe never matches an expected
    // path.
    return ::pclose(out) == 0 ? printed : "(failed) " + printed;
}

} // namespace

TEST(ExecutableDir, IsTheFolderTheProgramRunsFromWhateverItsName)
{
    const struct
    {
        const char* name;
        const char* folder; // its bytes
        const char* locale;
    } cases[] = {
        {"Latin-1 byte under a UTF-8 locale (no text there)", "caf\xE9", "C.UTF-8"},
        {"UTF-8 under the C locale", "caf\xC3\xA9", "C"},
        {"UTF-8 under a UTF-8 locale", "caf\xC3\xA9", "C.UTF-8"},
        {"blanks and quotes", "a b 'c' \"d\"", "C"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir root;
        const std::string folder = root / c.folder;
        fs::create_directory(folder);
        fs::copy_file(TOOLHUB_EXECUTABLE_DIR_PROBE, folder + "/probe");
        // The expected value is built from the same bytes the folder was created with, so no
        // conversion may alter them.
        EXPECT_EQ(RunProbe(folder + "/probe", c.locale), folder + '\0' + folder + "/pref.set");
    }
}

TEST(ExecutableDir, ALinkToTheProgramLeadsToItsOwnFolder)
{
    TempDir root;
    fs::create_directory(root / "real");
    fs::create_directory(root / "elsewhere");
    fs::copy_file(TOOLHUB_EXECUTABLE_DIR_PROBE, root / "real/probe");
    fs::create_symlink("../real/probe", root / "elsewhere/probe");
    // canonical resolves any links in the temporary root, so the expectation names the real folder
    // and not the link's folder.
    const std::string real = fs::canonical(root / "real").string();
    EXPECT_EQ(RunProbe(root / "elsewhere/probe", "C"), real + '\0' + real + "/pref.set");
}
