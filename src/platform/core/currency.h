#pragma once
// A fixed-point currency amount: a 64-bit count of ten-thousandths, as the run-time's
// Currency type. Never binary floating point. Its range is the whole count, from
// -922,337,203,685,477.5808 to 922,337,203,685,477.5807: every step that makes an amount checks
// it and raises overflow (6) beyond.
#include "decimal.h"

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Currency {
public:
    static constexpr int64_t Scale = 10000;
    // The range, in ten-thousandths.
    static constexpr int64_t MaxUnits = INT64_MAX, MinUnits = INT64_MIN;
    static constexpr bool inRange(Int128 units) { return units <= MaxUnits && units >= MinUnits; }

    constexpr Currency() = default;
    static constexpr Currency fromUnits(int64_t units) { return Currency(units); }
    // An exact count of ten-thousandths, such as a sum or product worked out wider.
    static Currency fromExactUnits(Int128 units);
    static Currency fromLong(int64_t whole);
    // Each rounding below takes `decimals` as the suite does: a step of 10^-decimals (tens for
    // -1), at most four decimals.
    // The exact decimal rounded in the mode to `decimals` decimals.
    static Currency fromDecimal(const DecimalNumber &d, RoundMode mode = RoundMode::HalfEven, int decimals = 4);
    // The double as the run-time shows it (15 significant digits), then to four decimals,
    // halves to even as the run-time's own conversion does.
    static Currency fromDouble(double value);
    // The same in the mode given, nullopt where fromDouble raises (out of range, not finite).
    static std::optional<Currency> fromDoubleIf(double value, RoundMode mode = RoundMode::HalfEven);
    // Plain decimal text with "." or "," as the decimal point; nullopt when malformed.
    static std::optional<Currency> parse(QStringView text);

    constexpr int64_t units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / Scale; }
    DecimalNumber toDecimal() const { return DecimalNumber{m_units, -4}; }
    QString toString() const; // "-1234.5" style: "." decimal point, no trailing zeros

    // Rounded to `decimals` decimals in the given mode; exact.
    Currency rounded(int decimals, RoundMode mode = RoundMode::HalfAway) const;
    // This amount x numerator / denominator, exact, then rounded in the mode to `decimals`
    // decimals. A denominator of 0 raises division by zero (11).
    Currency mulDiv(int64_t numerator, int64_t denominator, RoundMode mode, int decimals = 4) const;

    constexpr bool isZero() const { return m_units == 0; }
    constexpr auto operator<=>(const Currency &) const = default;

    Currency operator-() const;
    Currency &operator+=(Currency o);
    Currency &operator-=(Currency o);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // Product of two amounts, exact then to four decimals (halves to even).
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, int64_t k);
    // A ratio of amounts is a plain number.
    friend double operator/(Currency a, Currency b);

private:
    constexpr explicit Currency(int64_t u) : m_units(u) {}
    int64_t m_units = 0;
};
