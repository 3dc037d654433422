// The line converter on both engines: document lines, reference and delivery state lines, the
// order lines' fulfilled quantities, states and run markers, the committed quantities, the
// level walk, the manual closings and the failures of a line or a level.
#include "campirigadiprova.h"
#include "evasionedettagli.h"
#include "righeprova.h"
#include "rowwriter.h"

namespace {

using suite::articleCode;
using suite::fx::kNoLevel;

// Articles 1 to 3 serve as plain lines in every test below; article 5 is the only one given level
// rows, so the level tests all use kTaglie.
const QString kArt1 = articleCode(1), kArt2 = articleCode(2), kArt3 = articleCode(3);
const QString kTaglie = articleCode(5); // an article with variant levels

// One expected order level: its two level keys and the quantity the run should record as fulfilled
// on it.
struct Quantita {
    const char *livello1;
    const char *livello2;
    double qta;
};

// The two outputs of EvadoOrdDett, preset to false and -1 so that a call that never sets the line
// count shows -1 rather than a plausible count.
struct Esito {
    bool esci = false;
    int16_t righe = -1;
};

// Runs the line converter once on eva; ripresa is passed through unchanged and is true only where
// a run interrupted earlier is resumed.
Esito converti(scEvaOrdVen &eva, bool ripresa = false)
{
    Esito e;
    EvadoOrdDett(eva, e.esci, e.righe, ripresa);
    return e;
}

// Counts the recorded calls whose function name matches exactly: each match adds the comparison's
// true as 1.
int chiamateDi(const char *funzione)
{
    int n = 0;
    for (const auto &c : campiprova::chiamate())
        n += c.funzione == QLatin1String(funzione);
    return n;
}

// Fixture for the converter tests: ProvaRighe supplies the order, engine and document readers;
// this class adds company setups that two or more tests share.
class EvasioneRighe : public ProvaRighe {
protected:
    // Customer 2 leaves the reference lines to the company's settings: none.
    static constexpr int kSenzaRiferimenti = 2;
    // Both company parameters set to "N" leave customer 2 with no reference line, so the document
    // holds only converted lines and the exact counts and positions below hold.
    void senzaRiferimenti()
    {
        c.parametro("Fat.StRifOrd", Variant("N"));
        c.parametro("Fat.StRifCli", Variant("N"));
    }
    // A bill of materials that contains its own assembly: releasing the article fails.
    void distintaCiclica(const QString &articolo)
    {
        // Article 6 and the given article each list the other as component, so walking the bill
        // never ends; DistBase on both and Ditta.InstDiBa make the release walk it and fail with
        // "Distinta base ciclica".
        const QString altro = articleCode(6);
        suite::insertRow(m_q, "ArtLegami", {{"ArticoloPadre", articolo}, {"ArticoloFiglio", altro}, {"Qta", 1.0}, {"UM", "PZ"}});
        suite::insertRow(m_q, "ArtLegami", {{"ArticoloPadre", altro}, {"ArticoloFiglio", articolo}, {"Qta", 1.0}, {"UM", "PZ"}});
        sql(QStringLiteral("UPDATE Articoli SET DistBase = 1 WHERE Articolo IN (?, ?)"), {articolo, altro});
        c.parametro("Ditta.InstDiBa", Variant("S"));
    }
};

TEST_P(EvasioneRighe, AnAutomaticOrderBecomesDocumentLinesWithItsStatesAndCommitments)
{
    // Customer 3 asks for the order reference line.
    suite::OrderInput o;
    o.cliente = 3;
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5},
               {.tipoRiga = "D", .descrizione = "Consegna al piano"},
               {.articolo = kArt2, .qta = 4, .prezzo = 12, .qtaEvasa = 1}};
    // Taken before the order is written, so the order's own commitment shows: 10 for the first
    // line and 3 for the third, its 4 less the 1 already fulfilled.
    const double impegnato1 = impegnato(kArt1), impegnato2 = impegnato(kArt2);
    const int32_t n = ordine(o);
    EXPECT_DOUBLE_EQ(impegnato(kArt1), impegnato1 + 10);
    EXPECT_DOUBLE_EQ(impegnato(kArt2), impegnato2 + 3);

    scEvaOrdVen &eva = motore(n);
    const Esito e = converti(eva);
    ASSERT_FALSE(e.esci) << eva.msErrori.toStdString();
    // Four lines: the reference line for customer 3 plus the three order lines, the description
    // line among them.
    EXPECT_EQ(e.righe, 4);
    EXPECT_EQ(eva.miNumErrori, 0);

    const auto doc = righeDocumento();
    ASSERT_EQ(doc.size(), 4u);
    EXPECT_EQ(doc[0].tipoRiga, "D");
    EXPECT_EQ(doc[0].notaSopra, QStringLiteral("Ord N. %1 DEL 01/03/2024").arg(n));
    EXPECT_EQ(doc[0].notaSopraStamp, "A");
    EXPECT_EQ(doc[0].flScontoPag, "N");
    // The reference line carries text only: its quantity stays Null.
    EXPECT_TRUE(doc[0].qta.isNull());
    EXPECT_TRUE(doc[0].riepilogativa.isEmpty()); // delivery notes only
    // RigDet and RigLiv both run 1 to 4 in document order, the reference line taking number 1.
    for (size_t i = 0; i < doc.size(); ++i) {
        EXPECT_EQ(doc[i].rigDet, int32_t(i + 1));
        EXPECT_EQ(doc[i].rigLiv, int32_t(i + 1));
    }
    EXPECT_EQ(doc[1].articolo, kArt1);
    EXPECT_DOUBLE_EQ(doc[1].qtaProv.toDouble(), 10);
    EXPECT_EQ(doc[1].rigaRifProv, 1);
    // The description line converts although its quantities are Null.
    EXPECT_EQ(doc[2].tipoRiga, "D");
    EXPECT_EQ(doc[2].rigaRifProv, 2);
    // 4 ordered less 1 already fulfilled leaves 3 to deliver.
    EXPECT_DOUBLE_EQ(doc[3].qtaProv.toDouble(), 3);

    const StatoOrdine r1 = rigaOrdine(n, 1), d = rigaOrdine(n, 2), r3 = rigaOrdine(n, 3);
    EXPECT_DOUBLE_EQ(r1.qtaEvasa.toDouble(), 10);
    EXPECT_EQ(r1.statoRiga, "E");
    EXPECT_EQ(r1.flagStato, "0");
    // The description line gets no fulfilled quantity and no state, yet its run marker is reset to
    // "0" like the article lines'.
    EXPECT_TRUE(d.qtaEvasa.isNull());
    EXPECT_EQ(d.statoRiga, "");
    EXPECT_EQ(d.flagStato, "0");
    EXPECT_DOUBLE_EQ(r3.qtaEvasa.toDouble(), 4);
    EXPECT_EQ(r3.statoRiga, "E");
    EXPECT_EQ(r3.flagStato, "0");
    // Both commitments are back to their values before the order, since every line was fully
    // delivered.
    EXPECT_DOUBLE_EQ(impegnato(kArt1), impegnato1);
    EXPECT_DOUBLE_EQ(impegnato(kArt2), impegnato2);
    // Three calls for four lines: the reference line is not written through ScriviRigaDocumento.
    EXPECT_EQ(chiamateDi("ScriviRigaDocumento"), 3);
}

