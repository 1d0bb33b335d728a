#pragma once

// Helpers shared by the logic and the window tests: temporary folders, files
// as bytes, stand-in scripts and real database files.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <sys/resource.h>

#include <gtest/gtest.h>

// A fresh folder that is removed with everything in it at the end of scope.
// Its name holds a blank, a double quote and a percent sign, so every path
// built from it shows whether it is passed on as one piece.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadBytes(const std::string& path); // empty when missing
bool FileExists(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The relative paths of everything below `folder`, sub-folders included.
std::set<std::string> FolderListing(const std::string& folder);
// Writes an executable /bin/sh script with the given body after its #! line.
void WriteScript(const std::string& path, const std::string& body);

// The bytes of a real SQLite 3 database file, made once by the sqlite3 tool.
const std::string& SqliteFileBytes();

// A database file as the suite ships it: the version (32-bit little-endian)
// followed by `body` scrambled with `key` (50 characters).
std::string DatabaseBytes(std::int32_t version, const std::string& body, const char* key);
// The usual case: a real SQLite file scrambled with the build's key.
std::string DatabaseBytes(std::int32_t version);

// Compares file contents; on a mismatch it reports the sizes and the first
// differing offset instead of printing both files.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// Quotes a string for /bin/sh.
std::string ShellQuote(const std::string& text);

// Sets (or, given null, unsets) an environment variable for one scope and
// puts the old value back at its end.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Writes of this process past `bytes` fail with EFBIG instead of killing it,
// while the object lives; even root is held to the limit.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool Ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
    bool m_ok;
};
