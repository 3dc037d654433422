// Every statement the program sends, asked of the program's own builders (or sent by the
// program's own function where the statement is made and read in one place) with the inputs
// that make each of its shapes, translated and run on every engine and route against the
// company fixture. Where the statement's meaning is easy to state (rows marked are the rows
// read, the order selection's criteria), the result is checked too. The statements this file
// writes itself only prepare or count rows.
#include "../../common/aiutodiprova.h"
#include "aggiornaartlistini.h"
#include "appoggiotemp.h"
#include "blocchi.h"
#include "bollofe.h"
#include "cambirichiesta.h"
#include "campirot.h"
#include "chiusuradocumenti.h"
#include "colonnegriglie.h"
#include "companyfixture.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "controllidocumento.h"
#include "controlloevamanu.h"
#include "datimagazzino.h"
#include "decodcodice.h"
#include "dialoghi.h"
#include "dialoghidiprova.h"
#include "dichintenti.h"
#include "documentiprova.h"
#include "erroreprova.h"
#include "errori.h"
#include "evadoordtest.h"
#include "gestrecordset.h"
#include "impegni.h"
#include "letteralisql.h"
#include "monete.h"
#include "paginaordini.h"
#include "parametri.h"
#include "presentazione.h"
#include "riepiloghilivelli.h"
#include "scadutil.h"
#include "sccalcpiedefat.h"
#include "scevaordven.h"
#include "scratchdb.h"
#include "servizievasioneprogramma.h"
#include "spesebanca.h"
#include "spesedocumento.h"
#include "sqlprelievo.h"
#include "sqlrighe.h"
#include "tabellearrotondamento.h"
#include "testataincorso.h"
#include "totalirighemov.h"
#include "utilgenerali.h"
#include "vistaposting.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// Every staging row, saved criterion and lock in the tests is keyed by this user. Some cases spell
// it "MARIO" or "mario" to show that the lookups ignore case.
const QString kUtente = QStringLiteral("Mario");

Variant data(int a, int m, int g) { return Variant(Date::fromYmd(a, m, g)); }

// The test context is built from a menu configuration that sets only the user.
MenuConfig configurazione()
{
    MenuConfig m;
    m.utente = kUtente;
    return m;
}

// One fixture per engine. It builds a scratch database with a company of 20 orders, installs test
// dialogs, progress views and run services in place of the program's, and holds a fresh
// order-fulfilment engine for each case.
class Istruzioni : public ::testing::TestWithParam<MotoreDb> {
protected:
    Istruzioni() : c(configurazione()) {}

    void SetUp() override
    {
        // create can leave the test skipped or failed; then nothing else is set up, and TearDown
        // restores nothing because dialoghi stays null.
        m_db = ScratchDb::create(GetParam());
        if (IsSkipped() || HasFailure())
            return;
        suite::FixtureOptions o;
        // Twenty orders: several cases expect exactly 20 selected orders, or 21 as the next order
        // number.
        o.orders = 20;
        c.creaDitta(*m_db, o);
        gsCodLira = suite::fx::kLire;
        gsCodEuro = suite::fx::kEuro;
        // Programma and its suffix are joined into the Programma field of the DocDaElab rows
        // written further down.
        gsProgramma = QStringLiteral("EvaOrd");
        gsProgrammaPar = QStringLiteral("EvOr");
        installaAiutoDiProva();
        // the program's own services, with dialogs and progress views of the test: a message
        // that no case expects fails the case with its text
        auto d = std::make_unique<DialoghiDiProva>();
        // The raw pointer is kept before ownership moves into the seam, so that cases can queue
        // answers and read the texts shown.
        dialoghi = d.get();
        // The services in place before are kept, to be put back in TearDown.
        m_dialoghiPrima = impostaDialoghi(std::move(d));
        m_vistePrima = impostaVistePosting(std::make_unique<VistePostingMemoria>());
        // The presentation hands out a pointer to m_vista, which lives as long as the fixture.
        impostaPresentazioneEvasione({{}, [this] { return static_cast<VistaAvanzamento *>(&m_vista); }});
        ImpostaServiziEvasione(&m_servizi);
        nuovaRichiesta();
    }

    void TearDown() override
    {
        // The engine goes first, while the services and presentation it ran with are still
        // installed; only then are they removed.
        m_eva.reset();
        ImpostaServiziEvasione(nullptr);
        impostaPresentazioneEvasione({});
        // Only when SetUp got as far as replacing the dialogs is there anything to put back;
        // otherwise the saved pointers are empty.
        if (dialoghi) {
            impostaVistePosting(std::move(m_vistePrima));
            impostaDialoghi(std::move(m_dialoghiPrima));
        }
        // Record locks and the last lock are global: they are closed and cleared so that the next
        // test's lock lookups start empty.
        ggRecLock().ChiudiTutti();
        gsUltLock.clear();
    }

    // A new engine with the request every case starts from: the year's orders up to its end.
    void nuovaRichiesta()
    {
        // A new engine for each case, so that no criterion set by one case leaks into the next;
        // the database itself is not reset.
        m_eva = std::make_unique<scEvaOrdVen>();
        eva = m_eva.get();
        eva->oiAnno = 2024;
        eva->otDataEvasione = Date::fromYmd(2024, 12, 31);
        // The alias of the engine's order cursor; apriOrdine reopens it under this name.
        eva->msAliasOrd = QStringLiteral("EvaOrdTestate");
    }

    // Opens the statement and answers its row count; a failure names the statement.
    int apri(const QString &sql, int16_t tipo = dbOpenSnapshot)
    {
        // The alias "Prova" is opened and closed on each call, so calls never overlap.
        const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Prova"), sql, false, tipo);
        const int n = rs.RecordCount(a);
        rs.Chiudi(a);
        return n;
    }
    void esegui(const QString &sql) { ggDbAzienda->Esegui(gsNomeConn, sql); }
    // The rows of a table that meet a condition: the test's own count.
    int conta(const QString &tabellaEWhere)
    {
        const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Conta"),
                                  QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabellaEWhere);
        // A COUNT(*) column, read as a long and narrowed to int.
        const int n = rs.LeggiCampo(a, u"N").toLong();
        rs.Chiudi(a);
        return n;
    }
    // The run's settings read as a run reads them (its saved request made anew).
    bool comuni()
    {
        // The user's saved request for scEvaOrdVen is deleted first. LeggiComuniOK then builds the
        // settings anew instead of reading back what an earlier case saved. The cases assert that
        // it answers true.
        CancellaAppoggioTemp(*eva, kUtente, QStringLiteral("scEvaOrdVen"));
        return eva->LeggiComuniOK();
    }
    // The engine's order cursor on one order, as the run opens it.
    void apriOrdine(int32_t numRif)
    {
        // The returned alias is stored back into msAliasOrd, so that the engine's later statements
        // (lines, marking, re-reads) work on this one order.
        eva->msAliasOrd = eva->mgRecs().Apri(*ggDbAzienda, gsNomeConn, eva->msAliasOrd,
                                             eva->PrepSqlSelOrd(false, 2024, numRif), false, dbOpenDynaset);
    }

    // Runs every case; each failure is reported with the case's name.
    void tutte(const std::vector<std::pair<const char *, std::function<void()>>> &casi)
    {
        // Each case gets a new engine. An AppError becomes a failure named after its case and the
        // remaining cases still run; any other exception propagates and ends the test.
        for (const auto &[nome, corpo] : casi) {
            SCOPED_TRACE(nome);
            nuovaRichiesta();
            try {
                corpo();
            } catch (const AppError &e) {
                ADD_FAILURE() << nome << ": " << e.what();
            }
        }
    }

    ContestoDiProva c;
    std::unique_ptr<ScratchDb> m_db;
    std::unique_ptr<scEvaOrdVen> m_eva;
    scEvaOrdVen *eva = nullptr;
    GestRecordset rs;
    // Not owned: the dialog seam owns the object from SetUp on.
    DialoghiDiProva *dialoghi = nullptr; // owned by the seam

private:
    std::unique_ptr<Dialoghi> m_dialoghiPrima;
    std::unique_ptr<VistePosting> m_vistePrima;
    VistaAvanzamentoMemoria m_vista;
    ServiziEvasioneProgramma m_servizi;
};

