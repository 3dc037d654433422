/*
 * Applies one movement row to stock. It skips rows that move no stock, picks the provisional or
 * definitive row table, and stores the row's quantity and values in the ContestoPosting. It then
 * opens the article's cost row for the header's year and passes it to AggiornaArticoliProg for the
 * source and destination warehouses, then to AggiornaArticoliCosti and AggiornaArticoliFor.
 * varGiacenza and segnoCosto are locals handed to the progressive calls and then to the cost call,
 * in that order. The result is 0 when the row is done or skipped, otherwise the first nonzero
 * status of a callee, returned at once.
 */
#include "aggiornarigamov.h"

#include "aggiornaarticolicosti.h"
#include "aggiornaarticolifor.h"
#include "aggiornaarticoliprog.h"
#include "arrotondamento.h"
#include "connessionedb.h"
#include "contesto.h"
#include "conversionieuro.h"
#include "datimagazzino.h"
#include "letteralisql.h"
#include "monete.h"
#include "utilposting.h"

using posting::codice;

int16_t AggiornaRigaMov(const QString &psModo, bool pbRigheDefinitive, GestRecordset &pgRec, const QString &psAliasTes,
                        const QString &psAliasRiga, const QString &psTipoRiga, bool pbAggForArt,
                        int16_t piSoloValScarico, double &pdValScaricoLire, double &pdValScarico, bool pbAggProg,
                        bool pbAggCosti, double &pdTotRipartSpese, QString &psRipartSpesePercVal,
                        ContestoPosting &contesto)
{
    GestRecordset &rs = pgRec;
    // Reads a header field by its qualified name from the header alias.
    const auto tes = [&](const char *campo) { return rs.LeggiCampo(psAliasTes, QString::fromLatin1(campo)); };
    const auto tesTesto = [&](const char *campo) { return tes(campo).text(); };
    const bool dettaglio = codice(psTipoRiga, u"D");

    // 1. Rows that move no stock.
    const QString artMag = rs.LeggiCampo(psAliasRiga, u"Articoli.ArtMag").text();
    // An empty ArtMag counts as a stock article. Only a non-empty value other than "S" skips the
    // row.
    if (!artMag.isEmpty() && !codice(artMag, u"S"))
        return 0;
    const QString tipoMov = tesTesto("MagCausali.TipoMov");
    if (codice(tipoMov, u"O") || codice(tipoMov, u"D"))
        return 0;
    // A detail row is skipped when its article has a value in LivGruppo1.
    if (dettaglio && !UtilGenerali::Vuoto(rs.LeggiCampo(psAliasRiga, u"Articoli.LivGruppo1"), vbString, 1, false))
        return 0;

    // 2. Row table.
    QString t;
    // The provisional (App) tables are used unless the mode is "D" or the rows are definitive.
    if (!codice(psModo, u"D") && !pbRigheDefinitive)
        t = dettaglio ? QStringLiteral("MovMagDettApp") : QStringLiteral("MovMagLivApp");
    else
        t = dettaglio ? QStringLiteral("MovMagDett") : QStringLiteral("MovMagLiv");
    // Prefixes the chosen table's name, so the same field names work on all four tables.
    const auto riga = [&](const char *campo) {
        return rs.LeggiCampo(psAliasRiga, t + QLatin1Char('.') + QString::fromLatin1(campo));
    };

    // 3. Quantity and values.
    const double qtaAggMag = UtilGenerali::ValoreNumerico(riga("QtaAggMag"), true);
    // The rounded quantity goes to the context, while the raw QtaAggMag is what gets compared with
    // Qta below.
    contesto.mdQtaRiga = arrotondaDecimali(qtaAggMag, giNumDecQta);
    contesto.mdValRigaLire = UtilGenerali::ValoreNumerico(riga("ValLire"), true);
    contesto.mdValRiga = UtilGenerali::ValoreNumerico(riga("ValEuro"), true);

    // 4. Unit values per stock unit.
    if (qtaAggMag != UtilGenerali::ValoreNumerico(riga("Qta"), true) && contesto.mdQtaRiga != 0) {
        // When the stock quantity differs from the row quantity, the unit value is the total over
        // the stock quantity. For example, ValEuro 120 over QtaAggMag 12 gives 10. A zero quantity
        // takes the other branch instead of dividing.
        contesto.mdValUnitRigaLire = arrotondaDecimali(contesto.mdValRigaLire / contesto.mdQtaRiga, giNumDecImpLire);
        contesto.mdValUnitRiga = arrotondaDecimali(contesto.mdValRiga / contesto.mdQtaRiga, giNumDecImpEuro);
    } else {
        QString operatore, cee;
        const QString moneta = tesTesto("Moneta");
        LeggiMoneta(moneta, nullptr, nullptr, &operatore, &cee);
        Variant lire, euro;
        // Otherwise the row's own unit value is converted to lire and euro through the header's
        // rate and the currency's operator.
        ConvertiValute(riga("ValUnitario"), tes("Cambio"), operatore, Variant(moneta), &lire, &euro, nullptr, true,
                       true, true, Variant(giNumDecImpLire), Variant(giNumDecImpEuro), std::nullopt, false, false,
                       QStringLiteral("E"), QStringLiteral("E"), 0);
        contesto.mdValUnitRigaLire = lire.toDouble();
        contesto.mdValUnitRiga = euro.toDouble();
    }

    // Every record set opened for the row is closed when the row ends, also on an error.
    posting::AliasAperti aperti(rs);
    // The aliases are tracked by reference, so values assigned later by Apri or by the callees are
    // closed as well, including on the early returns.
    QString aliasCosti, aliasProv, aliasDest;
    aperti.segui(aliasCosti);
    aperti.segui(aliasProv);
    aperti.segui(aliasDest);

    // 5. Cost row.
    const int16_t flagLivLis =
        UtilGenerali::ValoreNonNullo(rs.LeggiCampo(psAliasRiga, u"Articoli.FlagLivLis"), true, true).toInteger();
    // Detail rows match the cost row with empty levels, while level rows use their own Livello1
    // and Livello2.
    const Variant condLivelli = dettaglio
                                    ? SqlCondLivelli(flagLivLis, Variant(QString()), Variant(QString()), true, false)
                                    : SqlCondLivelli(flagLivLis, riga("Livello1"), riga("Livello2"), false, false);
    // The level condition's text is appended directly after the article test, which is the only
    // place it goes.
    aliasCosti = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                         QStringLiteral("Select * from ArticoliCosti") + QStringLiteral(" Where Anno = ") +
                             sqlEva::I(tes("MovMagTes.Anno")) + QStringLiteral(" And Articolo = ") +
                             sqlEva::T(posting::ArticoloRiga(rs, psAliasRiga, psTipoRiga, t)) +
                             condLivelli.text(),
                         false, dbOpenDynaset);
    // Filled by the warehouse updates and then read by the cost update.
    double varGiacenza = 0;
    int16_t segnoCosto = 0;

    const bool provMagazzino = codice(tesTesto("MagCausali.Prov"), u"M");
    const bool destMagazzino = codice(tesTesto("MagCausali.Dest"), u"M");
    // 6. Source warehouse.
    if (pbAggProg && provMagazzino) {
        // Each warehouse gets its own progressive alias. A nonzero status ends the row before any
        // cost is touched.
        const int16_t stato = AggiornaArticoliProg(
            tesTesto("MagazzinoProv"), false, psModo, rs, psAliasTes, psAliasRiga, psTipoRiga, t, aliasProv, aliasCosti,
            varGiacenza, segnoCosto, pbAggForArt, piSoloValScarico, pdValScaricoLire, pdValScarico, contesto);
        if (stato != 0)
            return stato;
    }
    // 7. Destination warehouse: the opposite movement of the source when both are warehouses.
    if (pbAggProg && destMagazzino) {
        const int16_t stato =
            AggiornaArticoliProg(tesTesto("MagazzinoDest"), provMagazzino, psModo, rs, psAliasTes, psAliasRiga,
                                 psTipoRiga, t, aliasDest, aliasCosti, varGiacenza, segnoCosto, pbAggForArt,
                                 piSoloValScarico, pdValScaricoLire, pdValScarico, contesto);
        if (stato != 0)
            return stato;
    }

    // 8. Costs.
    const QString carScar = tesTesto("MagCausali.CarScar");
    const int16_t quale =
        UtilGenerali::ValoreNonNullo(rs.LeggiCampo(psAliasTes, u"MagCausali.QualeProgrQta"), true, true).toInteger();
    // Costs are skipped for TipoMov "I", for CarScar "N", and for TipoMov "V" when QualeProgrQta
    // is nonzero.
    if (pbAggCosti && !codice(tipoMov, u"I") && !codice(carScar, u"N") && (quale == 0 || !codice(tipoMov, u"V"))) {
        // -1 marks a spread of expenses not yet started. It is reset to 0 with empty text before
        // its first use, and then carries over through the references.
        if (pdTotRipartSpese == -1) {
            pdTotRipartSpese = 0;
            psRipartSpesePercVal.clear();
        }
        const Variant stato =
            AggiornaArticoliCosti(psModo, rs, psAliasTes, psAliasRiga, psTipoRiga, t, aliasCosti, varGiacenza,
                                  segnoCosto, pdTotRipartSpese, psRipartSpesePercVal, contesto);
        // An empty status counts as success, just like 0.
        if (!stato.isEmpty() && stato.toInteger() != 0)
            return stato.toInteger();
        // Supplier data of a purchase, under the module's switch.
        if (!codice(psModo, u"D") &&
            (codice(tesTesto("MagCausali.Prov"), u"F") || codice(tesTesto("MagCausali.Dest"), u"F")) &&
            codice(msUtilMovim, u"S")) {
            // Reached only outside mode "D", with a supplier as source or destination and
            // msUtilMovim set to "S".
            const Variant forn =
                AggiornaArticoliFor(rs, psAliasTes, psAliasRiga, psTipoRiga, t, pdTotRipartSpese, psRipartSpesePercVal);
            if (!forn.isEmpty() && forn.toInteger() != 0)
                return forn.toInteger();
        }
    }
    // 9. The record sets of the row are closed by `aperti`.
    return 0;
}
