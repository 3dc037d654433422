/*
 * Checks Currency, an exact amount kept as a 64-bit count of ten-thousandths. Amounts are made
 * from doubles, text, exact decimals and unit counts, then combined by arithmetic, mulDiv and
 * rounded. Overflow has two forms: fromDoubleIf and parse return an empty optional, while the
 * other calls throw AppError numbered ErrNum::Overflow. Doubles are read by their shortest decimal
 * text, so 2.675 stays 2.675 instead of the binary value just below it. Halves then round to even.
 */
#include "apperror.h"
#include "currency.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <optional>

namespace {

TEST(Currency, FromDoubleIsDecimalCorrectWithHalvesToEven)
{
    // 1.00005 lies exactly halfway between units and goes to the even 10000, while 1.00015 goes to
    // 10002. -0.00005 ends at 0, and 0.1 + 0.2 lands on exactly 3000.
    struct { double in; int64_t units; } cases[] = {
        {123456789.1234, 1234567891234}, {0.0001, 1}, {2.675, 26750}, {0.1 + 0.2, 3000},
        {1.00005, 10000}, {1.00015, 10002}, {-1.00015, -10002}, {-0.00005, 0}, {92233720368.5477, 922337203685477},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).units(), c.units) << c.in;
}

TEST(Currency, OverflowRaisesSix)
{
    // 1e15 is already past the largest amount, about 9.22e14, and NaN and infinity are refused
    // like it.
    for (double v : {1e15, -1e15, 1e300, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(Currency::fromDoubleIf(v).has_value()) << v;
    }
    // Up rounds toward plus infinity, so a positive speck becomes one unit and a negative speck
    // becomes zero.
    EXPECT_EQ(Currency::fromDoubleIf(0.00001, RoundMode::Up)->units(), 1);
    EXPECT_EQ(Currency::fromDoubleIf(-0.00001, RoundMode::Up)->units(), 0);
    // This is the largest whole amount the double can hold; it is still below INT64_MAX,
    // 9223372036854775807.
    EXPECT_EQ(Currency::fromDoubleIf(922337203685477.0)->units(), 9223372036854770000);
    for (double v : {1e15, -1e15, 1e300}) {
        try {
            Currency::fromDouble(v);
            ADD_FAILURE() << v;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), ErrNum::Overflow);
        }
    }
    // Adding a single unit to the largest count must raise rather than wrap.
    const Currency max = Currency::fromUnits(INT64_MAX);
    EXPECT_THROW(max + Currency::fromUnits(1), AppError);
}

// The range is the whole 64-bit count, -922,337,203,685,477.5808 to 922,337,203,685,477.5807,
// wherever an amount is made: its two ends are amounts, one unit beyond either is an overflow.
TEST(Currency, TheRangeIsTheWholeCountOfTenThousandths)
{
    // Int128 lets each end be passed one unit beyond the 64-bit range.
    const Int128 massimo = INT64_MAX, minimo = INT64_MIN;
    EXPECT_EQ(Currency::fromExactUnits(massimo).units(), INT64_MAX);
    EXPECT_EQ(Currency::fromExactUnits(minimo).units(), INT64_MIN);
    // Parsing accepts the minimum as text, but not its positive mirror, which is one unit too
    // large.
    EXPECT_EQ(Currency::parse(u"-922337203685477.5808")->units(), INT64_MIN);
    EXPECT_FALSE(Currency::parse(u"922337203685477.5808").has_value());
    // Subtraction may land exactly on INT64_MIN without raising.
    EXPECT_EQ((Currency::fromUnits(INT64_MIN + 1) - Currency::fromUnits(1)).units(), INT64_MIN);
    EXPECT_EQ(Currency::fromDecimal({minimo, -4}).units(), INT64_MIN);
    EXPECT_EQ(Currency::fromUnits(INT64_MIN + 2).mulDiv(1, 1, RoundMode::HalfEven).units(), INT64_MIN + 2);
    // Each call crosses an end by exactly one unit. Negating INT64_MIN and multiplying it by -1
    // both do this.
    const std::function<void()> oltre[] = {
        [&] { Currency::fromExactUnits(massimo + 1); },
        [&] { Currency::fromExactUnits(minimo - 1); },
        [] { -Currency::fromUnits(INT64_MIN); },
        [] { Currency::fromUnits(INT64_MIN) - Currency::fromUnits(1); },
        [&] { Currency::fromDecimal({massimo + 1, -4}); },
        [] { Currency::fromUnits(INT64_MIN).mulDiv(-1, 1, RoundMode::HalfEven); },
    };
    for (const auto &f : oltre) {
        try {
            f();
            ADD_FAILURE() << "no overflow";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), ErrNum::Overflow);
        }
    }
}

