/*
 * Records an article's last purchase cost from one supplier in ArticoliFor. The row is checked,
 * then the record for article, levels and the header's supplier account is opened, added when
 * missing, and updated only when the movement is not older than the stored last purchase. The cost
 * written includes the row's share of the movement's expenses. The record set is tracked by
 * AliasAperti for closing, and every path returns the integer 0.
 */
#include "aggiornaarticolifor.h"

#include "connessionedb.h"
#include "contesto.h"
#include "datimagazzino.h"
#include "letteralisql.h"
#include "servizimagazzino.h"
#include "utilposting.h"

using posting::codice;

Variant AggiornaArticoliFor(GestRecordset &pgRec, const QString &psAliasTes, const QString &psAliasRiga,
                            const QString &psTipoRiga, const QString &psTabRiga, double pdTotRipartSpese,
                            const QString &psRipartSpesePercVal)
{
    GestRecordset &rs = pgRec;
    const Variant zero(int16_t(0));
    const auto tes = [&](const char *campo) { return rs.LeggiCampo(psAliasTes, QString::fromLatin1(campo)); };
    // The row's own fields, under the table it is read from (the work table when a movement is
    // posted from its work rows).
    const auto riga = [&](const char *campo) {
        return rs.LeggiCampo(psAliasRiga, psTabRiga + QLatin1Char('.') + QString::fromLatin1(campo));
    };
    const auto numero = [](const Variant &v) { return UtilGenerali::ValoreNumerico(v, true); };

    // 1. Row check.
    const double valUnitario = numero(riga("ValUnitario"));
    // A row with no positive unit value, or a negative stock quantity, is skipped.
    if (valUnitario <= 0 || numero(riga("QtaAggMag")) < 0)
        return zero;

    // 2. Search.
    const bool livelli = !codice(psTipoRiga, u"D");
    const Variant articolo = posting::ArticoloRiga(rs, psAliasRiga, psTipoRiga, psTabRiga);
    const int16_t flag =
        UtilGenerali::ValoreNonNullo(rs.LeggiCampo(psAliasRiga, u"Articoli.FlagLivLis"), true, true).toInteger();
    const Variant cond = livelli ? SqlCondLivelli(flag, riga("Livello1"), riga("Livello2"), false, false)
                                 : SqlCondLivelli(flag, Variant(QString()), Variant(QString()), true, false);
    // segui is given `a` before Apri fills it; as step 7 says, aperti closes the record set on the
    // way out, early returns included.
    posting::AliasAperti aperti(rs);
    QString a;
    aperti.segui(a);
    // The supplier is the header's GruppoCliFor, MastroCliFor and ContoCliFor, each quoted by
    // sqlEva::T.
    a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                QStringLiteral("Select * from ArticoliFor") + QStringLiteral(" Where Articolo = ") + sqlEva::T(articolo) +
                    cond.text() + QStringLiteral(" And GruppoFor = ") + sqlEva::T(tes("GruppoCliFor")) +
                    QStringLiteral(" And MastroFor = ") + sqlEva::T(tes("MastroCliFor")) +
                    QStringLiteral(" And ContoFor = ") + sqlEva::T(tes("ContoCliFor")),
                false, dbOpenDynaset);

    const Variant dataReg = tes("DataReg");
    if (rs.NessunRecord(a)) {
        // 3. First purchase from this supplier.
        rs.AddNew(a);
        rs.ScriviCampo(a, u"Articolo", articolo);
        // Levels are stored only as far as FlagLivLis keeps them: 1 stores Livello1, 2 or more
        // both; the rest get LivelloVuoto.
        rs.ScriviCampo(a, u"Livello1", Variant(livelli && flag >= 1 ? riga("Livello1").text() : LivelloVuoto));
        rs.ScriviCampo(a, u"Livello2", Variant(livelli && flag >= 2 ? riga("Livello2").text() : LivelloVuoto));
        rs.ScriviCampo(a, u"GruppoFor", tes("GruppoCliFor"));
        rs.ScriviCampo(a, u"MastroFor", tes("MastroCliFor"));
        rs.ScriviCampo(a, u"ContoFor", tes("ContoCliFor"));
    } else {
        // 4. An older purchase changes nothing.
        const Variant ultimo = rs.LeggiCampo(a, u"DataUltAcq");
        // Only a strictly earlier registration date skips the update; an equal date, or an empty
        // date on either side, overwrites.
        if (!UtilGenerali::Vuoto(ultimo, vbDate) && !UtilGenerali::Vuoto(dataReg, vbDate) && dataReg.toDate() < ultimo.toDate())
            return zero;
        rs.Edit(a);
    }

    // 5. Cost with the row's expense share.
    rs.ScriviCampo(a, u"Moneta", tes("Moneta"));
    const double quota = serviziMagazzino().CalcolaQuotaSpese(
        tes("MagCausali.RipartSpese").text(), numero(tes("MovMagTes.ImportoSpese")), pdTotRipartSpese,
        psRipartSpesePercVal, numero(riga("Qta")), numero(riga("ValTotale")), valUnitario);
    // Example: unit value 10 with an expense share of 0.5 stores CostoUltimo 10.5.
    rs.ScriviCampo(a, u"CostoUltimo", Variant(valUnitario + quota));
    // 6. Unit and date.
    rs.ScriviCampo(a, u"UltUM", riga("UM"));
    // The registration date is written even when empty.
    rs.ScriviCampo(a, u"DataUltAcq", dataReg);
    posting::ScriviNuovaORiga(rs, a);
    // 7. The record set is closed by `aperti`.
    return zero;
}
