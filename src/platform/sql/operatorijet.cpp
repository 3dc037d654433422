/*
 * Evaluates Jet's binary and unary arithmetic on Variant values. operaJet settles concatenation
 * and Null first, then turns Empty into 0 and asks tipoOperazione for the result type. It then
 * dispatches by operator. The shared aritmetica computes +, - and * in that type. lungo and doppio
 * raise the overflow error for results outside 32 bits or not finite. negaJet follows the same
 * path with tipoNegazione.
 */
#include "operatorijet.h"

#include "apperror.h"
#include "tipijet.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void errore(int32_t n) { throw AppError::standard(n); }

Variant lungo(int64_t v)
{
    // Sums and products are computed in 64 bits, then checked: 2147483647 + 1 gives 2147483648,
    // which raises the overflow error.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) errore(ErrNum::Overflow);
    return Variant(static_cast<int32_t>(v));
}

Variant doppio(double v)
{
    if (!std::isfinite(v)) errore(ErrNum::Overflow);
    return Variant(v);
}

// Empty counts as 0, as in the run-time's arithmetic.
Variant pieno(const Variant &v)
{
    // Empty becomes a 16-bit integer 0, the narrowest whole type.
    return v.isEmpty() ? Variant(static_cast<int16_t>(0)) : v;
}

Variant aritmetica(Op op, TipoJet r, const Variant &a, const Variant &b)
{
    switch (r) {
    case TipoJet::Lungo: {
        // Both operands are widened to 64 bits, so the 32-bit result is checked only once, in
        // lungo.
        const int64_t x = a.toLong(), y = b.toLong();
        if (op == Op::Piu) return lungo(x + y);
        if (op == Op::Meno) return lungo(x - y);
        return lungo(x * y);
    }
    case TipoJet::Valuta: {
        const Currency x = a.toCurrency(), y = b.toCurrency();
        if (op == Op::Piu) return Variant(x + y);
        if (op == Op::Meno) return Variant(x - y);
        // A whole number multiplies exactly; two amounts give four decimals, halves to even.
        if (tipoDiValore(b) != TipoJet::Valuta) return Variant(x * static_cast<int64_t>(b.toLong()));
        // When either side is a whole number, the amount is multiplied by that integer exactly:
        // 2.5 times 3 gives 7.5.
        if (tipoDiValore(a) != TipoJet::Valuta) return Variant(y * static_cast<int64_t>(a.toLong()));
        return Variant(x * y);
    }
    default: {
        const double x = a.toDouble(), y = b.toDouble();
        if (op == Op::Piu) return doppio(x + y);
        if (op == Op::Meno) return doppio(x - y);
        return doppio(x * y);
    }
    }
}

} // namespace

QString testoJet(const Variant &v)
{
    // True is written as -1, Jet's value for it.
    if (v.type() == Variant::Type::Boolean) return QString::number(v.toBool() ? -1 : 0);
    return v.text();
}

Variant operaJet(Op op, const Variant &a0, const Variant &b0)
{
    if (op == Op::Concatena) {
        // Only two Nulls give Null; a single Null side still yields the other side's text.
        if (a0.isNull() && b0.isNull()) return Variant::null();
        return Variant(testoJet(a0) + testoJet(b0));
    }
    if (a0.isNull() || b0.isNull()) return Variant::null();
    const Variant a = pieno(a0), b = pieno(b0);
    const TipoJet ta = tipoDiValore(a), tb = tipoDiValore(b);
    // The result type depends on both operand types and the operator.
    const TipoJet r = tipoOperazione(op, ta, tb);
    switch (op) {
    case Op::Piu: case Op::Meno:
        if (r == TipoJet::Testo) return Variant(a.text() + b.text());
        // Two texts under "+" or "-" typed as text are joined. A date result works on serial day
        // numbers: a date plus 1.5 moves one day and twelve hours later.
        if (r == TipoJet::Data)
            return Variant(Date::fromSerial(op == Op::Piu ? a.toDouble() + b.toDouble() : a.toDouble() - b.toDouble()));
        // Date minus date gives the days between them as a double.
        if (ta == TipoJet::Data && tb == TipoJet::Data) return doppio(a.toDouble() - b.toDouble());
        return aritmetica(op, r, a, b);
    case Op::Per: return aritmetica(op, r, a, b);
    case Op::Diviso: {
        // "/" always divides in double, whatever the operand types.
        const double x = a.toDouble(), y = b.toDouble();
        if (y == 0.0) errore(ErrNum::DivByZero);
        return doppio(x / y);
    }
    case Op::DivisioneIntera: case Op::Modulo: {
        // The operands are rounded to whole numbers first (halves to even).
        const int32_t x = a.toLong(), y = b.toLong();
        if (y == 0) errore(ErrNum::DivByZero);
        // x Mod -1 is 0 for every x. It is given directly because the smallest int32 % -1 is
        // undefined in C++.
        if (op == Op::Modulo) return Variant(y == -1 ? 0 : x % y);
        // The smallest int32 divided by -1 would be 2147483648, which does not fit.
        if (x == std::numeric_limits<int32_t>::min() && y == -1) errore(ErrNum::Overflow);
        return Variant(static_cast<int32_t>(x / y));
    }
    case Op::Potenza: {
        const double x = a.toDouble(), y = b.toDouble();
        // Zero to a negative power, and a negative base to a fractional power, have no real
        // result, so they raise an invalid call.
        if ((x == 0.0 && y < 0.0) || (x < 0.0 && y != std::trunc(y))) errore(ErrNum::InvalidCall);
        return doppio(std::pow(x, y));
    }
    default: break;
    }
    // Any operator not handled above, such as a comparison or a logical one, is refused here.
    errore(ErrNum::InvalidCall);
}

Variant negaJet(const Variant &a0)
{
    if (a0.isNull()) return a0;
    const Variant a = pieno(a0);
    switch (tipoNegazione(tipoDiValore(a))) {
    // Negated in 64 bits, so negating -2147483648 reaches lungo as 2147483648 and raises the
    // overflow error.
    case TipoJet::Lungo: return lungo(-static_cast<int64_t>(a.toLong()));
    case TipoJet::Valuta: return Variant(-a.toCurrency());
    default: return doppio(-a.toDouble());
    }
}
