/*
 * Cell rules of the picking grids. Each takes the text typed into a field and returns an
 * EsitoCella: either the value to store, or a refusal with its message and whether it shows in a
 * system window, and at times a second field of the same row to set. Testata handles the order
 * flags, Righe handles quantity, price and ASaldo of a line, and Spese handles the expense flag.
 * Fields without a rule come back unchanged.
 */
#include "regolecelle.h"

#include "arrotondamento.h"
#include "confrontaarrotondati.h"
#include "contesto.h"
#include "numparse.h"
#include "riepiloghilivelli.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <optional>


namespace {

const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");
const QString kRiepilogo = LivelloRiepilogo();

bool si(const QString &t) { return textEquals(t, kS); }

// Quantities compare at eight decimals.
int16_t confronta(double a, double b) { return ConfrontaArrotondati(Variant(a), Variant(b), -8); }

// A refusal carries no value. The grid keeps the cell's old value and shows the message.
EsitoCella rifiuto(const QString &messaggio, bool diSistema)
{
    EsitoCella e;
    e.rifiutato = true;
    e.messaggio = messaggio;
    e.finestraDiSistema = diSistema;
    return e;
}

// A flag typed into a cell, in upper case; nullopt-like empty when it is neither "S" nor "N".
QString flag(const Variant &testo)
{
    // Letter case is ignored, so "s" is taken and stored as "S".
    const QString t = testo.text().toUpper();
    return (t == kS || t == kN) ? t : QString();
}

// The number of a typed text; nothing when the text is not a number written the Italian way.
std::optional<double> numero(const Variant &testo)
{
    if (testo.isNumber())
        return testo.toDouble();
    return parseItalianNumber(testo.text());
}

// An empty or blank text is quantity 0, and it still goes through the checks below.
EsitoCella quantita(const Variant &testo, const RigaCella &riga, const QString &consTotale)
{
    EsitoCella e;
    const QString t = testo.text();
    double q = 0;
    if (!t.trimmed().isEmpty()) {
        // a text read as some other number would change the quantity without a word
        const std::optional<double> letto = numero(testo);
        if (!letto)
            return rifiuto(testiCelle::QtaNonValida(t), false);
        q = *letto;
        // a number no document can carry: refused here, not at the hand-over
        if (OltreLimiteGestito(q))
            return rifiuto(testiCelle::QtaOltreLimite(t.trimmed()), false);
        // The amount is checked as well: the quantity times the line's unit price.
        if (OltreLimiteGestito(q * riga.valUnitario))
            return rifiuto(testiCelle::ImportoOltreLimite(t.trimmed(), Variant(riga.valUnitario).toString()), false);
    }
    const double aperta = riga.qta - riga.qtaEvasa;
    // A negative ordered line, or an order taken in total, takes exactly what is still open.
    // Example: Qta 10, QtaEvasa 4, typed 3 with consTotale "S" gives 6 and the total-order
    // message.
    if ((riga.qta < 0 || si(consTotale)) && confronta(q, aperta) != 0) {
        q = aperta;
        e.messaggio = riga.qta < 0 ? testiCelle::kNegativa : testiCelle::kOrdineTotale;
    }
    // A summary-level row goes whole or not at all. Any nonzero quantity becomes the open one,
    // unless the order is already taken in total.
    if (confronta(q, 0) != 0 && textEquals(riga.livello1, kRiepilogo) && !si(consTotale) && confronta(q, aperta) != 0) {
        q = aperta;
        e.messaggio = testiCelle::kRiepilogoTotale;
    }
    // More than the open quantity is only a warning: the typed quantity is kept.
    if (confronta(aperta, q) < 0)
        e.messaggio = testiCelle::kPiuDellOrdinato;
    e.valore = Variant(q);
    return e;
}

} // namespace

namespace regoleCelle {

EsitoCella Testata(const QString &campo, const Variant &testo, const QString &consTotale)
{
    const bool selez = textEquals(campo, u"Selez");
    if (!selez && !textEquals(campo, u"EvadeTutto"))
        return EsitoCella{.valore = testo};
    const QString f = flag(testo);
    // A refused entry leaves the other flag as it was.
    if (f.isEmpty())
        return rifiuto(testiCelle::kSoloSN, true);
    // The two flags keep each other consistent. Selez "N" clears EvadeTutto, and EvadeTutto "S"
    // sets Selez. The other direction follows only when the order is taken in total.
    EsitoCella e{.valore = Variant(f)};
    if (selez) {
        e.campoCollegato = QStringLiteral("EvadeTutto");
        if (f == kN)
            e.valoreCollegato = kN;
        else if (si(consTotale))
            e.valoreCollegato = kS;
    } else {
        e.campoCollegato = QStringLiteral("Selez");
        if (f == kS)
            e.valoreCollegato = kS;
        else if (si(consTotale))
            e.valoreCollegato = kN;
    }
    // When no linked value was chosen, no linked field is returned, so the other flag stays as it
    // was.
    if (e.valoreCollegato.isEmpty())
        e.campoCollegato.clear();
    return e;
}

EsitoCella Righe(const QString &campo, const Variant &testo, const RigaCella &riga, const QString &consTotale)
{
    if (textEquals(campo, u"QtaDaEva"))
        return quantita(testo, riga, consTotale);
    if (textEquals(campo, u"ValUnitario")) {
        if (testo.text().trimmed().isEmpty())
            return EsitoCella{.valore = testo};
        const std::optional<double> prezzo = numero(testo);
        if (!prezzo)
            return rifiuto(testiCelle::PrezzoNonValido(testo.text()), false);
        if (OltreLimiteGestito(*prezzo))
            return rifiuto(testiCelle::PrezzoOltreLimite(testo.text().trimmed()), false);
        // The check uses the row's current quantity to pick, so a price is refused if it would
        // push the existing amount past the limit.
        if (OltreLimiteGestito(*prezzo * riga.qtaDaEva))
            return rifiuto(testiCelle::ImportoOltreLimite(Variant(riga.qtaDaEva).toString(), testo.text().trimmed()), false);
        return EsitoCella{.valore = Variant(*prezzo)};
    }
    if (!textEquals(campo, u"ASaldo"))
        return EsitoCella{.valore = testo};
    const QString f = testo.text().toUpper();
    // On a summary row only "N" (in either case) is accepted for ASaldo.
    if (textEquals(riga.livello1, kRiepilogo)) {
        if (f != kN)
            return rifiuto(testiCelle::kRiepilogoASaldo, false);
    } else if (flag(testo).isEmpty()) {
        return rifiuto(testiCelle::kSoloSN, false);
    }
    return EsitoCella{.valore = Variant(f)};
}

EsitoCella Spese(const QString &campo, const Variant &testo)
{
    if (!textEquals(campo, u"Selez"))
        return EsitoCella{.valore = testo};
    const QString f = flag(testo);
    if (f.isEmpty())
        return rifiuto(testiCelle::kSoloSN, true);
    return EsitoCella{.valore = Variant(f)};
}

double ArrotondaQtaDaEva(const Variant &testo)
{
    // Empty text counts as 0. Any value is rounded to the quantity decimals set in giNumDecQta.
    const double q = UtilGenerali::Vuoto(testo, vbString, 1, false) ? 0.0 : UtilGenerali::ValoreNumerico(testo, true);
    return arrotondaDecimali(q, giNumDecQta);
}

} // namespace regoleCelle
