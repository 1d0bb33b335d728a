#pragma once

// Checks shared by the tests of text from the system's bytes.

#include "common/SystemText.h"

#include <string>

#include <gtest/gtest.h>

// What a text field takes: characters only, no NUL that would end the text.
inline ::testing::AssertionResult Showable(const wxString& text)
{
    for (const wxUniChar ch : text)
    {
        const unsigned c = ch.GetValue();
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
        if (c == 0 || c > 0x10FFFF || surrogate || nonCharacter)
            return ::testing::AssertionFailure() << "U+" << std::hex << std::uppercase << c << " cannot be shown";
    }
    return ::testing::AssertionSuccess();
}

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char b : bytes)
        hex += std::string{' ', digits[b >> 4], digits[b & 15]};
    return hex;
}

inline void ExpectRoundTrip(const std::string& bytes)
{
    const wxString text = TextFromBytes(bytes);
    EXPECT_TRUE(Showable(text)) << "bytes" << Hex(bytes);
    EXPECT_EQ(Hex(BytesFromText(text)), Hex(bytes));
}

// The character that stands for a byte that is no text of its own.
inline std::wstring B(unsigned char byte)
{
    return std::wstring(1, static_cast<wchar_t>(BYTE_CHARACTER_BASE + byte));
}
