/*
 * Tests ScrambleBuffer and ScrambleBlock. Each byte is XORed with the low three bits of a key
 * character moved into its top three bits, and the key repeats over the buffer, so a second pass
 * undoes the first.
 */
#include "database/Scrambler.h"

#include <string>

#include <gtest/gtest.h>

namespace
{

unsigned char* Bytes(std::string& text)
{
    return reinterpret_cast<unsigned char*>(text.data());
}

} // namespace

TEST(Scrambler, LengthBoundsTheWork)
{
    std::string none = "untouched";
    // A length of 0 must leave the bytes alone.
    ScrambleBuffer(Bytes(none), 0, SCRAMBLE_KEY, SCRAMBLE_KEY_LENGTH);
    EXPECT_EQ(none, "untouched");

    // 120 zero bytes take key characters 0-49, 0-49, 0-19; the key's bytes
    // after its length and the buffer's after its length are not used.
    const std::string key = "The quick brown fox jumps over the lazy dog 012345";
    ASSERT_EQ(key.size(), 50u);
    const std::string keyAndMore = key + std::string(10, '\x07');
    std::string buffer(120, '\0');
    buffer += "tail";
    ScrambleBuffer(Bytes(buffer), 120, keyAndMore.c_str(), 50);
    for (std::size_t k = 0; k < 120; ++k)
        EXPECT_EQ(static_cast<unsigned char>(buffer[k]), (key[k % 50] & 7) << 5) << "byte " << k;
    EXPECT_EQ(buffer.substr(120), "tail");
}

TEST(Scrambler, AppliedTwiceRestores)
{
    std::string original;
    // Byte i is i*37 mod 256, so every byte value occurs.
    for (int i = 0; i < 1000; ++i)
        original += static_cast<char>(i * 37 % 256);
    std::string buffer = original;
    ScrambleBuffer(Bytes(buffer), 1000, SCRAMBLE_KEY, SCRAMBLE_KEY_LENGTH);
    EXPECT_NE(buffer, original);
    ScrambleBuffer(Bytes(buffer), 1000, SCRAMBLE_KEY, SCRAMBLE_KEY_LENGTH);
    EXPECT_EQ(buffer, original);
}

TEST(Scrambler, OnlyTheLowThreeBitsOfAKeyCharCount)
{
    const struct
    {
        char key;
        unsigned char in, out;
    } cases[] = {
        {'H', 0x53, 0x53},    // low bits 0: unchanged
        {'G', 0x53, 0xB3},    // 7: XOR 0xE0
        {'\xFF', 0x53, 0xB3}, // 7 as well, whatever the sign of char
        {'A', 0x53, 0x73},    // 1: XOR 0x20, S becomes s
        {'E', 0x00, 0xA0},    // 5: XOR 0xA0
        {'E', 0xA0, 0x00},
        {'-', 0x1F, 0xBF},    // 0x2D, 5: bits 0-4 stay
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << int(static_cast<unsigned char>(c.key)) << " in 0x"
                                        << int(c.in));
        unsigned char byte = c.in;
        // A one-character key of length 1 applies one mask to the single byte.
        ScrambleBuffer(&byte, 1, &c.key, 1);
        EXPECT_EQ(byte, c.out);
    }
}

TEST(Scrambler, BlockEqualsBufferForFifteenBytes)
{
    std::string viaBuffer = "SQLite format 3", viaBlock = viaBuffer;
    ScrambleBuffer(Bytes(viaBuffer), 15, SCRAMBLE_KEY, SCRAMBLE_KEY_LENGTH);
    // Here the third argument is the byte count, not a key length; for 15 bytes the result must
    // equal ScrambleBuffer's.
    ScrambleBlock(Bytes(viaBlock), SCRAMBLE_KEY, 15);
    EXPECT_EQ(viaBlock, viaBuffer);
    EXPECT_NE(viaBlock, "SQLite format 3");
}
