// How a run starts and ends on what is not the usual request: no user named by the menu, an
// order in a currency the company does not have, nothing to do, a write refused, a saved request
// that cannot be removed, a prefix typed in another case. Through evasord_run and the window,
// on a SQLite file and on PostgreSQL.
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

const QString kSenzaUtente = QStringLiteral("Il menu principale non indica l'utente");

// What a run or a recovery may write: all of it, to compare before and after.
QStringList statoDitta(EvasioneReale &r)
{
    QStringList stato;
    for (const char *sql : {"SELECT Tipo, Anno, NumReg, Utente, Stato FROM LockGest ORDER BY Tipo, Anno, NumReg",
                            "SELECT Anno, NumReg, Utente FROM DocDaElab ORDER BY Anno, NumReg",
                            "SELECT COUNT(*), MIN(Utente) FROM AppoggioTemp",
                            "SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif",
                            "SELECT NumRif, QtaEvasa, StatoRiga, FlagStato FROM OrdVenDett ORDER BY NumRif, RigDet",
                            "SELECT NumRif, TotDocum FROM DdtTest ORDER BY NumRif",
                            "SELECT COUNT(*) FROM DdtDett", "SELECT COUNT(*) FROM OrdVenEvaTest",
                            "SELECT Articolo, QtaImpCli FROM ArticoliProg WHERE QtaImpCli <> 0 ORDER BY Articolo"})
        stato << r.righe(QString::fromLatin1(sql)).join(u'|');
    return stato;
}

void nienteInSospeso(EvasioneReale &r)
{
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM AppoggioTemp"), QStringList{"0"});
}

suite::OrderInput ordine(int cliente, std::vector<suite::LineInput> righe)
{
    suite::OrderInput o;
    o.cliente = cliente;
    o.righe = std::move(righe);
    return o;
}

class UtenteAssente : public ::testing::TestWithParam<MotoreDb> {};

// A menu that names no user (its line empty, or blanks): neither the run nor the recovery
// starts, each says why, and nothing of the company changes; with the user back the recovery
// and the run go through.
TEST_P(UtenteAssente, NeitherTheRunNorTheRecoveryStartsWithoutAUser)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine(ordine(2, {{.articolo = art(2), .qta = 3, .prezzo = 75.5}}));
    r.ordine(ordine(6, {{.articolo = art(1), .qta = 2, .prezzo = 38.25}}));
    QString giornale;
    for (const char *utente : {"", "   "}) {
        const QStringList prima = statoDitta(r);
        EXPECT_EQ(r.eseguiRun({"--utente", QString::fromLatin1(utente)}, &giornale), 1) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(kSenzaUtente)) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("Elaborazione terminata")) << giornale.toStdString();
        EXPECT_EQ(statoDitta(r), prima);
    }

    // a run of the user stopped after order 1's note was made: its lock and saved request stay
    r.rifiutaScritture(QStringLiteral("DocDaElab"), QStringLiteral("INSERT"), QString());
    EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
    r.accettaScritture(QStringLiteral("DocDaElab"));
    // the stop releases order 1, of which nothing was written: leave it as a run killed while
    // converting it would, locked by the user with its lines taken
    r.esegui("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('O', 2024, 1, 'demo', '0', '3')");
    r.esegui("UPDATE OrdVenDett SET FlagStato = '4' WHERE NumRif = 1");
    const QStringList interrotta = statoDitta(r);
    ASSERT_NE(r.righe("SELECT COUNT(*) FROM LockGest WHERE Utente = 'demo'"), QStringList{"0"});
    for (const char *utente : {"", "   "}) {
        EXPECT_EQ(r.eseguiRun({"--recupera", "--utente", QString::fromLatin1(utente)}, &giornale), 1)
            << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(kSenzaUtente)) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("Ripristino terminato")) << giornale.toStdString();
        EXPECT_EQ(statoDitta(r), interrotta);
    }

    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 E", "2 E"}));
    nienteInSospeso(r);
}