TEST_P(EvasioneRighe, AFailureInTheSecondLineKeepsTheFirstAndUndoesTheSecondWhole)
{
    suite::OrderInput o;
    o.cliente = 3;
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5}, {.articolo = kArt2, .qta = 4, .prezzo = 12}};
    const int32_t n = ordine(o);
    const double impegnato1 = impegnato(kArt1), impegnato2 = impegnato(kArt2);
    // Delivery state lines before each line: each goes with its line.
    scEvaOrdVen &eva = motore(n);
    // Index 1 places the state line ("P" before its line, as the document order below shows);
    // indexes 2 and 3 are the texts for a complete and a partial delivery.
    eva.mbRigDescrEva = true;
    eva.msRigDescrEva = {QString(), QStringLiteral("P"), QStringLiteral("Consegna completa"), QStringLiteral("Parziale")};
    // The second call to ScriviRigaDocumento, the second order line's, fails.
    campiprova::guastoAllaChiamata("ScriviRigaDocumento", 2);

    const Esito e = converti(eva);
    EXPECT_TRUE(e.esci);
    EXPECT_EQ(e.righe, 5); // the undone line is still counted
    EXPECT_EQ(eva.miNumErrori, 1);
    // the order, its line and the step that failed, not the search of the last line before it
    EXPECT_ERRORE(eva, QStringLiteral("Errore n\u00b03146 : Ordine n.rif %1 anno 2024, riga 2: guasto di prova in Evasione "
                                      "dettagli: Creazione dettagli DDT: Creazione dettaglio di Evasione Ordini")
                           .arg(n));

    const auto doc = righeDocumento();
    ASSERT_EQ(doc.size(), 3u);
    EXPECT_EQ(doc[1].notaSopra, "Consegna completa");
    EXPECT_EQ(doc[2].articolo, kArt1); // the second line's state line undone with it
    EXPECT_DOUBLE_EQ(rigaOrdine(n, 1).qtaEvasa.toDouble(), 10);
    EXPECT_EQ(rigaOrdine(n, 1).flagStato, "0");
    const StatoOrdine r2 = rigaOrdine(n, 2);
    // The failed line keeps its marker "4", no fulfilled quantity and no state, so a later run can
    // convert it again.
    EXPECT_DOUBLE_EQ(r2.qtaEvasa.toDouble(), 0);
    EXPECT_EQ(r2.statoRiga, "");
    EXPECT_EQ(r2.flagStato, "4");
    EXPECT_DOUBLE_EQ(impegnato(kArt1), impegnato1 - 10);
    EXPECT_DOUBLE_EQ(impegnato(kArt2), impegnato2);
}