// ------------------------------------------------------------------ order selection and lines

// Every optional criterion of the request given.
void ogniCriterio(scEvaOrdVen &e)
{
    // The ranges span the whole company: customers 1 to 20, articles 1 to 40, every date of 2024
    // and numbers 1 to 9999. Every optional clause is generated, yet rows are still returned.
    e.osFattDocOrd = suite::fx::kOrderType;
    e.osMoneta = suite::fx::kEuro;
    e.osCliDa = suite::customerAccount(1).code();
    e.osCliA = suite::customerAccount(20).code();
    e.osArticoloDa = suite::articleCode(1);
    e.osArticoloA = suite::articleCode(40);
    e.ovDataConsDa = e.ovDataRifDa = e.ovDataDocDa = data(2024, 1, 1);
    e.ovDataConsA = e.ovDataRifA = e.ovDataDocA = data(2024, 12, 31);
    e.olNumRifDa = e.olNumDocDa = 1;
    e.olNumRifA = e.olNumDocA = 9999;
    // Case 1 below expects the selected orders' description to start with this text.
    e.osInDesc = QStringLiteral("Ordine");
}

TEST_P(Istruzioni, OrderSelectionAndLines)
{
    tutte({
        {"order selection, every criterion, fulfilment type not given", [&] {
             ogniCriterio(*eva);
             // A dynaset, because the case writes the order's state back through this same cursor.
             const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Ord"), eva->PrepSqlSelOrd(), false, dbOpenDynaset);
             EXPECT_GT(rs.RecordCount(a), 0);
             // Fields are named with their table, because the selection joins OrdVenTest with
             // Monete and others.
             EXPECT_EQ(rs.LeggiCampo(a, u"OrdVenTest.FattDocumento").toString(), suite::fx::kOrderType);
             EXPECT_FALSE(rs.LeggiCampo(a, u"Monete.Descrizione").toString().isEmpty());
             EXPECT_TRUE(rs.LeggiCampo(a, u"OrdVenTest.Descrizione").toString().startsWith(QLatin1String("Ordine")));
             EXPECT_FALSE(rs.LeggiCampo(a, u"Doc2DoveDesLung", 8).isNull());
             // Both OrdVenTest.Descrizione and Monete.Descrizione are in the set, and the bare
             // name is expected to fail with ElementoNonTrovato.
             EXPECT_EQ(numeroErrore([&] { rs.LeggiCampo(a, u"Descrizione"); }), ErrDb::ElementoNonTrovato);
             // the run writes the order's state through this cursor
             rs.Edit(a);
             // The write goes through the joined cursor into OrdVenTest.
             rs.ScriviCampo(a, u"OrdVenTest.Stato", Variant("P"));
             rs.Update(a);
             rs.Chiudi(a);
         }},
        {"order selection, fulfilment type given, read by pages", [&] {
             ogniCriterio(*eva);
             eva->osTipoDocEva = suite::fx::kDdtType;
             int letti = 0;
             // The same FROM clause is read in pages of 3 rows. Prossima loads the next page under
             // the alias "Pagine" and the inner loop walks that page.
             PagineOrdini pagine(rs, QStringLiteral("Pagine"), eva->CampiSelOrd(), eva->DaSelOrd(false, 0, 0), 3);
             while (pagine.Prossima())
                 for (; !rs.Eof(QStringLiteral("Pagine")); rs.MoveNext(QStringLiteral("Pagine")))
                     ++letti;
             // Adding up the pages must give as many rows as the single statement reads. More than
             // 3 rows shows that more than one page was read.
             EXPECT_EQ(letti, apri(eva->PrepSqlSelOrd(), dbOpenDynaset));
             EXPECT_GT(letti, 3);
         }},
        {"order selection of a cash sale", [&] {
             // With no criterion but the cash-sale flag, all 20 orders are selected.
             eva->obEvACorrisp = true;
             EXPECT_EQ(apri(eva->PrepSqlSelOrd()), 20);
         }},
        {"order selection of one order", [&] { EXPECT_EQ(apri(eva->PrepSqlSelOrd(false, 2024, 15)), 1); }},
        {"order selection from the staging rows, both shapes", [&] {
             // SenzaRighe opens an empty set of the table, used here only to add one staging row:
             // order 2 of 2024, selected, fulfilled in full.
             const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sqlEva::SenzaRighe(QStringLiteral("OrdVenEvaTest")),
                                       false, dbOpenDynaset);
             rs.AddNew(a);
             rs.ScriviCampo(a, u"Utente", Variant(kUtente));
             rs.ScriviCampo(a, u"Anno", Variant(static_cast<int16_t>(2024)));
             rs.ScriviCampo(a, u"NumRif", Variant(2));
             rs.ScriviCampo(a, u"Selez", Variant("S"));
             rs.ScriviCampo(a, u"EvadeTutto", Variant("S"));
             rs.Update(a);
             rs.Chiudi(a);
             // With true, the selection is driven by the staging rows: only order 2 is read, with
             // and without a fulfilment type.
             EXPECT_EQ(apri(eva->PrepSqlSelOrd(true), dbOpenDynaset), 1);
             eva->osTipoDocEva = suite::fx::kDdtType;
             EXPECT_EQ(apri(eva->PrepSqlSelOrd(true), dbOpenDynaset), 1);
         }},
        {"manual picking's selection in the order of its groups", [&] {
             // CampiRotOrdinamento adds an ordering to the selection. It must not change which
             // orders are read, whether split payment is 0 or 2.
             EXPECT_EQ(apri(eva->PrepSqlSelOrd() + CampiRotOrdinamento(*eva)), 20);
             eva->oiSplitPay = 2;
             EXPECT_EQ(apri(eva->PrepSqlSelOrd() + CampiRotOrdinamento(*eva)), 20);
         }},
        {"exchange-rate currencies", [&] {
             // The fixture has a single currency that needs an exchange rate.
             CaricaCambiRichiesta(*eva);
             ASSERT_EQ(eva->ogCambi().Elementi().size(), 1u);
             EXPECT_EQ(eva->ogCambi().Elementi().front().Chiave, suite::fx::kNonEuCurrency);
         }},
    });
    // Marking: the rows marked "4" are the rows the line statement reads, in every shape, and a
    // resumed run reads back what was marked.
    nuovaRichiesta();
    // For each level setting and each order, with and without the delivery-date and article
    // ranges: the line statement is read, its lines are marked, and the counts are compared.
    for (bool livelli : {true, false}) {
        SCOPED_TRACE(livelli ? "with levels" : "without levels");
        eva->msGesTaglie = livelli ? QStringLiteral("S") : QStringLiteral("N");
        for (const bool date : {true, false}) {
            // Null criteria take the statement's shape without the range clauses.
            eva->ovDataConsDa = date ? data(2024, 1, 1) : Variant::null();
            eva->ovDataConsA = date ? data(2024, 12, 31) : Variant::null();
            eva->osArticoloDa = date ? suite::articleCode(1) : QString();
            eva->osArticoloA = date ? suite::articleCode(40) : QString();
            for (int ordine = 1; ordine <= 20; ++ordine) {
                apriOrdine(ordine);
                int lette = 0, livelliLetti = 0;
                // A set, so that a line read more than once (one row per level) counts only once
                // against the marked lines.
                std::set<int32_t> righe;
                const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Righe"), eva->PrepSqlDett(), false, dbOpenDynaset);
                for (; !rs.Eof(a); rs.MoveNext(a), ++lette) {
                    righe.insert(rs.LeggiCampo(a, u"OrdVenDett.RigLiv").toLong());
                    // Level rows carry a Livello1 only when levels are managed.
                    if (livelli && !rs.LeggiCampo(a, u"OrdVenLiv.Livello1").text().isEmpty())
                        ++livelliLetti;
                }
                rs.Chiudi(a);
                // The flags of every order, not only this one, go back to '0'. The counts that
                // follow then see only the marks SegnaDettagli has just set.
                esegui(QStringLiteral("UPDATE OrdVenDett SET FlagStato = '0'"));
                esegui(QStringLiteral("UPDATE OrdVenLiv SET FlagStato = '0'"));
                eva->SegnaDettagli();
                EXPECT_EQ(conta(QStringLiteral("OrdVenDett WHERE FlagStato = '4'")), static_cast<int>(righe.size())) << ordine;
                EXPECT_EQ(conta(QStringLiteral("OrdVenLiv WHERE FlagStato = '4'")), livelliLetti) << ordine;
                // The resumed shape reads the marked rows and must return as many rows as the
                // first read, repeats included.
                EXPECT_EQ(apri(eva->PrepSqlDett(0, true)), lette) << ordine;
            }
        }
    }
    tutte({
        {"manual staging of lines, levels and summary rows, then the manual line statements", [&] {
             // Manual fulfilment: the line statements read the staging rows written below, not the
             // order lines directly.
             eva->obEvasManule = true;
             // the last shape staged is the one the line statements then read: levels, every quantity
             for (const bool taglie : {false, true})
                 for (const bool tutto : {false, true})
                     for (const bool partita : {true, false}) {
                         // Eight shapes for orders 9, 12 and 14. The last is levels, every
                         // quantity, no partition, and that is the one the line statements later
                         // read.
                         SCOPED_TRACE(QStringLiteral("levels %1, all %2, partition %3").arg(taglie).arg(tutto).arg(partita).toStdString());
                         for (int ordine : {9, 12, 14}) {
                             OrdineDaPrelevare o;
                             o.utente = kUtente;
                             o.anno = 2024;
                             o.numRif = ordine;
                             o.evadeTutto = tutto;
                             o.gesTaglie = taglie;
                             o.partitaEnse = partita;
                             // a line without a delivery date follows its header's, inside the range
                             o.dataConsTestata = data(2024, 3, 1);
                             // With every quantity the delivery range is given; otherwise it is
                             // Null and the header date stands alone.
                             o.dataConsDa = tutto ? data(2024, 1, 1) : Variant::null();
                             o.dataConsA = tutto ? data(2024, 12, 31) : Variant::null();
                             o.articoloDa = suite::articleCode(1);
                             // Without every quantity the upper article bound is left empty.
                             o.articoloA = tutto ? suite::articleCode(40) : QString();
                             if (partita) {
                                 // With a partition, two extra staging columns are filled from the
                                 // line's description and the level's quantity.
                                 o.colonneAgg = {QStringLiteral("AltriTesto1"), QStringLiteral("AltriDouble1")};
                                 o.origineAgg = {QStringLiteral("OrdVenDett.Descrizione"), QStringLiteral("OrdVenLiv.Qta")};
                             }
                             // Each order's rows are deleted before they are inserted, so each
                             // shape starts from nothing, for lines and expenses alike.
                             esegui(sqlPrelievo::CancellaRighe(o.utente, o.anno, o.numRif));
                             esegui(sqlPrelievo::InserisciRighe(o));
                             // Summary rows exist only with levels; the check below expects '*liv'
                             // rows exactly when levels are on.
                             if (taglie)
                                 esegui(sqlPrelievo::InserisciRiepiloghi(o));
                             esegui(sqlPrelievo::CancellaSpese(o.utente, o.anno, o.numRif));
                             esegui(sqlPrelievo::InserisciSpese(o));
                         }
                         EXPECT_GT(conta(QStringLiteral("OrdVenEvaDett")), 0);
                         // Null parts of the description count as empty: never a Null description.
                         EXPECT_EQ(conta(QStringLiteral("OrdVenEvaDett WHERE Descrizione IS NULL")), 0);
                         EXPECT_EQ(conta(QStringLiteral("OrdVenEvaDett WHERE Livello1 = '*liv'")) > 0, taglie);
                         // Rows with a quantity to fulfil exist exactly when every quantity is
                         // asked for.
                         EXPECT_EQ(conta(QStringLiteral("OrdVenEvaDett WHERE QtaDaEva > 0")) > 0, tutto);
                         EXPECT_GT(conta(QStringLiteral("OrdVenEvaSpese")), 0);
                     }
             // Every staged expense is selected before the manual line statements run.
             esegui(QStringLiteral("UPDATE OrdVenEvaSpese SET Selez = 'S'"));
             for (const bool livelli : {true, false}) {
                 eva->msGesTaglie = livelli ? QStringLiteral("S") : QStringLiteral("N");
                 for (int ordine : {9, 12, 14}) {
                     apriOrdine(ordine);
                     // From the staging rows of the last shape, each of the three orders reads at
                     // least one line, whether levels are managed or not.
                     const int lette = apri(eva->PrepSqlDett());
                     EXPECT_GT(lette, 0) << ordine;
                     esegui(QStringLiteral("UPDATE OrdVenDett SET FlagStato = '0'"));
                     esegui(QStringLiteral("UPDATE OrdVenLiv SET FlagStato = '0'"));
                     eva->SegnaDettagli();
                     EXPECT_GT(conta(QStringLiteral("OrdVenDett WHERE FlagStato = '4'")), 0) << ordine;
                     EXPECT_EQ(apri(eva->PrepSqlDett(0, true)), lette) << ordine;
                 }
             }
         }},
        {"the picking's clearing of the user's expenses: a run's, under its own lock, stay", [&] {
             // The session number ties a lock to this user's picking session through PadreNumReg.
             const int32_t sessione = ControlloEvaManu::NumeroSessione(kUtente);
             esegui(QStringLiteral("DELETE FROM OrdVenEvaSpese"));
             // Mario has an expense row on orders 1 to 4 and luigi one on order 4. Order 1 is
             // locked by the session, order 2 by a run of Mario's with no parent, order 3 by
             // luigi, and order 4 by nobody.
             for (int ordine : {1, 2, 3, 4})
                 esegui(QStringLiteral("INSERT INTO OrdVenEvaSpese (Utente, Anno, NumRif, Riga, Selez) VALUES ('%1', 2024, %2,"
                                       " 1, 'S')")
                            .arg(kUtente)
                            .arg(ordine));
             esegui(QStringLiteral("INSERT INTO OrdVenEvaSpese (Utente, Anno, NumRif, Riga, Selez) VALUES ('luigi', 2024, 4, 1, 'S')"));
             // 1 the session's pick, 2 a run's, 3 another user's, 4 nobody's
             esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, PadreTipo, PadreAnno,"
                                   " PadreNumReg) VALUES ('O', 2024, 1, '%1', '0', '3', 'V', 0, %2)")
                        .arg(kUtente)
                        .arg(sessione));
             esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('O', 2024, 2, '%1',"
                                   " '0', '3')")
                        .arg(kUtente));
             esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('O', 2024, 3,"
                                   " 'luigi', '0', '3')"));
             // Of Mario's rows only order 2 stays, under his run's lock. Orders 1, 3 and 4 go, and
             // luigi's row is untouched: 2 rows remain.
             esegui(sqlPrelievo::CancellaSpeseDellUtente(kUtente, sessione));
             EXPECT_EQ(conta(QStringLiteral("OrdVenEvaSpese WHERE NumRif = 2 AND Utente = '%1'").arg(kUtente)), 1);
             EXPECT_EQ(conta(QStringLiteral("OrdVenEvaSpese WHERE Utente = 'luigi'")), 1);
             EXPECT_EQ(conta(QStringLiteral("OrdVenEvaSpese")), 2);
             // The locks and expenses are emptied, because later cases count LockGest and
             // OrdVenEvaSpese rows.
             esegui(QStringLiteral("DELETE FROM LockGest"));
             esegui(QStringLiteral("DELETE FROM OrdVenEvaSpese"));
         }},
        {"re-reads of one line and one level", [&] {
             eva->msGesTaglie = QStringLiteral("S");
             apriOrdine(5);
             // the line statement's cursor, in the engine's record sets as the line conversion holds it
             GestRecordset &r = eva->mgRecs();
             const QString a = r.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Righe"), eva->PrepSqlDett(), false, dbOpenDynaset);
             ASSERT_FALSE(r.NessunRecord(a));
             // The re-read of the current line finds exactly that line.
             EXPECT_EQ(apri(eva->PrepSqlRilettOrdDett(a), dbOpenDynaset), 1);
             r.FindFirst(a, QStringLiteral("Not OrdVenLiv.Livello1 Is Null"));
             ASSERT_FALSE(r.NoMatch(a));
             // FindFirst moves to a row with a level, and the re-read of that level again finds
             // exactly one row.
             EXPECT_EQ(apri(eva->PrepSqlRilettOrdDettLiv(a), dbOpenDynaset), 1);
             r.Chiudi(a);
         }},
    });
}

