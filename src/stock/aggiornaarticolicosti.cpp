/*
 * Updates an article's cost row (alias psAliasCosti) for one movement row: weighted average, last
 * cost, highest cost, purchase and sale totals and the load totals of the average load cost, then
 * stores it. The causal is read from the header alias, the row's fields under psTabRiga, and
 * quantity and unit values from contesto. With psOper "D" the row is undone: totals are
 * subtracted, last and highest cost are left, and the average is only marked not valid. The
 * opening figures that AggiornaArticoliProg leaves in contesto for an opening-balance row are used
 * in step 8 and zeroed there for any other movement.
 */
#include "aggiornaarticolicosti.h"

#include "aggiornaartlistini.h"
#include "arrotondamento.h"
#include "confrontaarrotondati.h"
#include "contesto.h"
#include "datimagazzino.h"
#include "parametri.h"
#include "servizimagazzino.h"
#include "utilposting.h"

using posting::codice;

namespace {

bool positivo(double valore)
{
    // True only when ConfrontaArrotondati answers 1 for the value against zero at the -8 setting,
    // so a value that rounds to zero there is not positive.
    return ConfrontaArrotondati(Variant(valore), Variant(0.0), -8) == 1;
}

} // namespace

Variant AggiornaArticoliCosti(const QString &psOper, GestRecordset &pgRs, const QString &psAliasTes,
                              const QString &psAliasRiga, const QString &psTipoRiga, const QString &psTabRiga,
                              const QString &psAliasCosti, double pdVarGiac, int16_t piSegnoMedioC, double pdTotRighe,
                              const QString &psRipartPercVal, ContestoPosting &contesto)
{
    GestRecordset &rs = pgRs;
    const QString &c = psAliasCosti;
    const auto tes = [&](const char *campo) { return rs.LeggiCampo(psAliasTes, QString::fromLatin1(campo)); };
    const auto tesTesto = [&](const char *campo) { return tes(campo).text(); };
    // Row fields are read qualified by the row table's name; header fields are read under the
    // names given.
    const auto riga = [&](const char *campo) {
        return rs.LeggiCampo(psAliasRiga, psTabRiga + QLatin1Char('.') + QString::fromLatin1(campo));
    };
    const auto costo = [&](const char *campo) {
        return UtilGenerali::ValoreNumerico(rs.LeggiCampo(c, QString::fromLatin1(campo)), true);
    };
    const auto scrivi = [&](const char *campo, const Variant &valore) {
        rs.ScriviCampo(c, QString::fromLatin1(campo), valore);
    };
    // "D" undoes a posting; any other code posts.
    const bool disaggiorna = codice(psOper, u"D");

    // 1. Causal and levels: a level row keeps as many levels as the article's price lists do.
    const QString carScar = tesTesto("MagCausali.CarScar");
    const QString segno = tesTesto("MagCausali.Segno");
    const QString tipoMov = tesTesto("MagCausali.TipoMov");
    QString livello1 = LivelloVuoto, livello2 = LivelloVuoto;
    // The stock the average is taken over: the levels the cost row keeps; over all values of a
    // level it does not keep (an article with levels whose costs are kept per article).
    Variant giacLivello1(LivelloVuoto), giacLivello2(LivelloVuoto);
    // Only a level row reads levels: FlagLivLis 1 keeps Livello1, 2 or more keeps both. For such a
    // row the stock filters start Null, so a level not kept takes stock over all its values; other
    // rows keep LivelloVuoto filters.
    if (codice(psTipoRiga, u"L")) {
        const int16_t flag =
            UtilGenerali::ValoreNonNullo(rs.LeggiCampo(psAliasRiga, u"Articoli.FlagLivLis"), true, true).toInteger();
        giacLivello1 = Variant::null();
        giacLivello2 = Variant::null();
        if (flag >= 1)
            giacLivello1 = Variant(livello1 = riga("Livello1").text());
        if (flag >= 2)
            giacLivello2 = Variant(livello2 = riga("Livello2").text());
    }

    // 2. Cost row.
    if (rs.NessunRecord(c)) {
        // Undoing with no cost row has nothing to take back.
        if (disaggiorna)
            return {};
        // A new row gets its key: year, article and the levels kept, LivelloVuoto for the rest.
        rs.AddNew(c);
        scrivi("Anno", tes("MovMagTes.Anno"));
        scrivi("Articolo", posting::ArticoloRiga(rs, psAliasRiga, psTipoRiga, psTabRiga));
        scrivi("Livello1", Variant(livello1));
        scrivi("Livello2", Variant(livello2));
    } else {
        rs.Edit(c);
    }

    // 3. Stock direction: +1 the row brings goods in, -1 it takes them out.
    int s = 0;
    // Example: a load with sign "-" gives -1 and an unload with sign "+" gives -1; any other sign
    // gives +1. A causal that is neither load nor unload leaves 0, which turns off steps 4 to 6.
    if (codice(carScar, u"C"))
        s = segno == QLatin1String("-") ? -1 : 1;
    else if (codice(carScar, u"S"))
        s = segno == QLatin1String("+") ? -1 : 1;

    // The row's quantity and unit values come from contesto, not from the row's own fields.
    const double q = contesto.mdQtaRiga;
    const double unitL = contesto.mdValUnitRigaLire;
    const double unitE = contesto.mdValUnitRiga;

    // 4. Weighted average.
    if (codice(tesTesto("MagCausali.AggMedioPon"), u"S") && s != 0 && q >= 0) {
        // Undoing does not recompute the average; it only marks it not valid.
        if (disaggiorna) {
            scrivi("CMPValido", Variant("N"));
        } else {
            // For an opening-balance movement, a stored average that is non-zero and whose
            // MedioPonderaleLire differs from contesto.mdValIniziale is marked not valid.
            if (codice(tipoMov, u"V")) {
                if (costo("MedioPonderale") != 0 && costo("MedioPonderaleLire") != contesto.mdValIniziale)
                    scrivi("CMPValido", Variant("N"));
            }
            const double g = LeggiProgArticolo(rs.LeggiCampo(c, u"Articolo").text(),
                                               rs.LeggiCampo(c, u"Anno").toInteger(), std::nullopt, giacLivello1,
                                               giacLivello2, nullptr, nullptr, nullptr, QStringLiteral("G"))
                                 .toDouble();
            const bool giacenza = positivo(g);
            if (giacenza) {
                // b is g less this row's stock change, so the old average weighs b units and the
                // row's value is added: average 10, g 8, change 3 gives b 5, and an entry of 3
                // units at 12 gives (50 + 36) / 8 = 10.75.
                const double b = g - pdVarGiac;
                // With zero quantity the row's total value is the entry instead of unit value
                // times quantity.
                const double entrataLire = q > 0 ? s * unitL * q : s * contesto.mdValRigaLire;
                const double entrata = q > 0 ? s * unitE * q : s * contesto.mdValRiga;
                scrivi("MedioPonderaleLire",
                       Variant(arrotondaDecimali((costo("MedioPonderaleLire") * b + entrataLire) / g, giNumDecImpLire)));
                scrivi("MedioPonderale", Variant(arrotondaDecimali((costo("MedioPonderale") * b + entrata) / g, giNumDecImpEuro)));
            }
            // costo reads the value just written, so with no positive stock, or an average still
            // not positive, the average restarts from the unit value times the direction, never
            // below zero.
            if (!giacenza || costo("MedioPonderaleLire") <= 0)
                scrivi("MedioPonderaleLire", Variant(std::max(s * unitL, 0.0)));
            if (!giacenza || costo("MedioPonderale") <= 0)
                scrivi("MedioPonderale", Variant(std::max(s * unitE, 0.0)));
        }
    }

    // 5. Last cost, with the row's share of the movement's expenses; the price lists named on
    // the row are re-priced from the unit value without it.
    const Variant dataReg = tes("DataReg");
    // Last cost changes only when posting, with a direction, a non-zero unit value, a positive
    // quantity and a registration date.
    if (!disaggiorna && codice(tesTesto("MagCausali.AggCostoUlt"), u"S") && s != 0 && unitE != 0 && q > 0 &&
        !UtilGenerali::Vuoto(dataReg, vbDate)) {
        const Variant ultimo = rs.LeggiCampo(c, u"DataCostoUltimo");
        // A registration on or after the stored date replaces the last cost; an earlier one leaves
        // it as it is.
        if (UtilGenerali::Vuoto(ultimo, vbDate) || !(dataReg.toDate() < ultimo.toDate())) {
            scrivi("DataCostoUltimo", dataReg);
            scrivi("CostoUltimoLire", Variant(unitL));
            // The row's share of the movement's expenses by the causal's split rule; only the euro
            // last cost includes it, the lire one is the bare unit value.
            const double quota = serviziMagazzino().CalcolaQuotaSpese(
                tesTesto("MagCausali.RipartSpese"), UtilGenerali::ValoreNumerico(tes("MovMagTes.ImportoSpese"), true),
                pdTotRighe, psRipartPercVal, UtilGenerali::ValoreNumerico(riga("Qta"), true),
                UtilGenerali::ValoreNumerico(riga("ValTotale"), true), unitE);
            scrivi("CostoUltimo", Variant(quota + unitE));
            const QString articolo = posting::ArticoloRiga(rs, psAliasRiga, psTipoRiga, psTabRiga).text();
            const Variant listino = rs.LeggiCampo(psAliasRiga, u"ListDaAgg");
            // The lists named by ListDaAgg are re-priced with empty extra arguments; the
            // ListDaAggClie lists also get the trimmed ListVenDaAggOrd parameter and the header's
            // account.
            if (!UtilGenerali::Vuoto(listino))
                AggiornaArtListini(articolo, livello1, livello2, listino.text(), dataReg, unitE, unitL, QString(),
                                   QString(), QString(), QString(), QString(), QString());
            const Variant listinoCliente = rs.LeggiCampo(psAliasRiga, u"ListDaAggClie");
            if (!UtilGenerali::Vuoto(listinoCliente)) {
                const QString ordine =
                    LeggiParamPers(QStringLiteral("Magazzino"), QStringLiteral("ListVenDaAggOrd"), Variant(QString()))
                        .text()
                        .trimmed();
                AggiornaArtListini(articolo, livello1, livello2, listinoCliente.text(), dataReg, unitE, unitL,
                                   QString(), QString(), ordine, tesTesto("GruppoCliFor"), tesTesto("MastroCliFor"),
                                   tesTesto("ContoCliFor"));
            }
        }
    }

    // 6. Highest cost.
    if ((codice(tesTesto("MagCausali.AggCostoUlt"), u"S") || codice(tesTesto("MagCausali.AggMedioPon"), u"S") ||
         codice(tesTesto("MagCausali.AggMedioCar"), u"S")) &&
        !disaggiorna && s != 0 && unitE != 0 && q > 0 && unitE > costo("CostoPiu")) {
        // The highest cost is the unit value without expenses. It is raised when any of the three
        // updates is on, the row is posted with a direction and positive quantity, and the unit
        // value exceeds the stored CostoPiu; the date is taken even when empty.
        scrivi("DataCostoPiu", dataReg);
        scrivi("CostoPiuLire", Variant(unitL));
        scrivi("CostoPiu", Variant(unitE));
    }

    // 7. Purchase and sale totals.
    int m = disaggiorna ? -1 : 1;
    const QString acqVen = tesTesto("MagCausali.AcqVen");
    const bool carico = codice(carScar, u"C"), scarico = codice(carScar, u"S");
    const bool meno = segno == QLatin1String("-"), piu = segno == QLatin1String("+");
    const auto totali = [&](const char *qta, const char *valLire, const char *val) {
        scrivi(qta, Variant(arrotondaDecimali(costo(qta) + m * q, giNumDecQta)));
        scrivi(valLire, Variant(arrotondaDecimali(costo(valLire) + m * contesto.mdValRigaLire, giNumDecPrzLire)));
        scrivi(val, Variant(arrotondaDecimali(costo(val) + m * contesto.mdValRiga, giNumDecPrzEuro)));
    };
    // m is -1 when undoing. For a purchase, a load with "-" or an unload with "+" flips it, so
    // posting a load with "-" subtracts quantity and values.
    if (codice(acqVen, u"A")) {
        if ((carico && meno) || (scarico && piu))
            m = -m;
        totali("QtaAcquisti", "ValAcquistiLire", "ValAcquisti");
    } else if (codice(acqVen, u"V")) {
        if ((carico && piu) || (scarico && meno))
            m = -m;
        totali("QtaVenduto", "ValVendutoLire", "ValVenduto");
    }

    // 8. Load totals: an opening-balance row replaces the old opening instead of adding to it.
    if (!codice(tipoMov, u"V")) {
        contesto.mdQtaIniziale = 0;
        contesto.mdValIniziale = 0;
        contesto.mdValInizialeLire = 0;
    }
    // A sign of 0 leaves the load totals untouched. Example: QtaMedioC 100, sign 1, row quantity
    // 20 and an old opening of 30 give 90.
    if (piSegnoMedioC != 0) {
        scrivi("QtaMedioC", Variant(arrotondaDecimali(costo("QtaMedioC") + piSegnoMedioC * q - contesto.mdQtaIniziale, giNumDecQta)));
        scrivi("ValMedioCLire",
               Variant(arrotondaDecimali(costo("ValMedioCLire") + piSegnoMedioC * contesto.mdValRigaLire - contesto.mdValInizialeLire,
                           giNumDecPrzLire)));
        scrivi("ValMedioC",
               Variant(arrotondaDecimali(costo("ValMedioC") + piSegnoMedioC * contesto.mdValRiga - contesto.mdValIniziale,
                           giNumDecPrzEuro)));
    }

    // 9. Store.
    posting::ScriviNuovaORiga(rs, c);
    return {};
}
