/*
 * Rounds amounts by band tables kept per currency. The lire table or the euro one is read into a
 * static cache, ordered by upper limit. Each value takes the rounding of the first band whose
 * limit reaches it.
 */
#include "tabellearrotondamento.h"

#include "arrotondamento.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "textcompare.h"
#include "utilgenerali.h"

namespace {

// Sits in the type list when the table has no rows, so the currency's plain decimal rounding is
// used instead.
const QString kNessuno = QStringLiteral("Nessuno");

bool eLire(const QString &lettera)
{
    return textEquals(lettera, u"L");
}

// Refills the three parallel arrays with one entry per row, so index i of each describes the same
// band.
void carica(const QString &lettera, BandeArrotondamento &bande)
{
    bande.FinoA.clear();
    bande.ValArrot.clear();
    bande.TipoArrot.clear();
    GestRecordset rs;
    const QString alias =
        rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                QStringLiteral("Select * from") + (eLire(lettera) ? QStringLiteral(" ArrotLire") : QStringLiteral(" ArrotEuro")) +
                    QStringLiteral(" Order By FinoA"),
                false, dbOpenSnapshot);
    if (rs.NessunRecord(alias)) {
        bande.TipoArrot.push_back(kNessuno);
    } else {
        // The arrays grow with the rows read, whatever the set reports as its count.
        for (; !rs.Eof(alias); rs.MoveNext(alias)) {
            bande.FinoA.push_back(rs.LeggiCampo(alias, u"FinoA").toDouble());
            bande.ValArrot.push_back(rs.LeggiCampo(alias, u"ValArrot").toDouble());
            bande.TipoArrot.push_back(rs.LeggiCampo(alias, u"TipoArrot").text());
        }
    }
    rs.Chiudi(alias);
}

} // namespace

BandeArrotondamento &bandeLire()
{
    static BandeArrotondamento b;
    return b;
}

BandeArrotondamento &bandeEuro()
{
    static BandeArrotondamento b;
    return b;
}

// After this, the next ArrotValuta reads the tables again.
void azzeraBandeArrotondamento()
{
    bandeLire() = {};
    bandeEuro() = {};
}

double ArrotDaTabella(const Variant &valore, const QString &lettera, BandeArrotondamento &bande)
{
    // Reloads whenever `caricato` is not 1; ArrotValuta sets it after the first call, so later
    // calls reuse the cache.
    if (bande.caricato != 1 || bande.TipoArrot.empty())
        carica(lettera, bande);

    if (bande.TipoArrot.front() == kNessuno) {
        const int decimali = eLire(lettera) ? giNumDecPrzLire : giNumDecPrzEuro;
        return arrotondaDecimali(valore, decimali);
    }
    const double numero = UtilGenerali::ValoreNumerico(valore, false);
    // A value above every limit falls in the last band. Example: with limits 10, 100 and 1000, the
    // value 50 takes band 1 and 5000 takes band 2.
    size_t banda = bande.FinoA.size() - 1;
    for (size_t i = 0; i < bande.FinoA.size(); ++i) {
        if (numero <= bande.FinoA[i]) {
            banda = i;
            break;
        }
    }
    return UtilGenerali::ArrotondaValore(valore, bande.TipoArrot[banda], bande.ValArrot[banda]);
}

double ArrotValuta(const Variant &valore, const QString &lettera)
{
    if (eLire(lettera)) {
        const double r = ArrotDaTabella(valore, QStringLiteral("L"), bandeLire());
        bandeLire().caricato = 1;
        return r;
    }
    const double r = ArrotDaTabella(valore, QStringLiteral("E"), bandeEuro());
    bandeEuro().caricato = 1;
    return r;
}
