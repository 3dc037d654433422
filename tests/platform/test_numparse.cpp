/*
 * Checks three number readers: the lenient parseNumber, the strict Italian-format
 * parseItalianNumber, and leadingNumber, which reads only a number's start.
 */
#include "numparse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

TEST(ParseNumber, Cases)
{
    // parseNumber works out which mark is the decimal one from the placement of commas and dots.
    // It also accepts an exponent, a leading comma and a trailing '#'.
    struct { const char *text; double expected; } ok[] = {
        {"1936,27", 1936.27}, {"1.06", 1.06}, {" -12 ", -12}, {"+3", 3}, {"1.234,5", 1234.5}, {"1,234.5", 1234.5},
        {"1.234.567", 1234567}, {"1.234.567,8", 1234567.8}, {"1000#", 1000}, {"1E3", 1000}, {"2,5e-1", 0.25},
        {",5", 0.5}, {"0", 0},
    };
    for (const auto &c : ok) {
        const auto v = parseNumber(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.expected) << c.text;
    }
    for (const char *bad : {"", " ", "abc", "1,2,3", "1.23.4", "12a", "--1", "1e", ".", "1 2"})
        EXPECT_FALSE(parseNumber(QString::fromUtf8(bad)).has_value()) << bad;
}

// The reading of every number a user types: dots only between thousands, the comma before the
// decimals.
TEST(ParseItalianNumber, Cases)
{
    // A dot must be followed by a group of three digits, so "1.450" is 1450 while "1.5" is
    // refused.
    const std::pair<const char *, double> ok[] = {
        {"0", 0}, {"7", 7}, {"1000", 1000}, {"1.000", 1000}, {"12.345.678", 12345678}, {"1,5", 1.5}, {",25", 0.25},
        {"1,", 1}, {"-3", -3}, {"+3", 3}, {"-1.000,5", -1000.5}, {" 2,5 ", 2.5}, {"001.000", 1000}, {"1.450", 1450},
    };
    for (const auto &[text, expected] : ok) {
        const auto v = parseItalianNumber(QString::fromUtf8(text));
        ASSERT_TRUE(v.has_value()) << text;
        EXPECT_DOUBLE_EQ(*v, expected) << text;
    }
    for (const char *bad : {"", " ", "1.5", "1.50", "1.000.00", "1000.000", ".5", "1,2,3", "1O", "0x10", "1e3", "1'000", "-",
                            ",", "--1", "1 000"})
        EXPECT_FALSE(parseItalianNumber(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(LeadingNumber, StopsAtTheFirstForeignCharacter)
{
    // Reading stops at the first character that cannot continue the number, so "12.5.6" gives
    // 12.5. Text with no number gives 0.
    struct { const char *text; double expected; } cases[] = {
        {"1.06", 1.06}, {"1,07 beta", 1.07}, {"  -3.5x", -3.5}, {"abc", 0}, {"", 0}, {"12.5.6", 12.5}, {"7.", 7},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

} // namespace
