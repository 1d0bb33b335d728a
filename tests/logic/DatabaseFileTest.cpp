/*
 * Tests how a database file's version is read and how a downloaded candidate is judged against the
 * installed vars.veskdb. The version cases pin the byte order, the sign and the too-short files.
 * The check cases pin three things: the minimum length of 19 bytes, the signed comparison of
 * versions, and which parts of the scrambling key the check depends on. KeyWith builds altered
 * keys, and DatabaseBytes scrambles a candidate with them.
 */
#include "database/DatabaseFile.h"
#include "database/Scrambler.h"
#include "support/TestSupport.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

namespace
{

// SCRAMBLE_KEY with `change` applied to each of its characters 0 to 49.
template <typename Change>
std::string KeyWith(Change change)
{
    // The explicit length takes SCRAMBLE_KEY_LENGTH characters; the change gets each index and
    // unsigned value, and its result is narrowed back to char.
    std::string key(SCRAMBLE_KEY, SCRAMBLE_KEY_LENGTH);
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(change(i, static_cast<unsigned char>(key[i])));
    return key;
}

} // namespace

// Little-endian and signed: "\x00\x01\x00\x00" is 0 + 1*256 = 256, and "\x00\x00\x00\x80" sets
// only the top bit, giving INT_MIN; bytes after the first four are ignored.
TEST(DatabaseVersion, ReadsTheFirstFourBytesSignedLittleEndian)
{
    const struct
    {
        std::optional<std::string> file;
        std::int32_t expected;
    } cases[] = {
        {std::string("\x05\x00\x00\x00", 4), 5},
        {std::string("\x00\x01\x00\x00", 4), 256},
        {std::string("\xFF\xFF\xFF\xFF", 4), -1},
        {std::string("\xFE\xFF\xFF\xFF", 4), -2},
        {std::string("\x00\x00\x00\x80", 4), INT_MIN},
        {std::string("\xFF\xFF\xFF\x7F" "body", 8), INT_MAX},
        {DatabaseBytes(7), 7},
        {std::nullopt, NO_DATABASE_VERSION},             // missing
        {std::string(), NO_DATABASE_VERSION},            // too short to hold a version:
        {std::string("\x05", 1), NO_DATABASE_VERSION},   // a deliberate -1
        {std::string("\x05\x00\x00", 3), NO_DATABASE_VERSION},
    };
    for (const auto& c : cases)
    {
        // PrintToString shows the file's bytes in the trace, because two cases can share an
        // expected value.
        SCOPED_TRACE(testing::PrintToString(c.file));
        TempDir dir;
        const std::filesystem::path path = dir / "vars.veskdb";
        // With nullopt no file is written, so the path does not exist.
        if (c.file)
            WriteBytes(path, *c.file);
        EXPECT_EQ(ReadVersionOfDatabase(path), c.expected);
    }
}

