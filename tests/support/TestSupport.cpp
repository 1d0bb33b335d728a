#include "TestSupport.h"
#include "TestSupportPlatform.h"

#include "database/Scrambler.h"
#include "sqlite_fixture.h" // made by the build with sqlite3

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937 random(seed());
    // create_directory returns false when the name already exists, so a clash just tries another
    // number. After 100 clashes the constructor throws, and other filesystem errors throw from
    // create_directory itself.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        fs::path candidate = fs::temp_directory_path() / TempDirPrefix();
        // The suffix is a number from 0 to 999999 added to the platform's prefix.
        candidate += std::to_string(random() % 1000000);
        if (fs::create_directory(candidate))
        {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored and
    // may leave the folder behind.
    fs::remove_all(m_path, ignored);
}

fs::path TempDir::operator/(const std::string& name) const
{
    // u8path reads the name as UTF-8 on every platform.
    return m_path / fs::u8path(name);
}

std::string PathText(const fs::path& path)
{
    return path.u8string();
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(path, ignored);
}

std::set<std::string> FolderListing(const fs::path& folder)
{
    std::set<std::string> names;
    // Folders are listed as well as files, as relative paths with '/' separators. A missing folder
    // throws.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).generic_u8string());
    return names;
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The check after the write catches a failed open as well as a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + PathText(path));
}

void PutStandIn(const fs::path& folder, const std::string& exeName, const std::string& script)
{
    // A copy, not a link: the launcher and the stand-in find their files
    // beside their own resolved executable.
    const fs::path exe = folder / fs::u8path(exeName);
    fs::copy_file(fs::u8path(TOOLHUB_STANDIN), exe, fs::copy_options::overwrite_existing);
    fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::path scriptFile = exe;
    scriptFile += ".script";
    if (script.empty())
        fs::remove(scriptFile);
    else
        WriteBytes(scriptFile, script);
}

std::vector<StandInRun> StandInRuns(const fs::path& folder, const std::string& exeName)
{
    // Without a record file the bytes are empty and no runs come back.
    return ParseRuns(ReadBytes(folder / fs::u8path(exeName + ".record")));
}

void WriteScript(const fs::path& path, const std::string& body)
{
    WriteBytes(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // This finds the first offset where the two differ. For "abc" against "abd" it is 2. When one
    // is a prefix of the other, it is the shorter length.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected, the first difference at offset " << at;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

const std::string& SqliteFileBytes()
{
    // Built once, on first use, from the embedded fixture array, whose sizeof is its byte count.
    static const std::string bytes(reinterpret_cast<const char*>(fixture_sqlite), sizeof fixture_sqlite);
    return bytes;
}

std::string DatabaseBytes(std::int32_t version, const std::string& body, const char* key)
{
    std::string scrambled = body;
    // Only the body is scrambled, in a copy; the version header stays plain.
    ScrambleBuffer(reinterpret_cast<unsigned char*>(scrambled.data()), static_cast<std::uint32_t>(scrambled.size()),
                   key, SCRAMBLE_KEY_LENGTH);
    // Casting to unsigned gives a negative version its two's-complement bytes. The bytes are
    // written low first, so 12 is 0C 00 00 00 and -1 is FF FF FF FF.
    const auto v = static_cast<std::uint32_t>(version);
    std::string file{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                     static_cast<char>(v >> 24 & 0xFF)};
    return file + scrambled;
}

std::string DatabaseBytes(std::int32_t version)
{
    return DatabaseBytes(version, SqliteFileBytes(), SCRAMBLE_KEY);
}

std::string LargeDatabaseBytes()
{
    std::string bytes = DatabaseBytes(12);
    std::uint32_t state = 12345;
    // A linear congruential generator with a fixed seed appends its top byte each step, so the
    // content is the same on every run. It stops at (3 << 20) + 517 = 3146245 bytes.
    while (bytes.size() < (3u << 20) + 517)
    {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    // m_old is only filled when the variable was set.
    if (const char* old = std::getenv(name))
        m_old = old;
    // A null value asks SetEnvironment to remove the variable.
    SetEnvironment(m_name, value ? std::optional<std::string>(value) : std::nullopt);
}

ScopedEnv::~ScopedEnv()
{
    SetEnvironment(m_name, m_old);
}

const char* MissingFault(WriteFault fault)
{
    switch (fault)
    {
    // Returns why a fault cannot be made on this platform, or null when it can. SizeLimit only
    // works on POSIX, and HeldOpen and ReadOnly only elsewhere.
    case WriteFault::SizeLimit: return OnPosix() ? nullptr : "Windows has no file-size limit; HeldOpen stands in";
    case WriteFault::HeldOpen: return OnPosix() ? "POSIX locks bind only those who ask for them" : nullptr;
    case WriteFault::ReadOnly: return OnPosix() ? "root writes whatever a file's mode says" : nullptr;
    }
    // Only reached for a value outside the enumerators, since each case returns.
    return "unknown fault";
}

std::string FaultReason(WriteFault fault)
{
    switch (fault)
    {
    // These are the texts the tests expect in the program's error messages for each fault.
    case WriteFault::SizeLimit: return "error 27: File too large";
    // Wine's answer to a rename over a file held open (Windows may say 32,
    // a sharing violation).
    case WriteFault::HeldOpen: return "error 5: Access denied.";
    case WriteFault::ReadOnly: return "error 5: Access denied.";
    }
    return "";
}

const char* FaultName(WriteFault fault)
{
    switch (fault)
    {
    case WriteFault::SizeLimit: return "SizeLimit";
    case WriteFault::HeldOpen: return "HeldOpenWithoutSharing";
    case WriteFault::ReadOnly: return "ReadOnlyAttribute";
    }
    return "";
}

ScopedWriteFault::ScopedWriteFault(WriteFault fault, const fs::path& target)
{
    switch (fault)
    {
    // The size limit is 64 KiB.
    case WriteFault::SizeLimit: m_limit.emplace(64 * 1024); break;
    case WriteFault::HeldOpen: m_lock.emplace(target); break;
    case WriteFault::ReadOnly: m_readOnly.emplace(target); break;
    }
}

bool ScopedWriteFault::Ok() const
{
    // The constructor engages exactly one member for a listed fault, so Ok reports whether that
    // fault took effect.
    return (m_limit && m_limit->Ok()) || (m_lock && m_lock->Ok()) || (m_readOnly && m_readOnly->Ok());
}