TEST_P(EvasioneRighe, TheDeliveryStateLineAfterALineGoesWithItsTransaction)
{
    suite::OrderInput o;
    // Customer 1's StRifOrd "O" gives the reference line with the "RIF." form seen below.
    o.cliente = 1; // StRifOrd "O": an order reference line as for "S"
    o.extra = {{"NumDoc", Variant::null()}};
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5}, {.articolo = kArt2, .qta = 10, .prezzo = 12},
               {.articolo = kArt3, .qta = 10, .prezzo = 1}};
    const int32_t n = ordine(o);
    // Manual picks: 4 of 10, all 10, and 5 of 10, none closing the rest.
    scelta(n, 1, 4, "N");
    scelta(n, 2, 10, "N");
    scelta(n, 3, 5, "N");
    // The third line fails once its document line and its state line are written.
    distintaCiclica(kArt3);
    scEvaOrdVen &eva = motore(n, true);
    eva.msCausaleDiBa = QStringLiteral("DIBA");
    eva.mbRigDescrEva = true;
    // "d" places the state line after its line, as the document positions below show.
    eva.msRigDescrEva = {QString(), QStringLiteral("d"), QStringLiteral("Consegna completa"), QStringLiteral("Parziale")};

    const Esito e = converti(eva);
    EXPECT_TRUE(e.esci);
    EXPECT_ERRORE(eva, "Distinta base ciclica");
    // All three lines reach ScriviRigaDocumento, the third one before its release fails.
    EXPECT_EQ(chiamateDi("ScriviRigaDocumento"), 3);
    const auto doc = righeDocumento();
    ASSERT_EQ(doc.size(), 5u);
    EXPECT_EQ(doc[0].notaSopra, QStringLiteral("Ord RIF. N. %1 DEL 01/03/2024").arg(n));
    EXPECT_EQ(doc[1].articolo, kArt1);
    // 4 of 10 picked leaves 6 open, hence the partial text.
    EXPECT_EQ(doc[2].notaSopra, "Parziale"); // 4 of 10: a residual is left
    EXPECT_EQ(doc[2].notaSopraStamp, "A");
    EXPECT_EQ(doc[2].rigDet, 3);
    EXPECT_EQ(doc[3].articolo, kArt2);
    EXPECT_EQ(doc[4].notaSopra, "Consegna completa");
    EXPECT_EQ(rigaOrdine(n, 1).statoRiga, "P");
    EXPECT_EQ(rigaOrdine(n, 3).flagStato, "4");
    EXPECT_DOUBLE_EQ(rigaOrdine(n, 3).qtaEvasa.toDouble(), 0);
}

