/*
 * Helpers used by the footer's stages: code comparisons that ignore letter case, the exempt VAT
 * types, amount conversions, exact decimal products and quotients rounded half away from zero, and
 * the banding and summing of expenses.
 */
#include "utilpiede.h"

#include "textcompare.h"
#include "utilgenerali.h"
#include "vettorechiavi.h"

namespace piede {

bool uguale(const QString &a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool eIvaDaRipartire(const QString &chiave) { return textEquals(chiave, kIvaDaRipartire); }

bool tipoEsente(const QString &tipoIva)
{
    return tipoIva == QLatin1String("2") || tipoIva == QLatin1String("3") || tipoIva == QLatin1String("4") ||
           tipoIva == QLatin1String("5");
}

Currency prodotto(const DecimalNumber &a, const DecimalNumber &b, int esponenteDivisore, int16_t decimali)
{
    // Mantissas multiply and exponents add. For example, 3.5 × 250.00 is 35 × 25000 = 875000 at
    // exponent -1 - 2 - 2 = -5, that is 8.75000, which rounds to 8.75.
    return Currency::fromDecimal({a.mantissa * b.mantissa, a.exponent + b.exponent - esponenteDivisore},
                                 RoundMode::HalfAway, decimali);
}

Currency dividi(Currency v, int64_t divisore, int16_t decimali)
{
    return v.mulDiv(1, divisore, RoundMode::HalfAway, decimali);
}

Currency importo(const Variant &v)
{
    if (v.isBlank())
        return {};
    return v.toCurrency();
}

bool fissoAddebitato(Currency merce, Currency minimo, Currency massimo)
{
    const bool conMin = minimo > Currency(), conMax = massimo > Currency();
    return (!conMin || merce >= minimo) && (!conMax || merce <= massimo);
}

void sommaSpesa(VettoreChiavi &vettore, const QString &chiave, Currency v)
{
    if (!vettore.Esiste(chiave))
        vettore.setImporto(chiave, true, Currency());
    vettore.setImporto(chiave, true, vettore.Importo(chiave, true) + v);
}

} // namespace piede