// The program started by a menu that names no user: OK, automatic or manual, says why nothing
// starts (before any rate is asked or any order picked), and nothing of the company changes.
TEST_P(UtenteAssente, TheWindowStartsNoRunAndNoPickingWithoutAUser)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine(ordine(2, {{.articolo = art(2), .qta = 3, .prezzo = 75.5}}));
    suite::OrderInput dollari = ordine(6, {{.articolo = art(1), .qta = 2, .prezzo = 38.25}});
    dollari.moneta = QStringLiteral("USD");
    r.ordine(dollari);
    const QStringList prima = statoDitta(r);
    r.utenteMenu(QString());
    for (const Richiesta &richiesta : {Richiesta{}, Richiesta{}.manuale({}, 1)}) {
        const QStringList testi = r.esegui(richiesta, kSenzaUtente);
        ASSERT_EQ(testi.size(), 1) << testi.join(" | ").toStdString();
        EXPECT_TRUE(testi.at(0).startsWith(kSenzaUtente)) << testi.join(" | ").toStdString();
        EXPECT_EQ(statoDitta(r), prima);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, UtenteAssente, kBothEngines, engineParamName);

class MonetaInesistente : public ::testing::TestWithParam<MotoreDb> {};

// Order 2 in a currency the company does not have: the run asks no rate of it, refuses it by
// name with nothing of it written, and fulfils the others.
TEST_P(MonetaInesistente, TheOrderIsRefusedByNameAndTheOthersAreFulfilled)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    for (int cliente : {2, 3, 6})
        r.ordine(ordine(cliente, {{.articolo = art(1), .qta = 2, .prezzo = 38.25}}));
    r.esegui(QStringLiteral("UPDATE OrdVenTest SET Moneta = 'XX' WHERE NumRif = 2"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Ordine n.rif 2 anno 2024 non evaso, moneta inesistente (XX)")) << giornale.toStdString();
    EXPECT_FALSE(giornale.contains("Manca il cambio")) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Elaborazione terminata")) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 E", "2 null", "3 E"}));
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett WHERE NumRifProv = 2"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"2"});
    nienteInSospeso(r);
}

// In the window: OK asks no rate of the unknown currency (with no other foreign currency, no
// rate window at all), and the run refuses that order alone.
TEST_P(MonetaInesistente, TheWindowAsksNoRateOfIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    for (int cliente : {2, 6})
        r.ordine(ordine(cliente, {{.articolo = art(1), .qta = 2, .prezzo = 38.25}}));
    r.esegui(QStringLiteral("UPDATE OrdVenTest SET Moneta = 'XX' WHERE NumRif = 1"));
    const QStringList testi = r.esegui(Richiesta{});
    ASSERT_EQ(testi.size(), 2) << testi.join(" | ").toStdString();
    EXPECT_TRUE(testi.at(0).contains("Ordine n.rif 1 anno 2024 non evaso, moneta inesistente (XX)"))
        << testi.join(" | ").toStdString();
    EXPECT_EQ(testi.at(1), "Elaborazione terminata");
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 null", "2 E"}));
    nienteInSospeso(r);
}

// The picking of a group in that currency asks no rate either: the group is handed over, and the
// run refuses its order by name.
TEST_P(MonetaInesistente, ThePickingAsksNoRateOfIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine(ordine(6, {{.articolo = art(1), .qta = 10, .prezzo = 38.25}}));
    r.esegui(QStringLiteral("UPDATE OrdVenTest SET Moneta = 'XX'"));
    const QStringList picking{"S", "Return", "F10", "F9",                             // order 1 picked, its line whole
                              "Tab", "Tab", "Tab", "Tab", "Space"};                   // "&Prosegui >>>"
    const QStringList testi = r.esegui(Richiesta{}.manuale(picking));
    ASSERT_EQ(testi.size(), 2) << testi.join(" | ").toStdString();
    EXPECT_TRUE(testi.at(0).contains("Ordine n.rif 1 anno 2024 non evaso, moneta inesistente (XX)"))
        << testi.join(" | ").toStdString();
    EXPECT_EQ(testi.at(1), "Elaborazione terminata");
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"null"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"0"});
    nienteInSospeso(r);
}

INSTANTIATE_TEST_SUITE_P(Engines, MonetaInesistente, kBothEngines, engineParamName);