TEST_P(EvasioneRighe, AnOpenOrderGetsItsDocumentButOnlyItsRunMarkers)
{
    suite::OrderInput o;
    // Customer 2 gets a reference line here because senzaRiferimenti is not called.
    o.cliente = 2; // StRifOrd "T" and "Fat.StRifOrd" "S"
    o.extra = {{"OrdAperto", "s"}};
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5},
               {.articolo = kTaglie, .prezzo = 20, .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3}}}};
    const int32_t n = ordine(o);
    const double impegnato1 = impegnato(kArt1), impegnatoS = impegnato(kTaglie, "S", "ROSSO");
    scEvaOrdVen &eva = motore(n);
    // The order was written with "s"; motore exposes it upper-cased.
    ASSERT_EQ(eva.msOrdAperto, "S");

    const Esito e = converti(eva);
    ASSERT_FALSE(e.esci) << eva.msErrori.toStdString();
    EXPECT_EQ(e.righe, 3);
    const auto doc = righeDocumento();
    ASSERT_EQ(doc.size(), 3u);
    // The level line's quantity is the sum of its levels, 2 + 3.
    EXPECT_DOUBLE_EQ(doc[2].qta.toDouble(), 5);
    EXPECT_EQ(livelliDocumento().size(), 2u);
    // On an open order the lines keep no fulfilled quantity and no state: only their run markers
    // go back to "0".
    for (int rig : {1, 2}) {
        const StatoOrdine s = rigaOrdine(n, rig);
        EXPECT_DOUBLE_EQ(s.qtaEvasa.toDouble(), 0);
        EXPECT_EQ(s.statoRiga, "");
        EXPECT_EQ(s.flagStato, "0");
    }
    const StatoOrdine l = livelloOrdine(n, 2, "S", "ROSSO");
    EXPECT_DOUBLE_EQ(l.qtaEvasa.toDouble(), 0);
    EXPECT_EQ(l.statoRiga, "");
    EXPECT_EQ(l.flagStato, "0");
    // No commitment is released for an open order.
    EXPECT_DOUBLE_EQ(impegnato(kArt1), impegnato1);
    EXPECT_DOUBLE_EQ(impegnato(kTaglie, "S", "ROSSO"), impegnatoS);
}

TEST_P(EvasioneRighe, ALineWithLevelsGetsOneDocumentLineWithTheirTotals)
{
    senzaRiferimenti();
    suite::OrderInput o;
    o.cliente = kSenzaRiferimenti;
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5},
               {.articolo = kTaglie,
                .prezzo = 20,
                .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3}, {"L", "ROSSO", 5, 1}}}};
    const int32_t n = ordine(o);
    const double iS = impegnato(kTaglie, "S", "ROSSO"), iM = impegnato(kTaglie, "M", "BLU"),
                 iL = impegnato(kTaglie, "L", "ROSSO");
    scEvaOrdVen &eva = motore(n);

    const Esito e = converti(eva);
    ASSERT_FALSE(e.esci) << eva.msErrori.toStdString();
    const auto doc = righeDocumento();
    // One line for kArt1 and one for kTaglie: all three levels fold into a single document line.
    ASSERT_EQ(doc.size(), 2u);
    const RigaDocumento &riga = doc.back();
    EXPECT_EQ(riga.articolo, kTaglie);
    const auto livelli = livelliDocumento();
    ASSERT_EQ(livelli.size(), 3u);
    double totale = 0;
    for (const LivelloDocumento &l : livelli) {
        EXPECT_EQ(l.rigLiv, riga.rigLiv);
        EXPECT_EQ(l.rigLivOrig, 2);
        totale += l.qta;
    }
    // 2 + 3 + 4 = 9, the L level giving only its open 4.
    EXPECT_DOUBLE_EQ(totale, 9);
    EXPECT_DOUBLE_EQ(riga.qta.toDouble(), 9);
    EXPECT_DOUBLE_EQ(riga.qtaProv.toDouble(), 9);
    // 9 at 20 each gives 180.
    EXPECT_DOUBLE_EQ(riga.valTotale.toDouble(), 180);

    const Quantita evase[] = {{"S", "ROSSO", 2}, {"M", "BLU", 3}, {"L", "ROSSO", 5}};
    for (const Quantita &q : evase) {
        const StatoOrdine s = livelloOrdine(n, 2, q.livello1, q.livello2);
        // Each order level is fulfilled up to its whole ordered quantity, L reaching 5 from 1 + 4.
        EXPECT_DOUBLE_EQ(s.qtaEvasa.toDouble(), q.qta) << q.livello1;
        EXPECT_EQ(s.statoRiga, "E") << q.livello1;
        EXPECT_EQ(s.flagStato, "0") << q.livello1;
    }
    const StatoOrdine r = rigaOrdine(n, 2);
    // The order line records 10, the sum of its levels' ordered quantities.
    EXPECT_DOUBLE_EQ(r.qtaEvasa.toDouble(), 10);
    EXPECT_EQ(r.statoRiga, "E");
    EXPECT_EQ(r.flagStato, "0");
    EXPECT_DOUBLE_EQ(impegnato(kTaglie, "S", "ROSSO"), iS - 2);
    EXPECT_DOUBLE_EQ(impegnato(kTaglie, "M", "BLU"), iM - 3);
    // Each level releases what it delivered: 2, 3 and 4.
    EXPECT_DOUBLE_EQ(impegnato(kTaglie, "L", "ROSSO"), iL - 4);
}