// ------------------------------------------------------------------ shell, common services, run

TEST_P(Istruzioni, ShellCommonAndRun)
{
    tutte({
        {"saved criteria: write every kind, read, delete", [&] {
             ogniCriterio(*eva);
             // A rate for the non-euro currency, so that the saved criteria include the exchange
             // table.
             eva->ogCambi().setValore(suite::fx::kNonEuCurrency, true, 1.085);
             // CreaAppoggioTemp is expected to answer 0.
             EXPECT_EQ(CreaAppoggioTemp(*eva), 0);
             scEvaOrdVen letto;
             // the user is found whatever the case it is written in
             EXPECT_EQ(LeggiAppoggioTemp(letto, QStringLiteral("MARIO"), QStringLiteral("scEvaOrdVen"), QStringLiteral("otdataevasione"),
                                         TipoAppoggio::Data)
                           .toDate(),
                       Date::fromYmd(2024, 12, 31));
             // Imported into a separate engine, every kind comes back: text, number, date and the
             // exchange rate.
             EXPECT_EQ(ImportaAppoggioTemp(letto, kUtente), 0);
             EXPECT_EQ(letto.osCliDa, eva->osCliDa);
             EXPECT_EQ(letto.olNumRifA, 9999);
             EXPECT_EQ(letto.ovDataDocDa.toDate(), Date::fromYmd(2024, 1, 1));
             EXPECT_DOUBLE_EQ(letto.ogCambi().Valore(suite::fx::kNonEuCurrency), 1.085);
             letto.RilasciaRecordset();
             // Deleting with the user in lower case removes every saved row.
             EXPECT_EQ(CancellaAppoggioTemp(*eva, QStringLiteral("mario"), QStringLiteral("scEvaOrdVen")).toInteger(), 0);
             EXPECT_EQ(conta(QStringLiteral("AppoggioTemp")), 0);
         }},
        {"whether a row is there, one asked for at most", [&] {
             EXPECT_TRUE(sqlEva::CiSonoRighe(QStringLiteral("from OrdVenTest Where Anno = 2024")));
             EXPECT_TRUE(sqlEva::CiSonoRighe(QStringLiteral("from OrdVenDett Where Anno = 2024 AND NumRif = 2 AND RigDet > 0")));
             EXPECT_FALSE(sqlEva::CiSonoRighe(QStringLiteral("from OrdVenTest Where Anno = 1900")));
             // False, because the previous case deleted every AppoggioTemp row: this check depends
             // on the order of the cases.
             EXPECT_FALSE(sqlEva::CiSonoRighe(QStringLiteral("from AppoggioTemp Where Utente = ") + sqlEva::T(kUtente)));
         }},
        {"rounding bands", [&] {
             // The bands are reset before the roundings. E rounds to cents, 1.234 to 1.23; L to
             // units, 1234.5 to 1235. Afterwards a single euro band is loaded.
             azzeraBandeArrotondamento();
             EXPECT_DOUBLE_EQ(ArrotValuta(Variant(1.234), QStringLiteral("E")), 1.23);
             EXPECT_DOUBLE_EQ(ArrotValuta(Variant(1234.5), QStringLiteral("L")), 1235.0);
             EXPECT_EQ(bandeEuro().FinoA.size(), 1u);
         }},
        {"currency", [&] {
             Variant importi;
             QString cee;
             // The currency is found from its code in lower case, and its EU flag is set to S.
             EXPECT_EQ(LeggiMoneta(QStringLiteral("euro"), &importi, nullptr, nullptr, &cee), 2);
             EXPECT_EQ(cee, QStringLiteral("S"));
         }},
        {"stock of an article, every shape", [&] {
             Variant disponibile, giacenza, ordinato;
             const Variant l(suite::fx::kNoLevel);
             // Asked with the warehouse and the no-level values, the call answers the available
             // quantity and fills the stock; the call without warehouse and with Null levels must
             // answer that same stock.
             const Variant g = LeggiProgArticolo(suite::articleCode(1), 2024, Variant(suite::fx::kWarehouse), l, l, &disponibile,
                                                 &giacenza, &ordinato);
             EXPECT_GT(giacenza.toDouble(), 0.0);
             EXPECT_DOUBLE_EQ(LeggiProgArticolo(suite::articleCode(1), 2024, std::nullopt, Variant::null(), Variant::null())
                                  .toDouble(),
                              giacenza.toDouble());
             EXPECT_DOUBLE_EQ(g.toDouble(), disponibile.toDouble());
             // no row: Null sums, read as 0
             EXPECT_EQ(LeggiProgArticolo(suite::articleCode(1), 1999, Variant(suite::fx::kWarehouse), l, l).toDouble(), 0.0);
         }},
        {"price-list validity chain", [&] {
             // riga is "ArtListini WHERE ...". Its first word is the table and the rest the
             // condition, so the statement becomes "UPDATE ArtListini SET DataFine = <2024-12-31>
             // WHERE ...".
             const QString riga = QStringLiteral("ArtListini WHERE Listino = 'L1' AND Articolo = ") +
                                  UtilGenerali::SqlValore(Variant(suite::articleCode(2)), 8);
             esegui(QStringLiteral("UPDATE ") + riga.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" SET DataFine = ") +
                    UtilGenerali::SqlValore(data(2024, 12, 31), 7) + QLatin1Char(' ') + riga.section(QLatin1Char(' '), 1));
             QString l1 = suite::fx::kNoLevel, l2 = suite::fx::kNoLevel;
             // The row closed at 2024-12-31 is expected, after the call, to be the only one open
             // to 9999-12-31. The level strings are passed by reference.
             AggiornaDateListino(suite::articleCode(2), l1, l2, QStringLiteral("L1"), QStringLiteral("01/01/2024"));
             // a single row ends with the chain
             EXPECT_EQ(conta(riga + QStringLiteral(" AND DataFine = ") + UtilGenerali::SqlValore(data(9999, 12, 31), 7)), 1);
         }},
        {"VAT register, whatever the case of its codes", [&] {
             // Upper- and lower-case codes must give the same answer, and that answer is true.
             EXPECT_EQ(LeggiLibroIva(2024, QStringLiteral("V"), QStringLiteral("M")), LeggiLibroIva(2024, QStringLiteral("v"), QStringLiteral("m")));
             EXPECT_TRUE(LeggiLibroIva(2024, QStringLiteral("v"), QStringLiteral("m")));
         }},
        {"record lock: find, add, duplicate", [&] {
             QString chiave, titolare, gestione = QStringLiteral("3"), varie, stato;
             // Each try first clears the key, then asks for a lock on order 3 of 2024, and closes
             // the lock cursor at once, so that only the LockGest row carries over.
             const auto blocca = [&](const QString &tipo, bool soloVerifica) {
                 chiave.clear();
                 const int16_t esito = BloccaRecord(QStringLiteral("0"), tipo, 2024, 3, true, false, chiave, QStringLiteral("Ordine"),
                                                    titolare, gestione, varie, soloVerifica, QString(), 0, 0, 0, stato)
                                           .toInteger();
                 ggRecLock().Chiudi(chiave);
                 return esito;
             };
             // A check alone finds nothing and writes nothing, then the lock is taken, and the
             // type in lower case finds it in use. Only one LockGest row results.
             EXPECT_EQ(blocca(QStringLiteral("O"), true), EsitoBlocco::Assente);
             EXPECT_EQ(blocca(QStringLiteral("O"), false), EsitoBlocco::Preso);
             // the key ignores the case of the type: the row is found again
             EXPECT_EQ(blocca(QStringLiteral("o"), false), EsitoBlocco::InUso);
             EXPECT_EQ(conta(QStringLiteral("LockGest")), 1);
         }},
        {"next number, every shape", [&] {
             // Orders 1 to 20 exist, so the next is 21. With the yearly reset set to 2025, 2024
             // still answers 21 and MovMagTes starts at 1 in 2025. The reset is then set back to 0
             // for the cases that follow.
             EXPECT_EQ(UltimoNumero(2024, QStringLiteral("OrdVenTest"), QStringLiteral("NumRif"), false).toLong(), 21);
             c.parametro(QStringLiteral("Coge.AnnoAzzera"), Variant(2025));
             EXPECT_EQ(UltimoNumero(2024, QStringLiteral("OrdVenTest"), QStringLiteral("NumRif"), true).toLong(), 21);
             EXPECT_EQ(UltimoNumero(2025, QStringLiteral("MovMagTes"), QStringLiteral("NumReg"), true).toLong(), 1);
             c.parametro(QStringLiteral("Coge.AnnoAzzera"), Variant(0));
             EXPECT_EQ(UltimoNumero(2024, QStringLiteral("FatTest"), QStringLiteral("NumRif"), true).toLong(), 1);
         }},
        {"expenses staged for an automatic run, and the order's open article lines", [&] {
             const Variant anno(static_cast<int16_t>(2024));
             for (const int ordine : {3, 4}) {
                 // Clearing before staging keeps the rows from doubling. The staged, selected
                 // expenses must equal the order's expense rows, and orders 3 and 4 each have 5
                 // open article lines.
                 esegui(scEvaOrdVen::SqlCancellaSpeseStaging(anno, Variant(ordine)));
                 esegui(scEvaOrdVen::SqlSpeseInStaging(kUtente, anno, Variant(ordine)));
                 const QString n = QString::number(ordine);
                 EXPECT_EQ(conta(QStringLiteral("OrdVenEvaSpese WHERE Selez = 'S' AND NumRif = ") + n),
                           conta(QStringLiteral("OrdVenSpese WHERE NumRif = ") + n));
                 EXPECT_EQ(apri(scEvaOrdVen::SqlRigheArticoloAperte(anno, Variant(ordine))), 5);
             }
         }},
        {"documents in progress and the read-back of an order and its document", [&] {
             eva->msTabTesta = QStringLiteral("FatTest");
             QString errori;
             // The order is read even though the document header is missing: the error text names
             // the missing header and the order cursor lands on order 4.
             eva->RileggiDocEOrd(2024, 4, 2024, 1, errori, kUtente);
             EXPECT_TRUE(errori.startsWith(QLatin1String("Manca la testata del documento"))) << errori.toStdString();
             GestRecordset &r = eva->mgRecs();
             EXPECT_EQ(r.LeggiCampo(eva->msAliasOrd, u"OrdVenTest.NumRif").toLong(), 4);
             // the run registers its documents and walks them through the same set
             for (int n : {1, 2}) {
                 // The two documents are written through the engine's DocDaElab alias.
                 r.AddNew(eva->msAliasDocDaElab);
                 r.ScriviCampo(eva->msAliasDocDaElab, u"Utente", Variant(kUtente));
                 r.ScriviCampo(eva->msAliasDocDaElab, u"Programma", Variant(gsProgramma + gsProgrammaPar));
                 r.ScriviCampo(eva->msAliasDocDaElab, u"Anno", Variant(static_cast<int16_t>(2024)));
                 r.ScriviCampo(eva->msAliasDocDaElab, u"NumReg", Variant(n));
                 r.ScriviCampo(eva->msAliasDocDaElab, u"Comando", Variant("C"));
                 r.Update(eva->msAliasDocDaElab);
             }
             // A missing order is reported, while the two registered rows stay in the set.
             eva->RileggiDocEOrd(2024, 99, 0, 0, errori, kUtente);
             EXPECT_TRUE(errori.startsWith(QLatin1String("Manca la testata dell'ordine"))) << errori.toStdString();
             EXPECT_EQ(r.RecordCount(eva->msAliasDocDaElab), 2);
             // Deleting through the set empties the DocDaElab table.
             for (r.MoveFirst(eva->msAliasDocDaElab); !r.Eof(eva->msAliasDocDaElab); r.MoveNext(eva->msAliasDocDaElab))
                 r.Delete(eva->msAliasDocDaElab);
             EXPECT_EQ(conta(QStringLiteral("DocDaElab")), 0);
         }},
        {"decode with the inactive-article rule", [&] {
             c.personale(QStringLiteral("Articoli"), QStringLiteral("NoDecInattivi"), Variant("S"));
             // The held value is cleared before the call and again after it, so that the setting
             // does not carry over into later cases.
             gsNoDecInattivi.clear();
             QString descrizione;
             // Article 40 must fail to decode under the rule, while article 1 decodes and returns
             // a description.
             EXPECT_NE(DecodCodice(QStringLiteral("Articolo"), Variant(suite::articleCode(40)), descrizione).toInteger(), 0);
             EXPECT_EQ(DecodCodice(QStringLiteral("Articolo"), Variant(suite::articleCode(1)), descrizione).toInteger(), 0);
             EXPECT_FALSE(descrizione.isEmpty());
             gsNoDecInattivi.clear();
         }},
    });
}


