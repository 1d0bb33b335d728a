#pragma once

// Helpers shared by the logic and the window tests: temporary folders, files
// as bytes, the stand-in program for the suite's tools and its updater, real
// database files, and failures that even an administrator cannot bypass.

#include "standin/StandInRecord.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A fresh folder that is removed with everything in it at the end of scope.
// Its name holds a blank and a percent sign, and a double quote where the
// system allows one in a name (not Windows) or a letter beyond ASCII where
// paths are wide strings (Windows), so every path built from it shows
// whether it is passed on as one piece.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // `name` is UTF-8 and may hold '/' between folders.
    std::filesystem::path operator/(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// A path as UTF-8 (on POSIX: its bytes as they are), as the stand-in
// records it.
std::string PathText(const std::filesystem::path& path);

std::string ReadBytes(const std::filesystem::path& path); // empty when missing
bool FileExists(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The relative paths of everything below `folder`, sub-folders included, as
// UTF-8 with '/' between folders.
std::set<std::string> FolderListing(const std::filesystem::path& folder);

// Copies the stand-in program (tests/standin) into `folder` as `exeName`,
// runnable, with `script` as what it does once it has recorded its start
// (see StandIn.cpp; empty: exit with 0).
void PutStandIn(const std::filesystem::path& folder, const std::string& exeName, const std::string& script = "");
// The complete runs the stand-in named `exeName` recorded in `folder`.
std::vector<StandInRun> StandInRuns(const std::filesystem::path& folder, const std::string& exeName);

// Writes a /bin/sh script with the given body after its #! line, executable
// on POSIX.
void WriteScript(const std::filesystem::path& path, const std::string& body);

// The bytes of a real SQLite 3 database file, made by the sqlite3 tool when
// the tests were built.
const std::string& SqliteFileBytes();

// A database file as the suite ships it: the version (32-bit little-endian)
// followed by `body` scrambled with `key` (50 characters).
std::string DatabaseBytes(std::int32_t version, const std::string& body, const char* key);
// The usual case: a real SQLite file scrambled with the build's key.
std::string DatabaseBytes(std::int32_t version);
// A database file of a few MiB: the real header and body, then bytes of
// every value, to an odd size that no copy buffer divides.
std::string LargeDatabaseBytes();

// The bytes that stand for `utf8` in the suite's text files (pref.set): the
// same UTF-8 on POSIX, the ANSI code page on Windows.
std::string SystemTextBytes(const std::string& utf8);

// Compares file contents; on a mismatch it reports the sizes and the first
// differing offset instead of printing both files.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// Quotes a string for /bin/sh.
std::string ShellQuote(const std::string& text);

// Whether a process of this identifier has ended (on POSIX: and been reaped).
bool ProcessEnded(long pid);

// Sets (or, given null, unsets) an environment variable for one scope and
// puts the old value back at its end; children started meanwhile inherit it.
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

// Whether this is a POSIX system; false on Windows. For the tests of what
// differs by system: a script started by its name, arguments as bytes, an
// 8-bit exit status, and the faults below.
bool OnPosix();

// Failures root (or an administrator) cannot bypass. Each exists on one kind
// of system only; a test that needs one skips, saying why, where it is
// missing, and uses the other system's fault where there is one.

// POSIX: writes of this process past `bytes` fail with EFBIG instead of
// killing it, while the object lives.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(std::uint64_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool Ok() const { return m_ok; }

private:
    std::uint64_t m_old = 0;
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Windows: `path` held open without sharing, as another program holding it
// would: no one can open, replace or delete it while the object lives.
class ScopedExclusiveLock
{
public:
    explicit ScopedExclusiveLock(const std::filesystem::path& path);
    ~ScopedExclusiveLock();
    ScopedExclusiveLock(const ScopedExclusiveLock&) = delete;
    ScopedExclusiveLock& operator=(const ScopedExclusiveLock&) = delete;
    bool Ok() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

// Windows: the file at `path` carries the read-only attribute while the
// object lives, which binds an administrator too. On POSIX root writes
// whatever the mode says, so there it holds nothing.
class ScopedReadOnlyAttribute
{
public:
    explicit ScopedReadOnlyAttribute(const std::filesystem::path& path);
    ~ScopedReadOnlyAttribute();
    ScopedReadOnlyAttribute(const ScopedReadOnlyAttribute&) = delete;
    ScopedReadOnlyAttribute& operator=(const ScopedReadOnlyAttribute&) = delete;
    bool Ok() const { return m_ok; }

private:
    std::filesystem::path m_path;
    bool m_ok = false;
};

// Linux: makes a folder immutable while the object lives: no entry may be
// added, removed or renamed there, not even by root, while the files in it
// stay writable. Not every file system supports it (tmpfs does not), and
// Windows has no such folder: Ok() says whether it took. The flag goes
// again at the end of scope, so declare the guard after the folder it
// protects.
class ScopedImmutableFolder
{
public:
    explicit ScopedImmutableFolder(const std::filesystem::path& folder);
    ~ScopedImmutableFolder();
    ScopedImmutableFolder(const ScopedImmutableFolder&) = delete;
    ScopedImmutableFolder& operator=(const ScopedImmutableFolder&) = delete;
    bool Ok() const { return m_ok; }

private:
    int m_fd = -1;
    int m_flags = 0;
    bool m_ok = false;
};

// POSIX: makes a FIFO nobody writes to at `path` (opening it for reading
// would wait). False where the system has none at a file's path (Windows).
bool MakeFifo(const std::filesystem::path& path);

// Runs `body` and gives what it returned, or -1 when it took longer than a
// few seconds or crashed: on POSIX in a child killed by an alarm, so that a
// reader that would wait forever fails the test instead of hanging it. On
// Windows in this process: nothing there waits for a writer at a file's
// path.
int RunWithDeadline(const std::function<int()>& body);

// The faults that make writing a file fail whoever asks, for the tests of
// what a failed write leaves behind. Each exists on one kind of system only.
enum class WriteFault
{
    SizeLimit, // POSIX: writes past 64 KiB fail with EFBIG (stops a copy midway)
    HeldOpen,  // Windows: the target is held open without sharing
    ReadOnly,  // Windows: the target has the read-only attribute
};

// Why this system cannot make `fault`; null when it can.
const char* MissingFault(WriteFault fault);

// The system's reason for the failure `fault` causes, as wxSysErrorMsgStr
// gives it ("error N: text").
std::string FaultReason(WriteFault fault);

// Puts `fault` on `target` (or, for a size limit, on this process) while the
// object lives.
class ScopedWriteFault
{
public:
    ScopedWriteFault(WriteFault fault, const std::filesystem::path& target);
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
    bool Ok() const;

private:
    std::optional<ScopedFileSizeLimit> m_limit;
    std::optional<ScopedExclusiveLock> m_lock;
    std::optional<ScopedReadOnlyAttribute> m_readOnly;
};

// A name for each, for the names of tests and their output.
const char* FaultName(WriteFault fault);
inline void PrintTo(WriteFault fault, std::ostream* out)
{
    *out << FaultName(fault);
}
