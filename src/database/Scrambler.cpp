#include "Scrambler.h"

#include "ScrambleKey.h"

static_assert(sizeof(TOOLHUB_SCRAMBLE_KEY) == SCRAMBLE_KEY_LENGTH + 1, "the scramble key has 50 characters");

const char SCRAMBLE_KEY[SCRAMBLE_KEY_LENGTH + 1] = TOOLHUB_SCRAMBLE_KEY;

void ScrambleBlock(unsigned char* buffer, const char* key, std::uint32_t length)
{
    for (std::uint32_t i = 0; i < length; ++i)
        buffer[i] ^= static_cast<unsigned char>(static_cast<unsigned char>(key[i]) << 5);
}

void ScrambleBuffer(unsigned char* buffer, std::uint32_t length, const char* key, std::uint32_t keyLength)
{
    // The key restarts at every block of keyLength bytes; the last block is
    // the remainder and may be empty.
    for (std::uint32_t start = 0; start < length; start += keyLength)
    {
        const std::uint32_t rest = length - start;
        ScrambleBlock(buffer + start, key, rest < keyLength ? rest : keyLength);
    }
}
