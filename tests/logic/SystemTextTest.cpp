// Text from the system's bytes and back: every byte string comes back
// unchanged, and the text in between can always be shown in a text field.

#include "SystemTextChecks.h"

#include <random>
#include <string>

TEST(SystemText, EveryByteStringComesBack)
{
    // Every string of up to two bytes.
    ExpectRoundTrip("");
    for (int first = 0; first < 256; ++first)
    {
        ExpectRoundTrip(std::string(1, char(first)));
        for (int second = 0; second < 256; ++second)
            ExpectRoundTrip(std::string{char(first), char(second)});
    }

    // Longer ones, drawn mostly from the bytes that start, continue or spoil
    // a sequence.
    const unsigned char telling[] = {0x00, 0x41, 0x7F, 0x80, 0x82, 0x8F, 0x90, 0x9C, 0x9F, 0xA0, 0xBF,
                                     0xC0, 0xC2, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8,
                                     0xFC, 0xFE, 0xFF, 0xB7, 0xBE, 0x9B};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(3, 12), pick(0, sizeof telling - 1), anyByte(0, 255), coin(0, 3);
    for (int round = 0; round < 200000; ++round)
    {
        std::string bytes(length(random), '\0');
        for (char& byte : bytes)
            byte = char(coin(random) == 0 ? anyByte(random) : telling[pick(random)]);
        ExpectRoundTrip(bytes);
        if (::testing::Test::HasFailure())
            break;
    }
}
