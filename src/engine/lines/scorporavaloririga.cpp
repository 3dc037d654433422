/*
 * Computes a line's amounts net of VAT and its net unit value. Every result goes out through the
 * reference parameters; the function returns nothing.
 */
#include "scorporavaloririga.h"

#include "apperror.h"
#include "arrotondamento.h"
#include "calcoli.h"
#include "contesto.h"
#include "utilgenerali.h"

#include <cmath>

namespace {

// Null and Empty count as 0; a text that is not a number raises 13.
double Numero(const Variant &v)
{
    return v.isBlank() ? 0.0 : v.toDouble();
}

} // namespace

void ScorporaValoriRiga(const Variant &qta, const QString &tipoIva, const Variant &aliquota,
                        const QString &prezziIvati, int16_t decImporto, int16_t decUnitario,
                        const Variant & /*valUnitario*/, const Variant &importo, const Variant &importoLire,
                        const Variant &importoEuro, Variant &valUnitarioNetto, Variant &importoNetto,
                        Variant &importoLireNetto, Variant &importoEuroNetto)
{
    if (IvaDaScorporare(tipoIva, prezziIvati)) {
        importoNetto = ScorporaIva(importo, aliquota, decImporto);
        // The lire and euro twins are rounded to the global lire and euro price decimals, not to
        // decImporto.
        importoLireNetto = ScorporaIva(importoLire, aliquota, giNumDecPrzLire);
        importoEuroNetto = ScorporaIva(importoEuro, aliquota, giNumDecPrzEuro);
    } else {
        importoNetto = importo;
        importoLireNetto = importoLire;
        importoEuroNetto = importoEuro;
    }

    const double quantita = Numero(qta);
    // A quantity of 0 cannot divide, so the unit value becomes the whole net amount.
    if (quantita == 0.0) {
        valUnitarioNetto = importoNetto;
        return;
    }
    const double unitario = Numero(importoNetto) / quantita;
    // A division that produces infinity or NaN is raised as an overflow instead of being stored.
    if (!std::isfinite(unitario))
        throw AppError::standard(ErrNum::Overflow);
    // Truncated with "T": for example, a net amount of 10 over a quantity of 3 with 2 decimals
    // gives 3.33.
    valUnitarioNetto = Variant(arrotondaDecimali(unitario, decUnitario, QStringLiteral("T")));
}
