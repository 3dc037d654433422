/*
 * Works out the new value of a flag cell after a click, returning it without writing anything.
 * Testata keeps an order's Selez and EvadeTutto in step, and Cons.Tot. "S" decides whether one
 * flag drags the other along. ASaldo switches a line's balance flag.
 */
#include "clictoggle.h"

#include "riepiloghilivelli.h"
#include "textcompare.h"

namespace {
const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");
bool si(const QString &f) { return textEquals(f, kS); }
} // namespace

namespace clicFlag {

QString Inverti(const QString &flag)
{
    // Any value other than "S", the empty string included, becomes "S".
    return si(flag) ? kN : kS;
}

// A field other than Selez or EvadeTutto returns the flags unchanged. With Cons.Tot. "S", setting
// Selez also sets EvadeTutto, and clearing EvadeTutto also clears Selez. Clearing Selez always
// clears EvadeTutto, and setting EvadeTutto always sets Selez.
FlagOrdine Testata(const QString &campo, const FlagOrdine &attuale, const QString &consTotale)
{
    FlagOrdine f = attuale;
    if (textEquals(campo, u"Selez")) {
        if (si(f.selez)) {
            f.evadeTutto = kN;
            f.selez = kN;
        } else {
            f.selez = kS;
            if (si(consTotale))
                f.evadeTutto = kS;
        }
    } else if (textEquals(campo, u"EvadeTutto")) {
        if (si(f.evadeTutto)) {
            f.evadeTutto = kN;
            if (si(consTotale))
                f.selez = kN;
        } else {
            f.evadeTutto = kS;
            f.selez = kS;
        }
    }
    return f;
}

QString ASaldo(const QString &attuale, const QString &livello1)
{
    // On a summary row a flag that is not "S" gives the empty string instead of "S".
    if (textEquals(livello1, LivelloRiepilogo()) && !si(attuale))
        return {};
    return Inverti(attuale);
}

} // namespace clicFlag