// ------------------------------------------------------------------ runs: documents, lines, footers, charges, posting

// One run of the program's engine, with its own services, on a range of the fixture's orders.
struct Corsa {
    const char *nome;
    const char *tipoOrdine;
    // Cash sale is chosen when this is empty (see obEvACorrisp below).
    const char *tipoEvasione; // "" for a cash sale
    int16_t splitPay;
    const char *prefisso;
    int32_t da, a;
    // the footer's deposits and the company's levels: each shape of the footer's lines statement
    bool cauzioni, taglie;
};

// Five runs over ranges of orders filtered by order type, OC or OCF. Between them they take levels
// on and off, deposits, both split-payment values and the cash-sale route.
const Corsa kCorse[] = {
    {"cash sale", "OC", "", 0, "", 1, 6, false, true},
    {"delivery notes without levels", "OC", "DDT", 0, "B", 7, 8, false, false},
    {"delivery notes", "OC", "DDT", 0, "B", 9, 20, false, true},
    {"invoices with deposits", "OCF", "FAT", 1, "A", 1, 10, true, true},
    {"invoices with split payment", "OCF", "FATSP", 2, "A", 11, 20, false, true},
};

TEST_P(Istruzioni, DocumentsAndLines)
{
    // the order type's stock causal for cash sales: an issue to the customer
    esegui(QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'"));
    for (const Corsa &k : kCorse) {
        SCOPED_TRACE(k.nome);
        nuovaRichiesta();
        c.parametro(QStringLiteral("Mag.GesTaglie"), Variant(k.taglie ? "S" : "N"));
        c.personale(QStringLiteral("Fatture"), QStringLiteral("GestVuotiCauz"), Variant(k.cauzioni ? "S" : "N"));
        eva->osFattDocOrd = QString::fromLatin1(k.tipoOrdine);
        eva->osTipoDocEva = QString::fromLatin1(k.tipoEvasione);
        // A run with no fulfilment type is a cash sale.
        eva->obEvACorrisp = eva->osTipoDocEva.isEmpty();
        eva->oiSplitPay = k.splitPay;
        eva->osRegimeMargine = QStringLiteral("N");
        eva->osPrefDoc = QString::fromLatin1(k.prefisso);
        eva->olNumRifDa = k.da;
        eva->olNumRifA = k.a;
        // Orders dated up to the fulfilment date.
        eva->ovDataRifA = Variant(eva->otDataEvasione);
        CaricaCambiRichiesta(*eva);
        eva->ogCambi().setValore(suite::fx::kNonEuCurrency, true, 1.085);
        dialoghi->rispondi(1); // "Elaborazione terminata", the one message of a run without errors
        // True when the run ended. On failure the message shows the run's errors and every dialog
        // text.
        const bool finita = eva->LanciaEvasioneOrdVen();
        EXPECT_TRUE(finita) << eva->msErrori.toStdString() << dialoghi->testi().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(eva->miNumErrori, 0) << eva->msErrori.toStdString();
        const QString ordini = QStringLiteral("OrdVenTest WHERE NumRif BETWEEN %1 AND %2 AND FattDocumento = '%3'")
                                   .arg(k.da)
                                   .arg(k.a)
                                   .arg(QLatin1String(k.tipoOrdine));
        // Every order of the run's type in its range must end in state 'E'.
        EXPECT_EQ(conta(ordini + QStringLiteral(" AND Stato = 'E'")), conta(ordini)) << "orders fulfilled";
    }
    // Across all runs, stock moves exist, and their staging rows (MovMagDettApp) are left empty.
    EXPECT_GT(conta(QStringLiteral("MovMagDett")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_GT(conta(QStringLiteral("DdtDett")), 0);
    EXPECT_GT(conta(QStringLiteral("FatLiv")), 0);
    // every document closed with its totals; nothing left to the recovery
    EXPECT_EQ(conta(QStringLiteral("DdtTest WHERE TotDocum IS NULL")) + conta(QStringLiteral("FatTest WHERE TotDocum IS NULL")), 0);
    EXPECT_GT(conta(QStringLiteral("FatTest")), 0);
    // No document is left to process and no lock is held once the runs end.
    EXPECT_EQ(conta(QStringLiteral("DocDaElab")) + conta(QStringLiteral("LockGest")), 0);

    // The statements of the shapes those runs did not take, on the rows they wrote.
    tutte({
        {"open header search, every grouping rule and kind of order", [&] {
             // orders 2 and 8: one with a destination, a withholding, a language and a letter of intent
             esegui(QStringLiteral("UPDATE OrdVenTest SET IndSped = '001', PercRitAcc = 20, Lingua = 'IT', PdcDicIntenti = 1, "
                                   "Contratto = 'C1', Stato = NULL WHERE NumRif = 8"));
             // Three document types by three grouping rules by two orders: 18 shapes. An ASSERT
             // failing inside the lambda ends only the current case.
             for (const char *tipo : {"DDT", "FAT", "FATSP"})
                 for (const char *regola : {"S", "C", "O"})
                     for (const int32_t ordine : {2, 8}) {
                         SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(tipo), QLatin1String(regola)).arg(ordine).toStdString());
                         nuovaRichiesta();
                         eva->osTipoDocEva = QString::fromLatin1(tipo);
                         eva->oiSplitPay = QLatin1String(tipo) == QLatin1String("FATSP") ? 2 : 0;
                         ASSERT_TRUE(comuni());
                         eva->msRagOrd = QString::fromLatin1(regola);
                         // The letter-of-intent check is S for order 2 and V for order 8.
                         eva->msDicIntentiVerif = ordine == 2 ? QStringLiteral("S") : QStringLiteral("V");
                         apriOrdine(ordine);
                         TestataInCorso t;
                         t.cambioOrdine = 1;
                         // No open header fits, so the search reports a new one; the search with
                         // true leaves the header cursor empty.
                         CercaTestata(*eva, t, false);
                         EXPECT_TRUE(t.nuova);
                         EXPECT_FALSE(TestataAncoraValida(*eva, t));
                         EXPECT_EQ(TestataRegistrataDellOrdine(*eva), 0);
                         EXPECT_FALSE(ElaborazioneTitolare(*eva, 1).has_value());
                         CercaTestata(*eva, t, true);
                         EXPECT_TRUE(eva->mgRecs().NessunRecord(eva->msAliasTesDoc));
                     }
         }},
        {"a header the run wrote is found by the search it was written for", [&] {
             eva->osTipoDocEva = suite::fx::kDdtType;
             ASSERT_TRUE(comuni());
             // DDT 1 is given grouping rule S so that a search with rule S can find it again.
             esegui(QStringLiteral("UPDATE DdtTest SET RagOrd = 'S' WHERE NumRif = 1"));
             const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Doc"),
                                       QStringLiteral("SELECT DdtDett.NumRifProv, DdtTest.Cambio FROM DdtDett INNER JOIN DdtTest ON "
                                                      "DdtTest.Anno = DdtDett.Anno AND DdtTest.NumRif = DdtDett.NumRif "
                                                      "WHERE DdtDett.NumRif = 1 AND DdtDett.TipoProv = 'O'"));
             ASSERT_FALSE(rs.NessunRecord(a));
             // The order that fed DDT 1, searched with that DDT's exchange rate, must find header
             // 1 and judge it still valid.
             apriOrdine(rs.LeggiCampo(a, u"NumRifProv").toLong());
             TestataInCorso t;
             t.cambioOrdine = rs.LeggiCampo(a, u"Cambio").toDouble();
             rs.Chiudi(a);
             eva->msRagOrd = QStringLiteral("S");
             CercaTestata(*eva, t, false);
             EXPECT_FALSE(t.nuova);
             EXPECT_EQ(t.numRif, 1);
             EXPECT_TRUE(TestataAncoraValida(*eva, t));
         }},
        {"document rows of an order line, a WEEE link, the order's levels", [&] {
             for (const char *tabella : {"DdtDett", "FatDett"}) {
                 const QString t = QString::fromLatin1(tabella);
                 const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Doc"),
                                           QStringLiteral("SELECT Anno, NumRif, RigLiv, AnnoRifProv, NumRifProv, RigaRifProv FROM ") + t +
                                               QStringLiteral(" WHERE TipoProv = 'O' AND RigaRifProv > 0"));
                 ASSERT_FALSE(rs.NessunRecord(a));
                 EXPECT_GE(apri(SqlRigheDocumentoDellaRiga(t, rs.LeggiCampo(a, u"AnnoRifProv"), rs.LeggiCampo(a, u"NumRifProv"),
                                                           rs.LeggiCampo(a, u"RigaRifProv")),
                                dbOpenDynaset),
                           1);
                 esegui(SqlCollegaRaee(t, 2024, rs.LeggiCampo(a, u"NumRif").toLong(), rs.LeggiCampo(a, u"RigLiv").toLong(), 7));
                 EXPECT_EQ(conta(t + QStringLiteral(" WHERE RigLivRAEE = 7")), 1);
                 rs.Chiudi(a);
             }
             const Variant anno(static_cast<int16_t>(2024));
             // After the runs no stock-movement or staging rows of these shapes remain, and the
             // invoice expense set reads empty.
             EXPECT_EQ(apri(SqlRigheMovimentoDellaRiga(anno, Variant(1), Variant(1)), dbOpenDynaset), 0);
             EXPECT_EQ(apri(SqlRigheAppNuove(QStringLiteral("MovMagDettApp")), dbOpenDynaset), 0);
             EXPECT_EQ(apri(SqlRigheAppNuove(QStringLiteral("MovMagLivApp")), dbOpenDynaset), 0);
             EXPECT_EQ(apri(sqlEva::SenzaRighe(QStringLiteral("FatSpese")), dbOpenDynaset), 0);
             // the levels of an order line with levels, all fulfilled by now
             const QString l = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Liv"), QStringLiteral("SELECT NumRif, RigLiv FROM OrdVenLiv"));
             // The first level row gives an order line with levels. After the runs none of its
             // levels is open.
             const Variant numRif = rs.LeggiCampo(l, u"NumRif"), rigLiv = rs.LeggiCampo(l, u"RigLiv");
             rs.Chiudi(l);
             EXPECT_EQ(apri(SqlLivelliApertiDellaRiga(anno, numRif, rigLiv)), 0);
             // Every level is flagged B. Resetting the markers of this one line must leave all its
             // level rows at '0'.
             esegui(QStringLiteral("UPDATE OrdVenLiv SET FlagStato = 'B'"));
             esegui(SqlAzzeraMarcatoriLivelli(anno, numRif, rigLiv));
             const QString livelli = QStringLiteral("OrdVenLiv WHERE NumRif = %1 AND RigLiv = %2").arg(numRif.toLong()).arg(rigLiv.toLong());
             EXPECT_GT(conta(livelli + QStringLiteral(" AND FlagStato = '0'")), 0);
             EXPECT_EQ(conta(livelli + QStringLiteral(" AND FlagStato <> '0'")), 0);
         }},
        {"a document's header as the closing reads it, the selected expenses of an order", [&] {
             for (const char *tipo : {"DDT", "FAT"}) {
                 nuovaRichiesta();
                 eva->osTipoDocEva = QString::fromLatin1(tipo);
                 ASSERT_TRUE(comuni());
                 // The closing's header statement reads document 1 of 2024 once, for the DDT table
                 // and for the invoice table.
                 EXPECT_EQ(apri(SqlTestataChiusura(*eva, 2024, 1), dbOpenDynaset), 1);
             }
             // Order 9's expenses are restaged, and the selected-expense statement on order 9 must
             // read all of them.
             esegui(scEvaOrdVen::SqlCancellaSpeseStaging(Variant(static_cast<int16_t>(2024)), Variant(9)));
             esegui(scEvaOrdVen::SqlSpeseInStaging(kUtente, Variant(static_cast<int16_t>(2024)), Variant(9)));
             apriOrdine(9);
             EXPECT_EQ(apri(SqlSpeseSelezionate(*eva)), conta(QStringLiteral("OrdVenSpese WHERE NumRif = 9")));
         }},
    });
}