class FineRun : public ::testing::TestWithParam<MotoreDb> {};

// A second run finds nothing to do: it says so and leaves no saved request behind.
TEST_P(FineRun, ARunThatFindsNothingLeavesNoSavedRequest)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine(ordine(2, {{.articolo = art(2), .qta = 3, .prezzo = 75.5}}));
    QString giornale;
    ASSERT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.eseguiRun({}, &giornale), 4) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Non ci sono Ordini vendita nell'intervallo")) << giornale.toStdString();
    nienteInSospeso(r);
}

// The saved request cannot be removed at the end: the run has done its orders and says so, but
// its list names the error and its exit code tells of it.
TEST_P(FineRun, ASavedRequestThatCannotBeRemovedIsAnError)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine(ordine(2, {{.articolo = art(2), .qta = 3, .prezzo = 75.5}}));
    r.rifiutaScritture(QStringLiteral("AppoggioTemp"), QStringLiteral("DELETE"), QString());
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Cancellazione del file temporaneo delle selezioni: ")) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Elaborazione terminata")) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"E"});
}

// A line the database refuses in the middle of order 2: the error names the order, its line and
// the step that failed (the line's writing, not the search of the note's last line before it).
TEST_P(FineRun, ARefusedLineNamesItsOrderAndTheStepThatFailed)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    for (int n = 0; n < 2; ++n)
        r.ordine(ordine(2, {{.articolo = art(1), .qta = 2, .prezzo = 38.25},
                            {.articolo = art(2), .qta = 3, .prezzo = 75.5},
                            {.articolo = art(3), .qta = 4, .prezzo = 12.5}}));
    r.rifiutaScritture(QStringLiteral("DdtDett"), QStringLiteral("INSERT"),
                       QStringLiteral("NEW.NumRifProv = 2 AND NEW.RigaRifProv = 3"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(" : Ordine n.rif 2 anno 2024, riga 3: ")) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(" in Evasione dettagli: Creazione dettagli DDT: Creazione dettaglio di Evasione Ordini"))
        << giornale.toStdString();
    EXPECT_FALSE(giornale.contains("Ricerca ultimo RigDet e RigLiv")) << giornale.toStdString();
}

// A company without a field the run reads (the grouping rule of the orders) is refused before
// anything is touched, naming the table and the field: read as empty, every order would go into
// a new document. A company file, or a server's database, is judged as it is opened (the
// runner's code for a company that does not open).
TEST_P(FineRun, ACompanyFileWithoutAFieldTheRunReadsIsRefusedAtTheStart)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine(ordine(2, {{.articolo = art(2), .qta = 3, .prezzo = 75.5}}));
    r.ordine(ordine(2, {{.articolo = art(1), .qta = 2, .prezzo = 38.25}}));
    r.esegui(QStringLiteral("ALTER TABLE OrdVenTest DROP COLUMN RagOrd"));
    const QStringList prima = statoDitta(r);
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 2) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(QStringLiteral("Il database della ditta non è aggiornato: manca il campo RagOrd della "
                                                 "tabella OrdVenTest. L'evasione non è stata eseguita")))
        << giornale.toStdString();
    EXPECT_FALSE(giornale.contains("Elaborazione terminata")) << giornale.toStdString();
    EXPECT_EQ(statoDitta(r), prima);
    nienteInSospeso(r);
}