TEST_P(EvasioneRighe, AFailureInTheSecondLevelUndoesTheLineWithAllItsLevels)
{
    senzaRiferimenti();
    suite::OrderInput o;
    o.cliente = kSenzaRiferimenti;
    o.righe = {{.articolo = kTaglie, .prezzo = 20, .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3}, {"L", "ROSSO", 5}}}};
    const int32_t n = ordine(o);
    const Quantita livelli[] = {{"S", "ROSSO", 2}, {"M", "BLU", 3}, {"L", "ROSSO", 5}};
    double impegnati[3];
    for (size_t i = 0; i < 3; ++i)
        impegnati[i] = impegnato(kTaglie, livelli[i].livello1, livelli[i].livello2);
    scEvaOrdVen &eva = motore(n);
    // The second level row written fails, after the document line and the first level row.
    campiprova::guastoAllaChiamata("ScriviLivelloDocumento", 2);

    const Esito e = converti(eva);
    EXPECT_TRUE(e.esci);
    EXPECT_ERRORE(eva, "in Evasione dettagli: Creazione dettagli DDT: Creazione livello di Evasione Ordini");
    // Neither the document line nor the level already written stays: the line is as the
    // run's marking left it, to be converted again.
    EXPECT_EQ(rigaOrdine(n, 1).flagStato, "4");
    // Either Null or zero is accepted for the line's fulfilled quantity.
    EXPECT_TRUE(rigaOrdine(n, 1).qtaEvasa.isNull() || rigaOrdine(n, 1).qtaEvasa.toDouble() == 0);
    EXPECT_TRUE(livelliDocumento().empty());
    for (const RigaDocumento &r : righeDocumento())
        EXPECT_NE(r.articolo, kTaglie);
    // Every level keeps marker "4", no fulfilled quantity and its commitment as before the run.
    for (size_t i = 0; i < 3; ++i) {
        const Quantita &q = livelli[i];
        const StatoOrdine s = livelloOrdine(n, 1, q.livello1, q.livello2);
        EXPECT_EQ(s.flagStato, "4") << q.livello1;
        EXPECT_DOUBLE_EQ(s.qtaEvasa.toDouble(), 0) << q.livello1;
        EXPECT_DOUBLE_EQ(impegnato(kTaglie, q.livello1, q.livello2), impegnati[i]) << q.livello1;
    }
}

TEST_P(EvasioneRighe, ALineLeftAtBIsResumedAtItsLevels)
{
    // An interrupted run wrote the document line and its first two levels.
    senzaRiferimenti();
    suite::OrderInput o;
    o.cliente = kSenzaRiferimenti;
    o.righe = {{.articolo = kTaglie, .prezzo = 20, .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3}, {"L", "ROSSO", 5}}}};
    const int32_t n = ordine(o);
    // As an interrupted run leaves them: the line at "B", levels S and M written and marked "D",
    // level L still marked "4".
    sql(QStringLiteral("UPDATE OrdVenDett SET FlagStato = 'B' WHERE Anno = 2024 AND NumRif = ?"), {n});
    sql(QStringLiteral("UPDATE OrdVenLiv SET FlagStato = 'D', QtaEvasa = Qta, StatoRiga = 'E' WHERE Anno = 2024 AND "
                       "NumRif = ? AND Livello1 IN ('S', 'M')"),
        {n});
    sql(QStringLiteral("UPDATE OrdVenLiv SET FlagStato = '4' WHERE Anno = 2024 AND NumRif = ? AND Livello1 = 'L'"), {n});
    // The document line of that run holds only level S's 2; the resumed run must bring it to the
    // full total.
    suite::insertRow(m_q, "DdtDett",
                     {{"Anno", 2024}, {"NumRif", 1}, {"RigDet", 1}, {"RigLiv", 1}, {"TipoRiga", "A"}, {"Articolo", kTaglie},
                      {"Qta", 2.0}, {"QtaProv", 2.0}, {"TipoProv", "O"}, {"AnnoRifProv", 2024}, {"NumRifProv", n},
                      {"RigaRifProv", 1}});
    const Quantita scritti[] = {{"S", "ROSSO", 2}, {"M", "BLU", 3}};
    for (const Quantita &q : scritti)
        suite::insertRow(m_q, "DdtLiv",
                         {{"Anno", 2024}, {"NumRif", 1}, {"RigLiv", 1}, {"Livello1", q.livello1}, {"Livello2", q.livello2},
                          {"RigLivOrig", 1}, {"Qta", q.qta}, {"QtaProv", q.qta}, {"ValTotale", q.qta * 20},
                          {"FlagStato", "0"}});
    scEvaOrdVen &eva = motore(n);

    // Resuming writes no new document line, so the count is 0.
    const Esito e = converti(eva, true);
    ASSERT_FALSE(e.esci) << eva.msErrori.toStdString();
    EXPECT_EQ(e.righe, 0);
    // The two levels already written are only added to the totals; only L gets a new row.
    EXPECT_EQ(chiamateDi("SommaLivelloGiaScritto"), 2);
    EXPECT_EQ(chiamateDi("ScriviLivelloDocumento"), 1);
    EXPECT_EQ(livelliDocumento().size(), 3u);
    const auto doc = righeDocumento();
    ASSERT_EQ(doc.size(), 1u);
    // The existing document line is rewritten with 2 + 3 + 5 = 10 and 10 at 20 = 200.
    EXPECT_DOUBLE_EQ(doc[0].qta.toDouble(), 10);
    EXPECT_DOUBLE_EQ(doc[0].valTotale.toDouble(), 200);
    const StatoOrdine r = rigaOrdine(n, 1);
    EXPECT_DOUBLE_EQ(r.qtaEvasa.toDouble(), 10);
    EXPECT_EQ(r.statoRiga, "E");
    EXPECT_EQ(r.flagStato, "0");
    // The levels left at "D" go back to "0" once the line is done.
    EXPECT_EQ(livelloOrdine(n, 1, "S", "ROSSO").flagStato, "0");
    EXPECT_EQ(livelloOrdine(n, 1, "L", "ROSSO").statoRiga, "E");
}