// An exact decimal made an amount at the decimals and in the mode asked, however far its
// exponent lies from the units: far up an overflow, far down only its sign left to round.
TEST(Currency, FromDecimalRoundsInTheModeAtTheDecimalsAsked)
{
    // Each row is an exact decimal mantissa x 10^esponente, rounded in modo at decimali places.
    // The expected unit count is given, or nullopt when an overflow is expected.
    struct {
        Int128 mantissa;
        int esponente;
        RoundMode modo;
        int decimali;
        std::optional<int64_t> unita; // nullopt: overflow
    } casi[] = {
        {2675, -3, RoundMode::HalfAway, 2, 26800},
        {-2675, -3, RoundMode::HalfAway, 2, -26800},
        {2665, -3, RoundMode::HalfEven, 2, 26600},
        {26751, -4, RoundMode::TowardZero, 2, 26700},
        {-26751, -4, RoundMode::Down, 2, -26800},
        {123456789, -8, RoundMode::HalfEven, 4, 12346},
        {15, -1, RoundMode::HalfAway, 0, 20000},
        {15, -1, RoundMode::HalfAway, -3, 0},      // fewer than none: a step of 10^3, as the suite rounds
        {15, 2, RoundMode::HalfAway, -3, 20000000}, // 1500 to thousands: 2000
        {15, 2, RoundMode::HalfAway, -30, 0},      // a step beyond the range: nothing left
        {15, -1, RoundMode::HalfAway, 9, 15000},   // more than four: four
        {12, 3, RoundMode::HalfEven, 4, 120000000},
        {1, -60, RoundMode::Up, 2, 100},
        {-1, -60, RoundMode::Up, 2, 0},
        {-1, -60, RoundMode::Down, 4, -1},
        {Int128{1} << 100, -60, RoundMode::HalfEven, 4, 0},
        {1, 15, RoundMode::HalfEven, 4, std::nullopt},
        {1, 200, RoundMode::HalfEven, 4, std::nullopt},
        {Int128{1} << 120, -10, RoundMode::HalfEven, 4, std::nullopt},
    };
    for (const auto &c : casi) {
        // Int128 is shown through a double so that each failure names its mantissa.
        SCOPED_TRACE(static_cast<double>(c.mantissa));
        SCOPED_TRACE(c.esponente);
        if (c.unita) {
            EXPECT_EQ(Currency::fromDecimal({c.mantissa, c.esponente}, c.modo, c.decimali).units(), *c.unita);
        } else {
            EXPECT_THROW(Currency::fromDecimal({c.mantissa, c.esponente}, c.modo, c.decimali), AppError);
        }
    }
}

// a x n / d exact, rounded once at the end, whatever the signs.
TEST(Currency, MulDivRoundsOnceInItsMode)
{
    // Each row gives an amount as text, n, d, the mode, the decimals and the expected text.
    struct {
        const char16_t *importo;
        int64_t numeratore, denominatore;
        RoundMode modo;
        int decimali;
        const char *atteso;
    } casi[] = {
        {u"1", 1, 3, RoundMode::HalfEven, 4, "0.3333"},
        {u"2", 1, 3, RoundMode::HalfEven, 4, "0.6667"},
        {u"-2", 1, 3, RoundMode::HalfEven, 4, "-0.6667"},
        {u"2", -1, 3, RoundMode::HalfEven, 4, "-0.6667"},
        {u"2", 1, -3, RoundMode::HalfEven, 4, "-0.6667"},
        {u"-2", -1, -3, RoundMode::HalfEven, 4, "-0.6667"},
        {u"0.0001", 1, 2, RoundMode::HalfEven, 4, "0"},
        {u"0.0003", 1, 2, RoundMode::HalfEven, 4, "0.0002"},
        {u"0.0001", 1, 2, RoundMode::HalfAway, 4, "0.0001"},
        {u"-0.0001", 1, 2, RoundMode::HalfAway, 4, "-0.0001"},
        {u"1.25", 1, 1, RoundMode::HalfAway, 1, "1.3"},
        {u"1.25", 1, 1, RoundMode::HalfEven, 1, "1.2"},
        {u"10", 1, 3, RoundMode::Up, 2, "3.34"},
        {u"-10", 1, 3, RoundMode::Up, 2, "-3.33"},
        {u"10", 1, 3, RoundMode::TowardZero, 0, "3"},
        // fewer than none: to tens, as a rounding of the suite to -1 decimals
        {u"100", 1, 8, RoundMode::HalfAway, -1, "10"},
        {u"100", 1, 6, RoundMode::HalfAway, -1, "20"},
        // the product is exact beyond the range before it is divided
        {u"900000000000000", 3, 7, RoundMode::HalfEven, 4, "385714285714285.7143"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.atteso);
        EXPECT_EQ(Currency::parse(c.importo)->mulDiv(c.numeratore, c.denominatore, c.modo, c.decimali).toString(),
                  c.atteso);
    }
    // A zero denominator raises. So does a result of 1.8e15, which lies beyond the range.
    EXPECT_THROW(Currency::fromLong(1).mulDiv(1, 0, RoundMode::HalfEven), AppError);
    EXPECT_THROW(Currency::fromLong(900000000000000).mulDiv(2, 1, RoundMode::HalfEven), AppError);
}