// ------------------------------------------------------------------ footers and stock

TEST_P(Istruzioni, TotalsAndPosting)
{
    const suite::Account cliente = suite::customerAccount(1);
    tutte({
        {"footers of a delivery note and of an invoice, with and without levels and deposits", [&] {
             // A separate Qt connection named "documenti" writes the two documents.
             QSqlDatabase q = m_db->open(QStringLiteral("documenti"));
             for (const bool fattura : {true, false}) {
                 DocumentoProva d;
                 d.fattura = fattura;
                 if (fattura)
                     d.testata = {{"Bolli", "S"}};
                 // Goods 100 + 60 + 10 = 170, which every footer below must give. The 15 and 2%
                 // expenses push the total above the goods.
                 d.righe = {{.iva = "22", .valTotale = 100},
                            {.iva = "22", .valTotale = 60, .qta = 3, .livelli = {{"S", "ROSSO", 1, 20, 20}, {"M", "BLU", 2, 20, 40}}},
                            {.iva = "E15", .valTotale = 10, .extra = {{"Articolo", suite::articleCode(2)}}}};
                 d.spese = {{.spesa = "TRA", .iva = "22", .importo = 15}, {.spesa = "IMB", .iva = "22", .percentuale = 2}};
                 scriviDocumento(q, d);
             }
             // The handle is cleared before removeDatabase, since Qt warns when a connection is
             // removed while a QSqlDatabase still refers to it.
             q.close();
             q = QSqlDatabase();
             QSqlDatabase::removeDatabase(QStringLiteral("documenti"));
             // Eight shapes: invoice or DDT, levels or not, deposits or not. Each computes the
             // footer of document 1 of 2024 in its own tables.
             for (const bool fattura : {true, false})
                 for (const bool taglie : {true, false})
                     for (const bool cauzioni : {true, false}) {
                         SCOPED_TRACE(QStringLiteral("invoice %1, levels %2, deposits %3").arg(fattura).arg(taglie).arg(cauzioni).toStdString());
                         c.parametro(QStringLiteral("Mag.GesTaglie"), Variant(taglie ? "S" : "N"));
                         c.personale(QStringLiteral("Fatture"), QStringLiteral("GestVuotiCauz"), Variant(cauzioni ? "S" : "N"));
                         const QString f = fattura ? QStringLiteral("Fat") : QStringLiteral("Ddt");
                         scCalcPiedeFat calc;
                         calc.osTabTesta = f + QStringLiteral("Test");
                         calc.osTabDett = f + QStringLiteral("Dett");
                         calc.osTabLiv = f + QStringLiteral("Liv");
                         calc.osTabSpese = f + QStringLiteral("Spese");
                         // One line per page, so the footer's line statement is read across pages.
                         calc.olRighePagina = 1; // the lines read in pages
                         calc.CalcPiedeFat(2024, 1, false, -1);
                         EXPECT_EQ(calc.oiNumErrori, 0) << calc.osErrori.toStdString();
                         EXPECT_EQ(calc.odTotMerce.toDouble(), 170.0);
                         EXPECT_GT(calc.odTotFattura.toDouble(), calc.odTotMerce.toDouble());
                     }
         }},
        {"committed quantities with a bill of materials, price lists from the cost", [&] {
             c.parametro(QStringLiteral("Ditta.InstDiBa"), Variant("S"));
             // Article 1 gets article 2 as a component, with quantity 2, so that commitments run
             // through the bill of materials.
             esegui(QStringLiteral("INSERT INTO ArtLegami (ArticoloPadre, ArticoloFiglio, Qta, UM) VALUES (") +
                    UtilGenerali::SqlValore(Variant(suite::articleCode(1)), 8) + QStringLiteral(", ") +
                    UtilGenerali::SqlValore(Variant(suite::articleCode(2)), 8) + QStringLiteral(", 2, 'PZ')"));
             const Variant l(suite::fx::kNoLevel);
             Variant impegnato;
             LeggiProgArticolo(suite::articleCode(2), 2024, Variant(suite::fx::kWarehouse), l, l, nullptr, nullptr, nullptr,
                               QStringLiteral("I"));
             // The commitment update runs both in the fulfilment shape and in the other one.
             for (const bool evasione : {true, false})
                 AggiornaImpegni(evasione, 2024, suite::fx::kWarehouse, suite::articleCode(1), QString(), QString(), Variant(3.0),
                                 Variant(3.0), Variant(0.0), Variant(3.0), Variant(30.0), Variant(0.0), QStringLiteral("S"), false,
                                 QStringLiteral("0"), Variant(22.0), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"),
                                 QStringLiteral("DIBA"), QString(), false, true);
             // Price lists from cost in all three orders, A, F and C. At least one L1 row for
             // article 3 must result.
             for (const char *ordine : {"A", "F", "C"})
                 AggiornaArtListini(suite::articleCode(3), suite::fx::kNoLevel, suite::fx::kNoLevel, QStringLiteral("L1"), data(2024, 6, 1), 12.5, 0, QString(),
                                    QString(), QString::fromLatin1(ordine), cliente.gruppo, cliente.mastro, cliente.conto);
             EXPECT_GE(conta(QStringLiteral("ArtListini WHERE Listino = 'L1' AND Articolo = ") +
                             UtilGenerali::SqlValore(Variant(suite::articleCode(3)), 8)),
                       1);
             // Movement 1 has no rows in either table, so both the quantity and the value totals
             // are 0.
             for (const char *suffisso : {"", "App"})
                 for (const char *modo : {"Q", "V"})
                     EXPECT_EQ(TotaliRigheMov(QString::fromLatin1(modo), 2024, 1, QString::fromLatin1(suffisso)).toDouble(), 0.0);
         }},
    });
}