TEST_P(EvasioneRighe, AManualRunDeliversWhatIsPickedAndClosesWhatIsOnlyToBeClosed)
{
    senzaRiferimenti();
    suite::OrderInput o;
    o.cliente = kSenzaRiferimenti;
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5, .qtaEvasa = 3},
               {.articolo = kArt2, .qta = 10, .prezzo = 12},
               {.articolo = kArt3, .qta = 10, .prezzo = 1},
               {.articolo = kTaglie, .prezzo = 20, .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3}}},
               {.articolo = kTaglie, .prezzo = 20, .livelli = {{"L", "ROSSO", 4}, {"XL", "BLU", 1}}},
               {.tipoRiga = "D", .descrizione = "Imballo a parte"},
               {.articolo = articleCode(4), .qta = 6, .prezzo = 3}};
    const int32_t n = ordine(o);
    const double i1 = impegnato(kArt1), i2 = impegnato(kArt2), i3 = impegnato(kArt3),
                 iS = impegnato(kTaglie, "S", "ROSSO"), iM = impegnato(kTaglie, "M", "BLU"),
                 iL = impegnato(kTaglie, "L", "ROSSO"), i4 = impegnato(articleCode(4));
    scelta(n, 1, 4e-9, "s");    // nothing to deliver: closed only
    scelta(n, 2, 4, "S");       // part delivered, the rest closed
    scelta(n, 3, 4, "N");       // part delivered
    // A line with one level delivered gets a document line, and only the delivered level gets a
    // row.
    scelta(n, 4, 0, "S", "S", "ROSSO"); // one level closed, the other delivered: the line is delivered
    scelta(n, 4, 3, "N", "M", "BLU");
    // A line whose levels are all closed with nothing picked gets no document line.
    scelta(n, 5, 0, "S", "L", "ROSSO"); // every level closed only: no document line
    scelta(n, 5, 0, "S", "XL", "BLU");
    // A description line picked to be closed becomes a "D" document line.
    scelta(n, 6, 0, "S");       // a description line picked to be closed is converted
    scEvaOrdVen &eva = motore(n, true);

    const Esito e = converti(eva);
    ASSERT_FALSE(e.esci) << eva.msErrori.toStdString();
    const auto doc = righeDocumento();
    QStringList lette;
    for (const RigaDocumento &r : doc)
        lette << QStringLiteral("%1:%2").arg(r.tipoRiga, QString::number(r.rigaRifProv));
    EXPECT_EQ(lette, QStringList({"A:2", "A:3", "A:4", "D:6"}));
    EXPECT_EQ(e.righe, 4);
    EXPECT_DOUBLE_EQ(doc[2].qta.toDouble(), 3);
    EXPECT_DOUBLE_EQ(doc[2].qtaProv.toDouble(), 3);
    const auto livelli = livelliDocumento();
    ASSERT_EQ(livelli.size(), 1u);
    EXPECT_EQ(livelli[0].livello1, "M");
    EXPECT_EQ(livelli[0].rigLiv, doc[2].rigLiv);

    const StatoOrdine r1 = rigaOrdine(n, 1), r2 = rigaOrdine(n, 2), r3 = rigaOrdine(n, 3), r4 = rigaOrdine(n, 4),
                      r5 = rigaOrdine(n, 5), r7 = rigaOrdine(n, 7);
    EXPECT_DOUBLE_EQ(r1.qtaEvasa.toDouble(), 3);
    EXPECT_EQ(r1.statoRiga, "E");
    EXPECT_EQ(r1.flagStato, "0");
    EXPECT_DOUBLE_EQ(r2.qtaEvasa.toDouble(), 4);
    EXPECT_EQ(r2.statoRiga, "E");
    EXPECT_DOUBLE_EQ(r3.qtaEvasa.toDouble(), 4);
    EXPECT_EQ(r3.statoRiga, "P");
    EXPECT_DOUBLE_EQ(r4.qtaEvasa.toDouble(), 3);
    EXPECT_EQ(r4.statoRiga, "E");
    EXPECT_EQ(r4.flagStato, "0");
    EXPECT_DOUBLE_EQ(r5.qtaEvasa.toDouble(), 0);
    EXPECT_EQ(r5.statoRiga, "E");
    EXPECT_EQ(r5.flagStato, "0");
    EXPECT_EQ(r7.flagStato, "");
    EXPECT_EQ(livelloOrdine(n, 4, "S", "ROSSO").statoRiga, "E");
    EXPECT_EQ(livelloOrdine(n, 5, "XL", "BLU").statoRiga, "E");
    EXPECT_EQ(livelloOrdine(n, 5, "XL", "BLU").flagStato, "0");

    // Closed lines and levels release their whole remainder; deliveries what they take.
    EXPECT_DOUBLE_EQ(impegnato(kArt1), i1 - 7);
    EXPECT_DOUBLE_EQ(impegnato(kArt2), i2 - 10);
    EXPECT_DOUBLE_EQ(impegnato(kArt3), i3 - 4);
    EXPECT_DOUBLE_EQ(impegnato(kTaglie, "S", "ROSSO"), iS - 2);
    EXPECT_DOUBLE_EQ(impegnato(kTaglie, "M", "BLU"), iM - 3);
    EXPECT_DOUBLE_EQ(impegnato(kTaglie, "L", "ROSSO"), iL - 4);
    // The line not picked keeps its commitment.
    EXPECT_DOUBLE_EQ(impegnato(articleCode(4)), i4);
}

