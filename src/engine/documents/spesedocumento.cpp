/*
 * Carries the current order's selected expenses into the expense table of the target document.
 * EvadoOrdSpese opens the selection that SqlSpeseSelezionate builds and continues the document's
 * expense row numbering. For each selected expense it reads the code's Spese.TipoEvasione and then
 * adds a new row through aggiungiRiga, sums the amount into an existing row, or passes over the
 * expense. Both record sets use fixed aliases, and a local guard closes them on every exit.
 */
#include "spesedocumento.h"

#include "confrontaarrotondati.h"
#include "contesto.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "ultimerighe.h"
#include "utilgenerali.h"

namespace {

// Alias of the order's selected expenses. aggiungiRiga and stessaPercentuale read the current row
// of this alias, so the caller must leave it on the expense being carried.
const QString kAliasSelSpese = QStringLiteral("SelSpeseOrd");
// Alias of the document's expense rows. The caller reopens it for each expense on the rows of that
// code, and aggiungiRiga reopens it only to add a row.
const QString kAliasSpeseDoc = QStringLiteral("SpeseDoc");


// A new expense row: the order's values as stored, Null included.
void aggiungiRiga(scEvaOrdVen &eva, int32_t numRif, int32_t riga)
{
    GestRecordset &rs = eva.mgRecs();
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, kAliasSpeseDoc,
                                  sqlEva::SenzaRighe(eva.msTabSpese),
                                  false, dbOpenDynaset);
    // The key is the run's year, the target header's NumRif and the caller's next row number; the
    // other fields come from the current selection row.
    rs.AddNew(alias);
    rs.ScriviCampo(alias, u"Anno", Variant(eva.oiAnno));
    rs.ScriviCampo(alias, u"NumRif", Variant(numRif));
    rs.ScriviCampo(alias, u"Riga", Variant(riga));
    for (const char16_t *campo : {u"Spesa", u"Iva", u"Percentuale", u"Importo", u"ImportoMax", u"ImportoMin",
                                  u"SoggRitAcc"})
        rs.ScriviCampo(alias, campo,
                       rs.ValoreCampo(kAliasSelSpese, QStringLiteral("OrdVenSpese.") + QString::fromUtf16(campo)));
    rs.Update(alias);
}

// Whether one of the document's rows of the code (kAliasSpeseDoc) has the order's percentage;
// an empty percentage counts as 0, as the footer counts it.
bool stessaPercentuale(GestRecordset &rs)
{
    // ValoreNumerico turns a Null or empty percentage into 0 on both sides before the rounded
    // comparison, so an order row with no percentage matches a document row with no percentage.
    const Variant perc(UtilGenerali::ValoreNumerico(rs.ValoreCampo(kAliasSelSpese, u"OrdVenSpese.Percentuale")));
    // Walks every row of the code that the caller opened, and returns at the first match.
    for (rs.MoveFirst(kAliasSpeseDoc); !rs.Eof(kAliasSpeseDoc); rs.MoveNext(kAliasSpeseDoc))
        if (ConfrontaArrotondati(Variant(UtilGenerali::ValoreNumerico(rs.ValoreCampo(kAliasSpeseDoc, u"Percentuale"))),
                                 perc, -8) == 0)
            return true;
    return false;
}

} // namespace