// A company file without the state of the letters of intent (PdcDicIntenti.Attivo, a field a
// company may lack): every letter of the customer counts as in force, and the invoice cites its
// letter whether the order names it or not. Customer 4 has letter 1 (with its receipt protocol)
// and no stamp duty: 3 x 75.50 non-taxable (N8) = 226.50.
TEST_P(FineRun, WithoutTheLettersStateTheInvoiceCitesTheCustomersLetter)
{
    const QString nota = QStringLiteral("Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.\r\n"
                                        "Protocollo ricezione agenzia delle entrate: 24011012345678-000004");
    for (const bool nominata : {false, true}) {
        SCOPED_TRACE(nominata ? "lettera nominata dall'ordine" : "nessuna lettera nell'ordine");
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        suite::OrderInput o = ordine(4, {{.articolo = art(2), .qta = 3, .prezzo = 75.5}});
        o.fattDocumento = "OCF";
        r.ordine(o);
        if (!nominata)
            r.esegui(QStringLiteral("UPDATE OrdVenTest SET PdcDicIntenti = NULL"));
        r.esegui(QStringLiteral("ALTER TABLE PdcDicIntenti DROP COLUMN Attivo"));
        QString giornale;
        EXPECT_EQ(r.eseguiRun({"--tipo-ordine", "OCF"}, &giornale), 0) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT NumRif, ElePdcDicIntenti FROM FatTest"), QStringList{"1 " + nota});
        EXPECT_EQ(r.righe("SELECT TotMerce, TotIva, TotDocum FROM FatTest"), QStringList{"226.5 0 226.5"});
        EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest"), QStringList{"1 E"});
        nienteInSospeso(r);
    }
}

// The step that failed names what the run makes: a delivery note, an invoice or a cash sale's
// stock movement, its lines, levels or expenses, or the posting of the movement.
TEST_P(FineRun, TheStepThatFailedNamesWhatTheRunMakes)
{
    struct Caso {
        const char *nome;
        QStringList argomenti;
        const char *tabella;    // whose writes the database refuses
        const char *condizione; // of the rows refused
        QString fase;
    };
    const QStringList fattura{"--tipo-evasione", "FAT"}, corrispettivo{"--corrispettivo"};
    const Caso casi[] = {
        {"riga del DDT", {}, "DdtDett", "NEW.TipoRiga = 'A'",
         "Evasione dettagli: Creazione dettagli DDT: Creazione dettaglio"},
        {"livello del DDT", {}, "DdtLiv", "", "Evasione dettagli: Creazione dettagli DDT: Creazione livello"},
        {"spesa del DDT", {}, "DdtSpese", "", "Evasione spese: Creazione spese DDT"},
        {"riga della fattura", fattura, "FatDett", "NEW.TipoRiga = 'A'",
         "Evasione dettagli: Creazione dettagli fattura: Creazione dettaglio"},
        {"riga del corrispettivo", corrispettivo, "MovMagDettApp", "",
         "Evasione dettagli: Creazione dettagli movimento di magazzino: Creazione dettaglio"},
        {"livello del corrispettivo", corrispettivo, "MovMagLivApp", "",
         "Evasione dettagli: Creazione dettagli movimento di magazzino: Creazione livello"},
        {"registrazione del corrispettivo", corrispettivo, "MovMagDett", "",
         "Evasione dettagli: Aggiornamento movimento di magazzino"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        if (k.argomenti == corrispettivo)
            r.esegui(QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'"));
        // the levels of ART00005 first, then the line of ART00001, then the transport
        r.ordine(ordineCompleto(2));
        r.rifiutaScritture(QString::fromLatin1(k.tabella), QStringLiteral("INSERT"), QString::fromLatin1(k.condizione));
        QString giornale;
        EXPECT_EQ(r.eseguiRun(k.argomenti, &giornale), 3) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(QStringLiteral(" in ") + k.fase + QStringLiteral(" di Evasione Ordini")))
            << giornale.toStdString();
        EXPECT_FALSE(giornale.contains(QStringLiteral("fattura")) && k.argomenti != fattura) << giornale.toStdString();
    }
}

// A prefix given in another case than the company's ("b" where the company has "B"), to
// evasord_run or typed into the dialog, is taken as the company writes it.
TEST_P(FineRun, APrefixIsStoredAsTheCompanyWritesIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine(ordine(2, {{.articolo = art(2), .qta = 3, .prezzo = 75.5}}));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--prefisso", "b"}, &giornale), 0) << giornale.toStdString();
    r.ordine(ordine(6, {{.articolo = art(1), .qta = 2, .prezzo = 38.25}}));
    EXPECT_EQ(r.esegui(Richiesta{}.campo(160, "b")), QStringList{"Elaborazione terminata"});
    EXPECT_EQ(r.righe("SELECT NumRif, PreDoc FROM DdtTest ORDER BY NumRif"), (QStringList{"1 B", "2 B"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, FineRun, kBothEngines, engineParamName);

} // namespace