TEST_P(EvasioneRighe, ALineOnlyToBeClosedIsClosedWithItsCommitmentOrNotAtAll)
{
    // Releasing the closed line's commitment fails: the line must stay open.
    senzaRiferimenti();
    suite::OrderInput o;
    o.cliente = kSenzaRiferimenti;
    o.righe = {{.articolo = kArt2, .qta = 10, .prezzo = 12, .qtaEvasa = 3}};
    const int32_t n = ordine(o);
    scelta(n, 1, 0, "S");
    distintaCiclica(kArt2);
    const double i2 = impegnato(kArt2);
    scEvaOrdVen &eva = motore(n, true);
    eva.msCausaleDiBa = QStringLiteral("DIBA");

    const Esito e = converti(eva);
    EXPECT_TRUE(e.esci);
    EXPECT_EQ(e.righe, 0);
    EXPECT_ERRORE(eva, "Distinta base ciclica");
    const StatoOrdine r = rigaOrdine(n, 1);
    // The closing is undone: the line stays partial at "P" with marker "4" and its whole
    // commitment.
    EXPECT_EQ(r.statoRiga, "P");
    EXPECT_EQ(r.flagStato, "4");
    EXPECT_DOUBLE_EQ(impegnato(kArt2), i2);
}

TEST_P(EvasioneRighe, AnOrderWithNothingSelectedGetsNoLineAtAll)
{
    suite::OrderInput o;
    o.cliente = 3;
    // Fully fulfilled already: nothing is selected, and not even customer 3's reference line is
    // written.
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5, .qtaEvasa = 10}};
    const int32_t n = ordine(o);
    scEvaOrdVen &eva = motore(n);
    const Esito e = converti(eva);
    EXPECT_FALSE(e.esci);
    EXPECT_EQ(e.righe, 0);
    EXPECT_TRUE(righeDocumento().empty());
}

