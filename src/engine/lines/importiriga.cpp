/*
 * Fills the amounts of the document line being written from the cursor's order line.
 * ScriviImportiRiga copies the unit price and discount fields, then picks one of two paths. When
 * the order is not an open one and the whole ordered quantity goes, it takes the order line's
 * total and, if the two exchange rates agree, its lire and euro twins. Otherwise it recomputes the
 * total from the price and total discount just written, for the quantity delivered, and converts
 * it. LeggiCambioRiga gathers the rates, operator and currency that both paths use.
 */
#include "importiriga.h"
#include "scritturariga.h"

#include "arrotondamento.h"
#include "calcoli.h"
#include "confrontaarrotondati.h"
#include "contesto.h"
#include "conversionieuro.h"
#include "gestrecordset.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "utilgenerali.h"

bool CambioRiga::diversi() const
{
    // When compare yields no result the rates count as equal, so the order's own twins are kept.
    const auto c = Variant::compare(cambioOrdine, cambioDocumento);
    return c.has_value() && *c != 0;
}

CambioRiga LeggiCambioRiga(scEvaOrdVen &eva)
{
    GestRecordset &rs = eva.mgRecs();
    CambioRiga c;
    c.cambioDocumento = rs.ValoreCampo(eva.msAliasTesDoc, eva.msTabTesta + QStringLiteral(".Cambio"));
    c.cambioOrdine = rs.ValoreCampo(eva.msAliasOrd, u"OrdVenTest.Cambio");
    // The operator and currency come from the order's currency, read through the order alias.
    c.operatore = rs.LeggiCampo(eva.msAliasOrd, u"Monete.Operatore").text();
    c.moneta = rs.ValoreCampo(eva.msAliasOrd, u"Monete.Moneta");
    return c;
}

bool PrendeImportiOrdine(double qta, double qtaOrdinata, bool daOrdAperto)
{
    // An open order never reuses the order's amounts. Otherwise the quantities must match at the
    // -8 precision given to ConfrontaArrotondati; delivering 9.5 of 10 ordered is partial and gets
    // a recomputed total.
    return !daOrdAperto && ConfrontaArrotondati(Variant(qta), Variant(qtaOrdinata), -8) == 0;
}

double RicalcolaTotale(const Variant &prezzo, double qta, const QString &scontoTot, int16_t numDecGest,
                       int16_t numDec)
{
    // The total discount text becomes one composite discount. The amount is computed at the
    // management decimals and then rounded to the currency decimals.
    const Variant sconto = CalcScontoComposto(scontoTot, nullptr, 0.0, 6);
    const Variant importo = CalcImportoRiga(prezzo, Variant(qta), sconto, gbArrUnitIntermedio, numDecGest);
    return arrotondaDecimali(importo, numDec);
}

void ConvertiTotale(double totale, const CambioRiga &cambio, Variant &valLire, Variant &valEuro)
{
    // Lire and euro decimals are the company's; the document's rate and the currency's operator
    // take a third currency to euro.
    ConvertiValute(Variant(totale), cambio.cambioDocumento, cambio.operatore, cambio.moneta, &valLire, &valEuro,
                   nullptr, true, true, true, std::nullopt, std::nullopt, std::nullopt, false, false,
                   QStringLiteral("E"), QStringLiteral("E"), 0);
}

void GemelliDaOrdine(double totale, const CambioRiga &cambio, const Variant &lireOrdine, const Variant &euroOrdine,
                     Variant &valLire, Variant &valEuro)
{
    // With differing rates the order's twins would reflect its own rate, so the total is converted
    // again at the document's rate.
    if (cambio.diversi()) {
        ConvertiTotale(totale, cambio, valLire, valEuro);
        return;
    }
    valLire = Variant(UtilGenerali::ValoreNumerico(lireOrdine));
    valEuro = Variant(UtilGenerali::ValoreNumerico(euroOrdine));
}

void ScriviImportiRiga(scEvaOrdVen &eva, const ConversioneRighe &c, const RigaInConversione &riga)
{
    GestRecordset &rs = eva.mgRecs();
    const QString &cur = c.aliasCursore;
    const QString &doc = c.aliasDettDoc;
    // A line of type D is descriptive: it gets a Null price and a Null total.
    const bool descrittiva = textEquals(rs.LeggiCampo(cur, u"OrdVenDett.TipoRiga").text(), u"D");

    Variant prezzo = Variant::null();
    if (!descrittiva)
        prezzo = rs.ValoreCampo(cur, eva.mbDaOrdAperto ? u"OrdVenEvaDett.ValUnitario" : u"OrdVenDett.ValUnitario");
    rs.ScriviCampo(doc, u"ValUnitario", prezzo);
    for (const char16_t *campo : {u"ScontoTab", u"ScontoCli", u"ScontoArt", u"ScontoQuant", u"ScontoTot",
                                  u"FlScontoPag", u"Promozione"})
        rs.ScriviCampo(doc, campo, rs.ValoreCampo(cur, QStringLiteral("OrdVenDett.") + QString::fromUtf16(campo)));

    const CambioRiga cambio = LeggiCambioRiga(eva);
    Variant valTotale = Variant::null(), valLire, valEuro;
    if (PrendeImportiOrdine(riga.qtaDaEvadere, riga.qtaOrdinata, eva.mbDaOrdAperto)) {
        if (descrittiva) {
            // A description line has no total: its twins go as the order holds them.
            valLire = rs.ValoreCampo(cur, u"OrdVenDett.ValLire");
            valEuro = rs.ValoreCampo(cur, u"OrdVenDett.ValEuro");
        } else {
            const double totale = UtilGenerali::ValoreNumerico(rs.ValoreCampo(cur, u"OrdVenDett.ValTotale"));
            valTotale = Variant(totale);
            GemelliDaOrdine(totale, cambio, rs.ValoreCampo(cur, u"OrdVenDett.ValLire"),
                            rs.ValoreCampo(cur, u"OrdVenDett.ValEuro"), valLire, valEuro);
        }
    } else {
        // The price and total discount are read back from the document row, so they must be
        // written above before this point.
        const double totale = RicalcolaTotale(rs.ValoreCampo(doc, u"ValUnitario"), riga.qtaDaEvadere,
                                              rs.ValoreCampo(doc, u"ScontoTot").text(), c.numDecGest, c.numDec);
        ConvertiTotale(totale, cambio, valLire, valEuro);
        // A descriptive line still receives converted twins, but its total stays Null.
        if (!descrittiva)
            valTotale = Variant(totale);
    }
    rs.ScriviCampo(doc, u"ValTotale", valTotale);
    rs.ScriviCampo(doc, u"ValLire", valLire);
    rs.ScriviCampo(doc, u"ValEuro", valEuro);
}
