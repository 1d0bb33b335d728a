#include "TestSupport.h"

#include "database/Scrambler.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "toolhub \"dir\" 100%-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::set<std::string> FolderListing(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteScript(const std::string& path, const std::string& body)
{
    WriteBytes(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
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
    static const std::string bytes = [] {
        TempDir dir;
        const std::string db = dir / "fixture.sqlite";
        const std::string command = "sqlite3 " + ShellQuote(db) +
                                    " \"CREATE TABLE vars(id INTEGER PRIMARY KEY, name TEXT, unit TEXT);"
                                    " INSERT INTO vars(name, unit) VALUES('flow_temperature', 'degC'),"
                                    " ('compressor_speed', 'rpm');\"";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("sqlite3 failed");
        return ReadBytes(db);
    }();
    return bytes;
}

std::string DatabaseBytes(std::int32_t version, const std::string& body, const char* key)
{
    std::string scrambled = body;
    ScrambleBuffer(reinterpret_cast<unsigned char*>(scrambled.data()), static_cast<std::uint32_t>(scrambled.size()),
                   key, SCRAMBLE_KEY_LENGTH);
    const auto v = static_cast<std::uint32_t>(version);
    std::string file{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                     static_cast<char>(v >> 24 & 0xFF)};
    return file + scrambled;
}

std::string DatabaseBytes(std::int32_t version)
{
    return DatabaseBytes(version, SqliteFileBytes(), SCRAMBLE_KEY);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
{
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limited = m_old;
    limited.rlim_cur = bytes;
    m_ok = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}
