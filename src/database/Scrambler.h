#pragma once

#include <cstdint>

// The key with which the suite scrambles the body of its database files. It
// is a build setting (TOOLHUB_SCRAMBLE_KEY); only the low three bits of each
// character take effect.
constexpr std::uint32_t SCRAMBLE_KEY_LENGTH = 50;
extern const char SCRAMBLE_KEY[SCRAMBLE_KEY_LENGTH + 1];

// XORs byte k of the buffer with (key[k mod keyLength] << 5) & 0xFF. Applying
// it twice with the same key restores the bytes. keyLength is at least 1.
void ScrambleBuffer(unsigned char* buffer, std::uint32_t length, const char* key, std::uint32_t keyLength);

// One pass of the key without repeating it: length is at most the key's.
void ScrambleBlock(unsigned char* buffer, const char* key, std::uint32_t length);
