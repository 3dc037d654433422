#include "regolecelle.h"

#include "confrontaarrotondati.h"
#include "contesto.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace {

const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");
const QString kRiepilogo = QStringLiteral("*liv");

bool si(const QString &t) { return textEquals(t, kS); }

// Quantities compare at eight decimals.
int16_t confronta(double a, double b) { return ConfrontaArrotondati(Variant(a), Variant(b), -8); }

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
    const QString t = testo.text().toUpper();
    return (t == kS || t == kN) ? t : QString();
}

// The number of a typed text; nothing when the text is not a number written the Italian way.
std::optional<double> numero(const Variant &testo)
{
    if (testo.isNumber())
        return testo.toDouble();
    return regoleCelle::NumeroItaliano(testo.text());
}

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
    }
    const double aperta = riga.qta - riga.qtaEvasa;
    if ((riga.qta < 0 || si(consTotale)) && confronta(q, aperta) != 0) {
        q = aperta;
        e.messaggio = riga.qta < 0 ? testiCelle::kNegativa : testiCelle::kOrdineTotale;
    }
    if (confronta(q, 0) != 0 && textEquals(riga.livello1, kRiepilogo) && !si(consTotale) && confronta(q, aperta) != 0) {
        q = aperta;
        e.messaggio = testiCelle::kRiepilogoTotale;
    }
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
        return EsitoCella{.valore = Variant(*prezzo)};
    }
    if (!textEquals(campo, u"ASaldo"))
        return EsitoCella{.valore = testo};
    const QString f = testo.text().toUpper();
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
    const double q = UtilGenerali::Vuoto(testo, 8, 1, false) ? 0.0 : UtilGenerali::ValoreNumerico(testo, true);
    return UtilGenerali::ArrotondaValore(Variant(q), QStringLiteral("A"), 1.0, -giNumDecQta);
}

std::optional<double> NumeroItaliano(const QString &testo)
{
    const QString t = testo.trimmed();
    const bool segno = t.startsWith(u'-') || t.startsWith(u'+');
    const qsizetype virgola = t.indexOf(u',');
    const QString intera = t.mid(segno ? 1 : 0, virgola < 0 ? -1 : virgola - (segno ? 1 : 0));
    const QString decimali = virgola < 0 ? QString() : t.mid(virgola + 1);
    const auto soloCifre = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!soloCifre(decimali) || (intera.isEmpty() && decimali.isEmpty()))
        return std::nullopt;
    // the thousands grouped by ".": a first group of one to three digits, then groups of three
    const QStringList gruppi = intera.split(u'.');
    for (qsizetype g = 0; g < gruppi.size(); ++g) {
        const QString &gruppo = gruppi[g];
        const bool raggruppato = gruppi.size() == 1 || (g == 0 ? !gruppo.isEmpty() && gruppo.size() <= 3 : gruppo.size() == 3);
        if (!raggruppato || !soloCifre(gruppo))
            return std::nullopt;
    }
    QString scritto = t.startsWith(u'-') ? QStringLiteral("-") : QString();
    scritto += intera.isEmpty() ? QStringLiteral("0") : gruppi.join(QString());
    if (!decimali.isEmpty())
        scritto += u'.' + decimali;
    bool ok = false;
    const double n = QLocale::c().toDouble(scritto, &ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace regoleCelle
