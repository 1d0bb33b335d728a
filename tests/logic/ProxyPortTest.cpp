/*
 * Checks that ProxyPortFromText returns the number only for optional leading blanks, one optional
 * sign and decimal digits to the end, within int range. Anything else, including trailing spaces,
 * hex, a lone sign and values out of range, gives 8080.
 */
#include "app/ProxyPort.h"

#include <climits>

#include <gtest/gtest.h>

TEST(ProxyPort, WholeNumbersInThirtyTwoBitsElse8080)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"80", 80},
        {"  80", 80},
        {"\t80", 80},
        {"+80", 80},
        {"0080", 80},
        {"0", 0},
        {"-1", -1},
        {"65536", 65536},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"", 8080},
        {"  ", 8080},
        {"+", 8080},
        {"80x", 8080},
        {"80 ", 8080},
        {"8 0", 8080},
        {"0x50", 8080},
        {"2147483648", 8080},
        {"-2147483649", 8080},
        {"99999999999999999999", 8080},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProxyPortFromText(c.text), c.expected) << "text \"" << c.text << '"';
}