TEST(DatabaseCheck, HeaderAndVersionsDecide)
{
    const std::string db7 = DatabaseBytes(7);
    // The first 19 bytes are the shortest candidate the check accepts; the "18 bytes" case below
    // is invalid.
    const std::string exact19 = db7.substr(0, 19);
    // XOR with 0x20 flips the case of letters only; other characters stay as they are.
    const std::string keyCaseFlipped = KeyWith([](std::size_t, unsigned char c) {
        return std::isalpha(c) ? c ^ 0x20 : c;
    });
    // XOR with 0xF8 flips bits 3 to 7 of every character and leaves the low three bits.
    const std::string keyHighBits = KeyWith([](std::size_t, unsigned char c) { return c ^ 0xF8; });
    // Only characters from index 15 on change, in their low three bits.
    const std::string keyTail = KeyWith([](std::size_t i, unsigned char c) { return i >= 15 ? c ^ 0x07 : c; });
    // Sentinel path, replaced below by the installed path itself.
    const std::string INSTALLED = "<installed>"; // the candidate path names vars.veskdb itself

    // A candidate is outdated when its version is below the installed one, compared as signed. The
    // cases expect a missing or too short installed file to behave like version -1: a candidate of
    // -1 passes and one of -2 does not.
    const struct
    {
        const char* name;
        std::optional<std::string> candidate; // none: no file at the candidate path
        std::optional<std::string> installed; // none: no vars.veskdb
        int expected;
        // Defaulted, so most rows give only four fields.
        std::optional<std::string> path = std::nullopt; // the candidate path, when not varsnew.veskdb
    } cases[] = {
        {"exactly 19 bytes, none installed", exact19, std::nullopt, DB_CHECK_VALID},
        {"19 bytes v7, installed 7", exact19, DatabaseBytes(7), DB_CHECK_VALID},
        {"19 bytes v7, installed 6", exact19, DatabaseBytes(6), DB_CHECK_VALID},
        {"19 bytes v7, installed 8", exact19, DatabaseBytes(8), DB_CHECK_OUTDATED},
        {"v-1, none installed", DatabaseBytes(-1), std::nullopt, DB_CHECK_VALID},
        {"v-2, none installed", DatabaseBytes(-2), std::nullopt, DB_CHECK_OUTDATED},
        {"INT_MIN, none installed", DatabaseBytes(INT_MIN), std::nullopt, DB_CHECK_OUTDATED},
        {"v-1, installed 0: signed", DatabaseBytes(-1), DatabaseBytes(0), DB_CHECK_OUTDATED},
        {"INT_MAX, installed INT_MIN", DatabaseBytes(INT_MAX), DatabaseBytes(INT_MIN), DB_CHECK_VALID},
        {"v-1, installed -1 (as none)", DatabaseBytes(-1), DatabaseBytes(-1), DB_CHECK_VALID},
        {"v-2, installed -1 (as none)", DatabaseBytes(-2), DatabaseBytes(-1), DB_CHECK_OUTDATED},
        {"v-1, installed of 2 bytes (as none)", DatabaseBytes(-1), std::string("\x07\x00", 2), DB_CHECK_VALID},
        {"v-2, installed of 2 bytes (as none)", DatabaseBytes(-2), std::string("\x07\x00", 2), DB_CHECK_OUTDATED},
        {"18 bytes", db7.substr(0, 18), std::nullopt, DB_CHECK_INVALID},
        {"3 bytes", db7.substr(0, 3), std::nullopt, DB_CHECK_INVALID},
        {"empty", std::string(), std::nullopt, DB_CHECK_INVALID},
        {"missing", std::nullopt, std::nullopt, DB_CHECK_INVALID},
        {"missing, installed 7", std::nullopt, DatabaseBytes(7), DB_CHECK_INVALID},
        {"empty path", std::nullopt, std::nullopt, DB_CHECK_INVALID, std::string()},
        {"byte 19 zero", exact19 + '\0', DatabaseBytes(7), DB_CHECK_VALID},
        {"byte 19 and on garbage", exact19 + std::string(5000, '\xA5'), DatabaseBytes(7), DB_CHECK_VALID},
        {"byte 19 and on garbage, installed 8", exact19 + std::string(5000, '\xA5'), DatabaseBytes(8),
         DB_CHECK_OUTDATED},
        {"the installed file itself", std::nullopt, DatabaseBytes(7), DB_CHECK_VALID, INSTALLED},
        {"the installed file itself, v-1", std::nullopt, DatabaseBytes(-1), DB_CHECK_VALID, INSTALLED},
        {"key with letters case flipped", DatabaseBytes(7, SqliteFileBytes(), keyCaseFlipped.c_str()),
         std::nullopt, DB_CHECK_VALID},
        {"key with bits 3-7 of every char changed", DatabaseBytes(7, SqliteFileBytes(), keyHighBits.c_str()),
         std::nullopt, DB_CHECK_VALID},
        {"key with chars 15-49 changed", DatabaseBytes(7, SqliteFileBytes(), keyTail.c_str()), std::nullopt,
         DB_CHECK_VALID},
        {"a plain SQLite file", db7.substr(0, 4) + SqliteFileBytes(), std::nullopt, DB_CHECK_INVALID},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path installed = dir / "vars.veskdb";
        std::filesystem::path candidate = dir / "varsnew.veskdb";
        if (c.path)
            candidate = *c.path == INSTALLED ? installed : std::filesystem::path(*c.path);
        if (c.installed)
            WriteBytes(installed, *c.installed);
        if (c.candidate)
            WriteBytes(candidate, *c.candidate);
        EXPECT_EQ(CheckCandidateDatabase(candidate, installed), c.expected);
        // The check changes neither file.
        if (c.candidate)
        {
            EXPECT_EQ(ReadBytes(candidate), *c.candidate);
        }
        if (c.installed)
        {
            EXPECT_EQ(ReadBytes(installed), *c.installed);
        }
    }
}

// Together with the valid key cases above: only the low three bits of characters 0 to 14 matter,
// so each of these 15 * 3 = 45 single-bit changes must make the candidate invalid.
TEST(DatabaseCheck, KeyDifferingInTheLowBitsOfCharsZeroToFourteenFails)
{
    for (std::size_t k = 0; k < 15; ++k)
        for (unsigned char bits : {0x01, 0x02, 0x04})
        {
            SCOPED_TRACE("char " + std::to_string(k) + " xor " + std::to_string(bits));
            const std::string key = KeyWith([&](std::size_t i, unsigned char c) { return i == k ? c ^ bits : c; });
            TempDir dir;
            WriteBytes(dir / "varsnew.veskdb", DatabaseBytes(7, SqliteFileBytes(), key.c_str()));
            EXPECT_EQ(CheckCandidateDatabase(dir / "varsnew.veskdb", dir / "vars.veskdb"),
                      DB_CHECK_INVALID);
        }
}

// 19 valid bytes followed by zeros up to 1 TiB; a check that read past its head could not finish
// within two seconds.
TEST(DatabaseCheck, ReadsOnlyTheHeadOfAHugeCandidate)
{
    TempDir dir;
    const std::filesystem::path candidate = dir / "varsnew.veskdb";
    WriteBytes(candidate, DatabaseBytes(7).substr(0, 19));
    std::error_code error;
    // The error_code overload reports a file system without sparse files through `error` instead
    // of throwing, so the test can skip.
    std::filesystem::resize_file(candidate, std::uintmax_t(1) << 40, error); // 1 TiB, sparse
    if (error)
        GTEST_SKIP() << "no sparse file of 1 TiB here";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CheckCandidateDatabase(candidate, dir / "vars.veskdb"), DB_CHECK_VALID);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