TEST(Currency, ArithmeticIsExact)
{
    // Parsing takes either a comma or a dot before the decimals.
    const Currency a = *Currency::parse(u"0,1"), b = *Currency::parse(u"0.2");
    EXPECT_EQ((a + b).units(), 3000);
    EXPECT_EQ((a - b).toString(), "-0.1");
    // 1.2345 x 1.0001 = 1.23462345 -> 1.2346
    EXPECT_EQ((*Currency::parse(u"1.2345") * *Currency::parse(u"1.0001")).toString(), "1.2346");
    // 0.00005 exact half goes to even
    EXPECT_EQ((*Currency::parse(u"0.0001") * *Currency::parse(u"0.5")).units(), 0);
    EXPECT_EQ((Currency::fromLong(3) * 7).toString(), "21");
    // Dividing one amount by another yields a plain double.
    EXPECT_DOUBLE_EQ(Currency::fromLong(1) / Currency::fromLong(4), 0.25);
    EXPECT_THROW(Currency::fromLong(1) / Currency(), AppError);
}

TEST(Currency, RoundedToDecimals)
{
    // With no mode given, rounding goes half away from zero: 125 at -1 decimals gives 130, not the
    // 120 that half to even would give.
    const Currency c = *Currency::parse(u"2.675");
    EXPECT_EQ(c.rounded(2).toString(), "2.68");
    EXPECT_EQ((-c).rounded(2).toString(), "-2.68");
    EXPECT_EQ(c.rounded(2, RoundMode::TowardZero).toString(), "2.67");
    EXPECT_EQ(c.rounded(0, RoundMode::Up).toString(), "3");
    EXPECT_EQ((-c).rounded(0, RoundMode::Up).toString(), "-2");
    EXPECT_EQ(c.rounded(2, RoundMode::HalfEven).toString(), "2.68");
    // fewer than none: tens, hundreds, as the suite's rounding takes -d for its exponent; more
    // than four: the amount as it is
    EXPECT_EQ(Currency::fromLong(125).rounded(-1).toString(), "130");
    EXPECT_EQ(Currency::fromLong(-125).rounded(-2).toString(), "-100");
    EXPECT_EQ(c.rounded(7).toString(), "2.675");
    // Rounding to a step far beyond the range toward zero leaves nothing.
    EXPECT_EQ(Currency::fromLong(900000000000000).rounded(-20, RoundMode::TowardZero).toString(), "0");
    // 6e14 rounded to the nearest 10^15 becomes 1e15, which is past the range and so raises.
    EXPECT_THROW(Currency::fromLong(600000000000000).rounded(-15), AppError);
}

TEST(Currency, Parse)
{
    // Blanks are trimmed and the comma is the decimal mark, so 1936.27 is 19362700 units. A
    // twenty-digit number is refused as out of range.
    EXPECT_EQ(Currency::parse(u" 1936,27 ")->units(), 19362700);
    EXPECT_EQ(Currency::parse(u"-0.00005")->units(), 0);
    EXPECT_FALSE(Currency::parse(u"abc").has_value());
    EXPECT_FALSE(Currency::parse(u"99999999999999999999").has_value());
}

} // namespace