// ------------------------------------------------------------------ charges, schedule, manual picking

TEST_P(Istruzioni, ChargesScheduleAndPicking)
{
    const suite::Account cliente = suite::customerAccount(1);
    tutte({
        {"bank charges, stamps and the e-invoice stamp of an invoice", [&] {
             // an invoice of the customer with no expense row yet
             esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, GruppoCli, MastroCli, ContoCli) VALUES (2024, 1, ") +
                    UtilGenerali::SqlValore(Variant(cliente.gruppo), 8) + QStringLiteral(", ") +
                    UtilGenerali::SqlValore(Variant(cliente.mastro), 8) + QStringLiteral(", ") +
                    UtilGenerali::SqlValore(Variant(cliente.conto), 8) + QStringLiteral(")"));
             int32_t riga = -1;
             UltimaRigaSpese(QStringLiteral("FatSpese"), 2024, 1, riga);
             EXPECT_EQ(riga, 0);
             // Bank charges under RB306090 and stamps under TR60, both added to invoice 1's
             // expenses without error.
             for (const auto &[pagamento, bolli] : {std::pair{"RB306090", false}, std::pair{"TR60", true}}) {
                 int32_t errore = 0;
                 QString testo;
                 const QString p = QString::fromLatin1(pagamento);
                 if (bolli)
                     AggiungiBolliDoc(QStringLiteral("FatSpese"), 2024, 1, QString(), QStringLiteral("+"), QString(), cliente.code(),
                                      QString(), p, QString(), suite::fx::kEuro, QString(), errore, testo);
                 else
                     AggiungiSpeseBanca(QStringLiteral("FatSpese"), 2024, 1, QString(), QStringLiteral("+"), QString(),
                                        cliente.code(), QString(), p, QString(), suite::fx::kEuro, QString(), errore, testo);
                 EXPECT_EQ(errore, 0) << testo.toStdString();
             }
             QString alias;
             // EsisteSpesaDoc leaves a cursor open under alias, which is closed right away.
             EsisteSpesaDoc(alias, QStringLiteral("FatSpese"), 2024, 1, QString(), QStringLiteral("INC"));
             mgRecSpeBan().Chiudi(alias);
             UltimaRigaSpese(QStringLiteral("FatSpese"), 2024, 1, riga);
             // The last row number equals the count of FatSpese rows, all of which belong to this
             // invoice.
             EXPECT_EQ(riga, conta(QStringLiteral("FatSpese")));
             for (const char *flag : {"S", "N"}) {
                 // With S the FE stamp row is marked SI (1 row), with N it is cleared again (0
                 // rows).
                 EXPECT_EQ(AggiornaBolloFe(2024, 1, QString::fromLatin1(flag), 2.0).numero, 0);
                 EXPECT_EQ(conta(QStringLiteral("FatTestFe WHERE FENumeroBollo = 'SI'")), QLatin1String(flag) == QLatin1String("S"));
             }
         }},
        {"payment schedule and letters of intent", [&] {
             std::vector<Date> scadenze;
             std::vector<double> importi, spese;
             int16_t rate = 0, errori = 0, modo = kScadNoSpese;
             QString testoErrori, modoArrot;
             Currency percSpese, arrotonda;
             double minimo = 0, massimo = 0;
             Date decorrenza;
             // The payment code in lower case is accepted and splits into 3 instalments.
             CalcoloScadenze(Date::fromYmd(2024, 6, 30), 1220, 220, QStringLiteral("rb306090"), cliente.gruppo, cliente.mastro,
                             cliente.conto, 2, scadenze, importi, rate, errori, testoErrori, modo, percSpese, spese, arrotonda,
                             modoArrot, minimo, massimo, decorrenza);
             EXPECT_EQ(errori, 0) << testoErrori.toStdString();
             EXPECT_EQ(rate, 3);
             const suite::Account di = suite::customerAccount(4);
             double importo = 0;
             ErroreDichIntenti errore;
             // Customer 4's letter of intent, with code 0 and with code 1: no error and never the
             // note "NO".
             for (const Variant &codice : {Variant(static_cast<int16_t>(0)), Variant(static_cast<int16_t>(1))}) {
                 const QString nota = TestoDichIntenti(di.gruppo, di.mastro, di.conto, QStringLiteral("S"), QString(), QString(),
                                                       importo, codice, &errore);
                 EXPECT_EQ(errore.numero, 0) << errore.descrizione.toStdString();
                 EXPECT_NE(nota, QStringLiteral("NO"));
             }
         }},
        {"manual picking: grids and the rows that follow a saved row", [&] {
             OrdineDaPrelevare o;
             o.utente = kUtente;
             o.anno = 2024;
             o.evadeTutto = true;
             o.gesTaglie = true;
             // Orders 9 and 12 are staged with lines, summary rows and expenses, plus an
             // unselected header row each.
             for (const int32_t n : {9, 12}) {
                 o.numRif = n;
                 esegui(sqlPrelievo::InserisciRighe(o));
                 esegui(sqlPrelievo::InserisciRiepiloghi(o));
                 esegui(sqlPrelievo::InserisciSpese(o));
                 const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sqlEva::SenzaRighe(QStringLiteral("OrdVenEvaTest")),
                                           false, dbOpenDynaset);
                 rs.AddNew(a);
                 rs.ScriviCampo(a, u"Utente", Variant(kUtente));
                 rs.ScriviCampo(a, u"Anno", Variant(static_cast<int16_t>(2024)));
                 rs.ScriviCampo(a, u"NumRif", Variant(n));
                 rs.ScriviCampo(a, u"Selez", Variant("N"));
                 rs.Update(a);
                 rs.Chiudi(a);
             }
             std::array<int16_t, kCampiTesta> posizioni{};
             // The header grid's columns come in the order {3, 1, 2} plus an extra RifCli column;
             // posizioni receives where each lands. It shows the two staged headers.
             const QString testa = ListaTesta({3, 1, 2}, {{QStringLiteral("OrdVenTest.RifCli"), QStringLiteral("Rif"), 0, {}}}, posizioni);
             const QString g = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Griglia0"), SqlGrigliaTesta(testa, kUtente), false,
                                       dbOpenDynaset);
             ASSERT_EQ(rs.RecordCount(g), 2);
             // the grid writes its flags into the staging row through the joined set
             rs.Edit(g);
             rs.ScriviCampo(g, u"Selez", Variant("S"));
             rs.Update(g);
             rs.Chiudi(g);
             EXPECT_EQ(conta(QStringLiteral("OrdVenEvaTest WHERE Selez = 'S'")), 1);
             const std::vector<CampoAggCorpo> agg = {{QStringLiteral("OrdVenDett.Descrizione"), QStringLiteral("Descr."), 0, 10,
                                                      QStringLiteral("AltriTesto1"), {}}};
             // Four body grid shapes, with levels or not and showing or not, each reading some
             // rows.
             for (const bool livelli : {true, false})
                 for (const bool mostra : {true, false})
                     EXPECT_GT(apri(SqlGrigliaCorpo(ListaCorpo(livelli, {2, 1}, agg), kUtente, livelli, mostra), dbOpenDynaset), 0);
             const QString e = rs.Apri(*ggDbAzienda, gsNomeConn, QStringLiteral("Griglia2"), SqlGrigliaSpese(kUtente), false,
                                       dbOpenDynaset);
             ASSERT_FALSE(rs.NessunRecord(e));
             rs.Edit(e);
             rs.ScriviCampo(e, u"Selez", Variant("S"));
             rs.Update(e);
             rs.Chiudi(e);
             // a summary row saved at 0, then at its open quantity; its level rows and the line follow
             const QString riep = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                          QStringLiteral("SELECT NumRif, RigDet, RigLiv FROM OrdVenEvaDett WHERE Livello1 = '*liv'"));
             ASSERT_FALSE(rs.NessunRecord(riep));
             RigaCorpo r;
             r.anno = 2024;
             r.numRif = rs.LeggiCampo(riep, u"NumRif").toLong();
             r.rigDet = rs.LeggiCampo(riep, u"RigDet").toInteger();
             r.rigLiv = rs.LeggiCampo(riep, u"RigLiv").toLong();
             rs.Chiudi(riep);
             r.livello1 = QStringLiteral("*liv");
             r.aSaldo = QStringLiteral("N");
             const QString livelliDaEvadere = QStringLiteral("OrdVenEvaDett WHERE Livello1 <> '*liv' AND QtaDaEva > 0 AND NumRif = %1 "
                                                             "AND RigLiv = %2")
                                                  .arg(r.numRif)
                                                  .arg(r.rigLiv);
             // The summary saved at 0 leaves no level row to fulfil. Saved at 1, its open
             // quantity, it sends some level rows back to fulfilment.
             r.qtaDaEva = Variant(0.0);
             riepiloghi::AggLivDaDetRiep(r);
             EXPECT_EQ(conta(livelliDaEvadere), 0);
             r.qtaDaEva = Variant(1.0);
             riepiloghi::AggLivDaDetRiep(r);
             EXPECT_GT(conta(livelliDaEvadere), 0);
             r.livello1 = QStringLiteral("S");
             // From a level row ("S") no summary update is reported. With its WEEE row set to its
             // own line, the WEEE quantity is updated.
             EXPECT_FALSE(riepiloghi::AggRiepDaLiv(r));
             r.rigLivRAEE = Variant(r.rigLiv);
             EXPECT_TRUE(riepiloghi::AggQtaRAEE(r));
             // The order line behind the summary row is found exactly once.
             EXPECT_EQ(apri(ControlloEvaManu::SqlRigaOrdine(2024, r.numRif, r.rigDet)), 1);
             // handed over, the summary rows go: the run reads the level rows
             esegui(ControlloEvaManu::SqlTogliRiepiloghi());
             EXPECT_EQ(conta(QStringLiteral("OrdVenEvaDett WHERE Livello1 = '*liv'")), 0);
         }},
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, Istruzioni, kBothEngines, engineParamName);

} // namespace
