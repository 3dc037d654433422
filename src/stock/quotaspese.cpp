/*
 * Computes one line's share of a document's expenses per unit, split by quantity or by value or
 * taken as a percentage of the unit value, rounded to the currency decimals.
 */
#include "quotaspese.h"

#include "arrotondamento.h"
#include "confrontaarrotondati.h"
#include "contesto.h"
#include "textcompare.h"

namespace {

bool zero(double valore)
{
    return ConfrontaArrotondati(Variant(valore), Variant(0.0), -8) == 0;
}

} // namespace

double CalcolaQuotaSpese(const QString &psRipartSpese, double pdImportoSpese, double pdTotRighe,
                         const QString &psRipartPercVal, double pdQta, double pdValTotale, double pdValUnit)
{
    double importo = pdImportoSpese;
    bool percentuale = textEquals(psRipartPercVal, u"P");
    // A negative expense amount swaps the modes: its absolute value is read as a percentage when
    // the mode is V.
    if (pdImportoSpese < 0) {
        importo = -pdImportoSpese;
        percentuale = textEquals(psRipartPercVal, u"V");
    }
    const bool perQta = textEquals(psRipartSpese, u"Q");
    if ((!perQta && !textEquals(psRipartSpese, u"V")) || zero(importo) || zero(pdTotRighe) || pdQta == 0)
        return 0.0;
    if (percentuale)
        return arrotondaDecimali(importo * pdValUnit / 100, giNumDecImpEuro);
    const double base = perQta ? pdQta : pdValTotale;
    return arrotondaDecimali(((base / pdTotRighe) * importo) / pdQta, giNumDecImpEuro);
}
