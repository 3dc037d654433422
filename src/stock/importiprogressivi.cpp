#include "importiprogressivi.h"

#include "apperror.h"
#include "calcoli.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this no sum of a progressive can come back into the currency range; below it every
// product and sum here stays well inside 128 bits.
constexpr double kOltreOgniImporto = 1e20;
// Decimals kept of a movement before it is added: far below the ten-thousandth.
constexpr int kDecimaliMassimi = 20;

DecimalNumber limitato(DecimalNumber d)
{
    if (d.exponent < -kDecimaliMassimi) {
        // A mantissa here has at most 34 digits: a shift beyond them leaves nothing.
        const int passo = -kDecimaliMassimi - d.exponent;
        d.mantissa = passo > 36 ? 0 : divideRounded(d.mantissa, pow10Int(passo), RoundMode::HalfEven);
        d.exponent = -kDecimaliMassimi;
    }
    return d;
}

} // namespace

DecimalNumber ImportoRigaMovimento(double valore)
{
    if (!std::isfinite(valore) || std::fabs(valore) >= kOltreOgniImporto)
        throw AppError::standard(ErrNum::Overflow);
    return limitato(DecimalNumber::fromDouble(valore));
}

DecimalNumber ProdottoMovimento(double unitario, double qta)
{
    const DecimalNumber u = ImportoRigaMovimento(unitario), q = ImportoRigaMovimento(qta);
    if (std::fabs(unitario * qta) >= kOltreOgniImporto)
        throw AppError::standard(ErrNum::Overflow);
    DecimalNumber p{u.mantissa * q.mantissa, u.exponent + q.exponent};
    p.normalize();
    return limitato(p);
}

Int128 SommaProgressivo(Int128 valore, const DecimalNumber &movimento, int decimali)
{
    if (std::fabs(movimento.toDouble()) >= kOltreOgniImporto)
        throw AppError::standard(ErrNum::Overflow);
    const DecimalNumber m = limitato(movimento);
    // Both at the finer exponent, at most ten-thousandths.
    const int e = std::min(-4, m.exponent);
    Int128 somma = valore * pow10Int(-4 - e) + m.mantissa * pow10Int(m.exponent - e);
    if (-decimali > e) {
        const Int128 passo = pow10Int(std::min(-decimali - e, 38));
        somma = divideRounded(somma, passo, RoundMode::HalfAway) * passo;
    }
    return e < -4 ? divideRounded(somma, pow10Int(-4 - e), RoundMode::HalfEven) : somma;
}

Currency SommaProgressivo(Currency valore, const DecimalNumber &movimento, int decimali)
{
    return Currency::fromExactUnits(SommaProgressivo(Int128{valore.units()}, movimento, decimali));
}

Currency QuotaImpegno(Currency qta, Currency ordinata, Currency valore)
{
    if (qta == ordinata || ordinata.isZero())
        return valore;
    return valore.mulDiv(qta.units(), ordinata.units(), RoundMode::HalfEven);
}

Currency ValoreImpegno(Currency qta, Currency ordinata, Currency valore, bool scorporo, const Variant &aliquota,
                       int16_t decimali)
{
    const Currency quota = QuotaImpegno(qta, ordinata, valore);
    return scorporo ? ScorporaIva(Variant(quota), aliquota, decimali).toCurrency() : quota;
}