TEST_P(EvasioneRighe, AnInvoiceGetsTheOrderBlockWithItsFlags)
{
    suite::OrderInput o;
    o.cliente = 3;
    o.fattDocumento = suite::fx::kOrderTypeToInvoice;
    o.extra = {{"PreDoc", "a"}, {"NumDoc", 12}, {"DataDoc", Date::fromYmd(2024, 2, 20)}, {"RifCli", "Vs. ordine 55"},
               {"LiberoTest1", "Via Po 3"}, {"LiberoTest2", "   "}, {"LiberoTest3", "C-77"}};
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5}};
    const int32_t n = ordine(o);
    // The format codes of the reference line and of the free-text line.
    c.parametro("Fat.FormatoRigaRifDdt", Variant("RIF"));
    c.parametro("Fat.FormatoRigaLiberi", Variant("LIB"));
    c.personale("EvasioneOrd", "StRigaRifCli", Variant("S"));
    scEvaOrdVen &eva = motore(n, false, true);
    eva.msComeEva = QStringLiteral("U");
    eva.msDescLibTest = {QString(), QStringLiteral("Cantiere"), QStringLiteral("Note"), QStringLiteral("Commessa"),
                         QStringLiteral("Altro")};
    // Indexes 1 to 4 are copied into descPers1 of the extra lines, read below as "SSN".
    eva.msRigaDaEva = {QString(), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("s"), QStringLiteral("N")};
    // Set on an invoice, yet no state line appears among the four lines below.
    eva.mbRigDescrEva = true; // delivery notes only
    eva.msRigDescrEva = {QString(), QStringLiteral("P"), QStringLiteral("Completa"), QStringLiteral("Parziale")};

    const Esito e = converti(eva);
    ASSERT_FALSE(e.esci) << eva.msErrori.toStdString();
    const auto doc = righeDocumento(true);
    ASSERT_EQ(doc.size(), 4u);
    // PreDoc "a" is printed upper-case after NumDoc 12, with the order's own DataDoc.
    EXPECT_EQ(doc[0].notaSopra, "Ord N. 12/A DEL 20/02/2024");
    EXPECT_EQ(doc[0].formatoRiga, "RIF");
    EXPECT_EQ(doc[0].flScontoPag, "N");
    // RifCli becomes its own line, printed with "S" and with the payment-discount flag left empty.
    EXPECT_EQ(doc[1].notaSopra, "Vs. ordine 55");
    EXPECT_EQ(doc[1].notaSopraStamp, "S");
    EXPECT_EQ(doc[1].flScontoPag, "");
    // Each non-blank free text follows its label from msDescLibTest; the blank LiberoTest2 is left
    // out with its label "Note".
    EXPECT_EQ(doc[2].notaSopra, " Cantiere: Via Po 3 Commessa: C-77");
    EXPECT_EQ(doc[2].formatoRiga, "LIB");
    // The three extra lines share the summary flag "N" and the same descPers1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc[size_t(i)].riepilogativa, "N") << i;
        EXPECT_EQ(doc[size_t(i)].descPers1, "SSN") << i;
    }
    EXPECT_EQ(doc[3].articolo, kArt1);
}

TEST_P(EvasioneRighe, TheComponentsOfABillOfMaterialsAreReleasedByTheQuantityDelivered)
{
    // Each kArt1 takes 2 of kArt3; kArt3's commitment is set to 50 so the release can be traced.
    suite::insertRow(m_q, "ArtLegami", {{"ArticoloPadre", kArt1}, {"ArticoloFiglio", kArt3}, {"Qta", 2.0}, {"UM", "PZ"}});
    sql(QStringLiteral("UPDATE ArticoliProg SET QtaImpCli = 50 WHERE Anno = 2024 AND Articolo = ?"), {kArt3});
    c.parametro("Ditta.InstDiBa", Variant("S"));
    suite::OrderInput o;
    o.cliente = 4;
    o.righe = {{.articolo = kArt1, .qta = 10, .prezzo = 2.5, .qtaEvasa = 4}};
    const int32_t n = ordine(o);
    scEvaOrdVen &eva = motore(n);
    eva.msCausaleDiBa = QStringLiteral("DIBA");

    const Esito e = converti(eva);
    ASSERT_FALSE(e.esci) << eva.msErrori.toStdString();
    EXPECT_DOUBLE_EQ(rigaOrdine(n, 1).qtaEvasa.toDouble(), 10);
    // 10 ordered less 4 already fulfilled leaves 6 delivered, which release 6 x 2 = 12 of the
    // component: 50 - 12 = 38.
    EXPECT_DOUBLE_EQ(impegnato(kArt3), 50 - 6 * 2);
}

// Every test runs once per engine in kBothEngines, named by engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, EvasioneRighe, kBothEngines, engineParamName);

} // namespace