// The Where clause tests OrdVenSpese fields, so a selection row with no matching OrdVenSpese row
// is dropped. An expense code missing from Spese still returns a row, with Null Spese fields.
QString SqlSpeseSelezionate(scEvaOrdVen &eva)
{
    GestRecordset &rs = eva.mgRecs();
    return QStringLiteral("Select OrdVenEvaSpese.Selez,OrdVenSpese.*, Spese.*") +
           QStringLiteral(" from (OrdVenEvaSpese left join OrdVenSpese ") +
           QStringLiteral(" on OrdVenEvaSpese.Anno = OrdVenSpese.Anno") +
           QStringLiteral(" and OrdVenEvaSpese.NumRif = OrdVenSpese.NumRif") +
           QStringLiteral(" and OrdVenEvaSpese.Riga = OrdVenSpese.Riga)") + QStringLiteral(" left join Spese") +
           QStringLiteral(" on OrdVenSpese.Spesa = Spese.Spesa") + QStringLiteral(" Where OrdVenSpese.Anno = ") +
           sqlEva::I(rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.Anno")) +
           QStringLiteral(" AND OrdVenSpese.NumRif = ") +
           sqlEva::L(rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.NumRif")) +
           QStringLiteral(" AND OrdVenEvaSpese.Utente = ") +
           sqlEva::T(ggMenuClient->NomeUtente()) +
           QStringLiteral(" AND OrdVenEvaSpese.Selez = ") + sqlEva::T(QStringLiteral("S")) +
           QStringLiteral(" Order by OrdVenSpese.Riga");
}

void EvadoOrdSpese(scEvaOrdVen &eva, bool &pbEsci)
{
    eva.msFase = QStringLiteral("Evasione spese");
    GestRecordset &rs = eva.mgRecs();
    // An automatic run stages every expense of the order, and the order's check found none.
    const scEvaOrdVen::OrdineSenzaSpese &senza = eva.mOrdineSenzaSpese;
    // Skips the whole transfer only when the recorded expenseless order is the one under the order
    // cursor, matched on both year and NumRif.
    if (!eva.obEvasManule && senza.senza &&
        senza.anno == rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.Anno").toInteger() &&
        senza.numRif == rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.NumRif").toLong())
        return;
    // The target document's NumRif comes from the header alias of the run, and the order's own
    // NumRif is not used here.
    const int32_t numRif = rs.LeggiCampo(eva.msAliasTesDoc, u"NumRif").toLong();
    // The destructor closes both aliases when the function returns early, reaches the end, or
    // propagates an exception.
    struct Chiusura {
        GestRecordset &rs;
        ~Chiusura()
        {
            rs.Chiudi(kAliasSelSpese);
            rs.Chiudi(kAliasSpeseDoc);
        }
    } chiusura{rs};
    rs.Apri(*ggDbAzienda, gsNomeConn, kAliasSelSpese, SqlSpeseSelezionate(eva), false, dbOpenDynaset);
    // Nothing was selected, so no row number is looked up and nothing is written.
    if (rs.NessunRecord(kAliasSelSpese))
        return;
    rs.MoveFirst(kAliasSelSpese);
    int32_t riga = 0;
    // The counter starts from the document's last expense row, and each added row takes the next
    // number: with a last row of 3, two added expenses become rows 4 and 5.
    CercaUltRigaSpese(eva, riga, numRif);
    eva.msFase = QStringLiteral("Evasione spese: Creazione spese ") + eva.DocumentoEvaso();
    while (!rs.Eof(kAliasSelSpese) && !pbEsci) {
        // An expense code missing from Spese reads as Null here and stops the transfer.
        const int16_t tipoEvasione = rs.ValoreCampo(kAliasSelSpese, u"Spese.TipoEvasione").toInteger();
        // Type 2 without a percentage charge is added without reading the document's rows.
        bool aggiungi = tipoEvasione == 2;
        bool somma = false;
        // The footer takes a percentage expense on the goods of the whole document, however
        // many orders it holds: a code added every time gets one row per percentage.
        const bool percentuale =
            tipoEvasione == 2 && textEquals(rs.ValoreCampo(kAliasSelSpese, u"Spese.TipoAddebito").text(), u"P");
        if (tipoEvasione == 1 || tipoEvasione == 3 || percentuale) {
            rs.Apri(*ggDbAzienda, gsNomeConn, kAliasSpeseDoc,
                    QStringLiteral("Select * from ") + eva.msTabSpese + QStringLiteral(" Where Anno = ") +
                        sqlEva::I(eva.oiAnno) + QStringLiteral(" and NumRif = ") +
                        sqlEva::L(numRif) + QStringLiteral(" and Spesa = ") +
                        sqlEva::T(rs.ValoreCampo(kAliasSelSpese, u"OrdVenSpese.Spesa")),
                    false, dbOpenDynaset);
            // A code with no row yet is added. A percentage code is also added when no row has the
            // order's percentage: with a row at 10%, an order at 10% adds nothing and an order at
            // 5% adds a row.
            aggiungi = rs.NessunRecord(kAliasSpeseDoc) || (percentuale && !stessaPercentuale(rs));
            // Only type 3 sums into a row that already exists; types 1 and 2 with a matching row
            // are not carried.
            somma = !aggiungi && tipoEvasione == 3;
        }
        if (aggiungi) {
            aggiungiRiga(eva, numRif, ++riga);
        } else if (somma) {
            // A Null amount on either side counts as 0.
            rs.MoveFirst(kAliasSpeseDoc);
            // The sum goes into the first row of the code: an existing 50 plus an order's 20 gives
            // 70.
            rs.Edit(kAliasSpeseDoc);
            rs.ScriviCampo(kAliasSpeseDoc, u"Importo",
                           Variant(UtilGenerali::ValoreNumerico(rs.ValoreCampo(kAliasSpeseDoc, u"Importo")) +
                                   UtilGenerali::ValoreNumerico(
                                       rs.ValoreCampo(kAliasSelSpese, u"OrdVenSpese.Importo"))));
            rs.Update(kAliasSpeseDoc);
        }
        // A type other than 1, 2 or 3 reaches this point with neither flag set, so it is passed
        // over.
        rs.MoveNext(kAliasSelSpese);
    }
}
