#include "currency.h"

#include "apperror.h"

#include <cmath>
#include <limits>

namespace {

constexpr Int128 kMassimo = Currency::MaxUnits;

int64_t checked(Int128 units)
{
    if (!Currency::inRange(units))
        throw AppError::standard(ErrNum::Overflow);
    return static_cast<int64_t>(units);
}

// The decimals a rounding keeps: `d` decimals is a step of 10^-d, so below zero tens, hundreds
// (as the suite's rounding takes -d for its exponent), beyond four the amount's own
// ten-thousandths; below -15 the step passes the whole range as -15's does: the amount comes to 0
// or overflows.
int decimaliTenuti(int d)
{
    return d < -15 ? -15 : (d > 4 ? 4 : d);
}

Int128 magnitude(Int128 v)
{
    return v < 0 ? -v : v;
}

// mantissa x 10^exponent in ten-thousandths, rounded in the mode to `decimals` decimals;
// nullopt beyond the range. No intermediate leaves 128 bits.
std::optional<Int128> unitsOf(Int128 mantissa, int exponent, RoundMode mode, int decimals)
{
    const int d = decimaliTenuti(decimals);
    if (mantissa == 0)
        return Int128{0};
    // mantissa x 10^scale is the value in units of 10^-d
    int scale = exponent + d;
    Int128 n = 0;
    if (scale >= 0) {
        // a nonzero mantissa this far up is beyond the range whatever its digits
        if (scale > 19 || magnitude(mantissa) > (kMassimo + 1) / pow10Int(scale))
            return std::nullopt;
        n = mantissa * pow10Int(scale);
    } else {
        // so far down only the sign counts for the rounding
        if (scale < -38) {
            mantissa = mantissa < 0 ? -1 : 1;
            scale = -38;
        }
        n = divideRounded(mantissa, pow10Int(-scale), mode);
        if (magnitude(n) > kMassimo + 1)
            return std::nullopt;
    }
    n *= pow10Int(4 - d);
    if (!Currency::inRange(n))
        return std::nullopt;
    return n;
}

} // namespace

Currency Currency::fromExactUnits(Int128 units)
{
    return Currency(checked(units));
}

Currency Currency::fromLong(int64_t whole)
{
    return Currency(checked(static_cast<Int128>(whole) * Scale));
}

Currency Currency::fromDecimal(const DecimalNumber &d, RoundMode mode, int decimals)
{
    const std::optional<Int128> u = unitsOf(d.mantissa, d.exponent, mode, decimals);
    if (!u)
        throw AppError::standard(ErrNum::Overflow);
    return Currency(static_cast<int64_t>(*u));
}

Currency Currency::fromDouble(double value)
{
    const std::optional<Currency> c = fromDoubleIf(value);
    if (!c)
        throw AppError::standard(ErrNum::Overflow);
    return *c;
}

std::optional<Currency> Currency::fromDoubleIf(double value, RoundMode mode)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const DecimalNumber d = DecimalNumber::fromDouble(value);
    const std::optional<Int128> u = unitsOf(d.mantissa, d.exponent, mode, 4);
    if (!u)
        return std::nullopt;
    return Currency(static_cast<int64_t>(*u));
}

std::optional<Currency> Currency::parse(QStringView text)
{
    QString t = text.trimmed().toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::string s = t.toStdString();
    const auto d = DecimalNumber::fromString(s);
    if (!d)
        return std::nullopt;
    const std::optional<Int128> u = unitsOf(d->mantissa, d->exponent, RoundMode::HalfEven, 4);
    if (!u)
        return std::nullopt;
    return Currency(static_cast<int64_t>(*u));
}

QString Currency::toString() const
{
    DecimalNumber d{m_units, -4};
    d.normalize();
    return QString::fromStdString(d.toString());
}

Currency Currency::rounded(int decimals, RoundMode mode) const
{
    const int d = decimaliTenuti(decimals);
    if (d == 4)
        return *this;
    const Int128 den = pow10Int(4 - d);
    const Int128 n = divideRounded(m_units, den, mode);
    return Currency(checked(n * den));
}

Currency Currency::mulDiv(int64_t numerator, int64_t denominator, RoundMode mode, int decimals) const
{
    if (denominator == 0)
        throw AppError::standard(ErrNum::DivByZero);
    const Int128 step = pow10Int(4 - decimaliTenuti(decimals));
    Int128 num = static_cast<Int128>(m_units) * numerator;
    Int128 den = static_cast<Int128>(denominator) * step;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return Currency(checked(divideRounded(num, den, mode) * step));
}

Currency Currency::operator-() const
{
    return Currency(checked(-static_cast<Int128>(m_units)));
}

Currency &Currency::operator+=(Currency o)
{
    m_units = checked(static_cast<Int128>(m_units) + o.m_units);
    return *this;
}

Currency &Currency::operator-=(Currency o)
{
    m_units = checked(static_cast<Int128>(m_units) - o.m_units);
    return *this;
}

Currency operator*(Currency a, Currency b)
{
    const Int128 p = static_cast<Int128>(a.m_units) * b.m_units;
    return Currency(checked(divideRounded(p, Currency::Scale, RoundMode::HalfEven)));
}

Currency operator*(Currency a, int64_t k)
{
    return Currency(checked(static_cast<Int128>(a.m_units) * k));
}

double operator/(Currency a, Currency b)
{
    if (b.m_units == 0)
        throw AppError::standard(ErrNum::DivByZero);
    return static_cast<double>(a.m_units) / static_cast<double>(b.m_units);
}
