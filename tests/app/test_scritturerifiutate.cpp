// Writes the database refuses in the middle of a run, through evasord_run on a SQLite file and on
// PostgreSQL: the run says so, leaves nothing half written, and the recovery then finishes it.
#include "guastiserver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

void nienteInSospeso(EvasioneReale &r)
{
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
}

const QString kRigheOrdine = QStringLiteral(
    "SELECT NumRif, RigDet, TipoRiga, Qta, QtaEvasa, StatoRiga, FlagStato FROM OrdVenDett ORDER BY NumRif, RigDet");
const QString kLivelliOrdine = QStringLiteral("SELECT NumRif, RigLiv, Livello1, Qta, QtaEvasa, StatoRiga, FlagStato "
                                              "FROM OrdVenLiv ORDER BY NumRif, RigLiv, Livello1");

class ScrittureRifiutate : public ::testing::TestWithParam<MotoreDb> {};

// The release of an order's lock is refused: the run reports it and stops after that order, which
// keeps its lock and its document stays registered; the recovery then finishes the run.
TEST_P(ScrittureRifiutate, AnOrderLockThatCannotBeReleasedIsReported)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 2;
    o.righe = {{.articolo = art(2), .qta = 3, .prezzo = 75.5}};
    r.ordine(o);
    r.rifiutaScritture(QStringLiteral("LockGest"), QStringLiteral("DELETE"), QStringLiteral("OLD.Tipo = 'O'"));

    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Ordini vendita n.rif 1 anno 2024 non sbloccato: ")) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("scrittura rifiutata")) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT Tipo, NumReg, Utente FROM LockGest ORDER BY Tipo"), (QStringList{"D 1 demo", "O 1 demo"}));
    EXPECT_EQ(r.righe("SELECT NumReg FROM DocDaElab"), QStringList{"1"});
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"null"});

    r.accettaScritture(QStringLiteral("LockGest"));
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"E"});
    EXPECT_EQ(r.righe("SELECT NumRif, TotMerce FROM DdtTest"), QStringList{"1 226.5"});
    nienteInSospeso(r);
}

// An open note found for a second order of its customer, whose registration as a document of
// the run is refused: the note keeps what it had (the order's note is not added to it), and the
// order goes into it once the recovery has released it.
TEST_P(ScrittureRifiutate, AFoundNoteWhoseRegistrationIsRefusedKeepsWhatItHad)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(1), .qta = 2, .prezzo = 38.25}};
    r.ordine(o);
    QString giornale;
    ASSERT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    const QStringList nota = r.righe("SELECT * FROM DdtTest");

    o.righe = {{.articolo = art(3), .qta = 4, .prezzo = 12.5}};
    o.extra = {{"EvasioneNota", "S"}, {"Nota", "Consegna al mattino"}};
    r.ordine(o);
    r.rifiutaScritture(QStringLiteral("DocDaElab"), QStringLiteral("INSERT"), QString());
    EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("scrittura rifiutata")) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT * FROM DdtTest"), nota);
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett WHERE NumRifProv = 2"), QStringList{"0"});

    r.accettaScritture(QStringLiteral("DocDaElab"));
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, Nota, TotMerce FROM DdtTest"), QStringList{"1 Consegna al mattino 126.5"});
    EXPECT_EQ(r.righe("SELECT NumRifProv, Articolo FROM DdtDett WHERE TipoRiga = 'A' ORDER BY RigDet"),
              (QStringList{"1 ART00001", "2 ART00003"}));
    nienteInSospeso(r);
}

// Three orders of one customer go into one note. The second line of the second order is refused:
// its line is rolled back and the run stops; the recovery and the next run then number the
// note's lines on from what it holds, each order line once, without gaps or repeats.
TEST_P(ScrittureRifiutate, ALineRolledBackInAGroupedNoteLeavesTheNumbersToWhatIsStored)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    for (int n = 0; n < 3; ++n) {
        suite::OrderInput o;
        o.cliente = 2;
        o.righe = {{.articolo = art(1), .qta = 2, .prezzo = 38.25}, {.articolo = art(3), .qta = 4, .prezzo = 12.5}};
        r.ordine(o);
    }
    r.rifiutaScritture(QStringLiteral("DdtDett"), QStringLiteral("INSERT"),
                       QStringLiteral("NEW.NumRifProv = 2 AND NEW.RigaRifProv = 2"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("scrittura rifiutata")) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT RigDet, RigLiv, TipoRiga, NumRifProv, RigaRifProv FROM DdtDett ORDER BY RigDet"),
              (QStringList{"1 1 D null null", "2 2 A 1 1", "3 3 A 1 2", "4 4 D null null", "5 5 A 2 1"}));

    r.accettaScritture(QStringLiteral("DdtDett"));
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"1"});
    EXPECT_EQ(r.righe("SELECT RigDet, RigLiv, TipoRiga, NumRifProv, RigaRifProv FROM DdtDett ORDER BY RigDet"),
              (QStringList{"1 1 D null null", "2 2 A 1 1", "3 3 A 1 2", "4 4 D null null", "5 5 A 2 1", "6 6 A 2 2",
                           "7 7 D null null", "8 8 A 3 1", "9 9 A 3 2"}));
    EXPECT_EQ(r.righe("SELECT NumRif, QtaEvasa, StatoRiga FROM OrdVenDett ORDER BY NumRif, RigDet"),
              (QStringList{"1 2 E", "1 4 E", "2 2 E", "2 4 E", "3 2 E", "3 4 E"}));
    nienteInSospeso(r);
}

// The second line's second level cannot be written: that line is rolled back with its levels and
// the run stops; the recovery and the next run then deliver each level once.
TEST_P(ScrittureRifiutate, ALevelRolledBackInTheMiddleOfAnOrderIsDeliveredOnceAfterwards)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 2;
    o.righe = {{.articolo = art(5), .prezzo = 20, .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3, 1}}},
               {.articolo = art(5), .prezzo = 20, .livelli = {{"S", "ROSSO", 4}, {"M", "BLU", 6}}},
               {.articolo = art(1), .qta = 2, .prezzo = 38.25}};
    r.ordine(o);
    r.rifiutaScritture(QStringLiteral("DdtLiv"), QStringLiteral("INSERT"),
                       QStringLiteral("NEW.RigLivOrig = 2 AND NEW.Livello1 = 'M'"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("scrittura rifiutata")) << giornale.toStdString();
    EXPECT_EQ(r.righe(kLivelliOrdine), (QStringList{"1 1 M 3 3 E 0", "1 1 S 2 2 E 0", "1 2 M 6 0 null 4",
                                              "1 2 S 4 0 null 4"}));

    r.accettaScritture(QStringLiteral("DdtLiv"));
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    r.eseguiRun({}, &giornale);
    nienteInSospeso(r);
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), QStringList{"1 E"});
    EXPECT_EQ(r.righe(kRigheOrdine), (QStringList{"1 1 A 5 5 E 0", "1 2 A 10 10 E 0", "1 3 A 2 2 E 0"}));
    EXPECT_EQ(r.righe(kLivelliOrdine), (QStringList{"1 1 M 3 3 E 0", "1 1 S 2 2 E 0", "1 2 M 6 6 E 0", "1 2 S 4 4 E 0"}));
    EXPECT_EQ(r.righe("SELECT RigLivOrig, Livello1, Qta FROM DdtLiv ORDER BY RigLivOrig, Livello1"),
              (QStringList{"1 M 2", "1 S 2", "2 M 6", "2 S 4"}));
}

// Two orders of one customer with notes and contracts of their own go into one document. The
// second order is stopped by a write the database refuses: its expenses staged before it joins
// the document, or its first line after it has joined. The run stops; the recovery, and a run
// after it, complete the document without writing the second order into its header twice.
// Delivery notes and invoices end as an undisturbed run leaves them.
TEST_P(ScrittureRifiutate, AnOrderStoppedAfterJoiningItsDocumentIsNotWrittenIntoItsHeaderTwice)
{
    for (const bool fattura : {false, true}) {
        const QString tabella = fattura ? QStringLiteral("Fat") : QStringLiteral("Ddt");
        const QStringList argomenti = fattura ? QStringList{"--tipo-evasione", "FAT"} : QStringList{};
        const auto ordini = [](EvasioneReale &r) {
            for (int n = 1; n <= 2; ++n) {
                suite::OrderInput o;
                o.cliente = 2;
                o.righe = {{.articolo = art(1), .qta = 2, .prezzo = 38.25}, {.articolo = art(3), .qta = 4, .prezzo = 12.5}};
                if (n == 2)
                    o.spese = {{.spesa = "TRA", .importo = 15}};
                o.extra = {{"EvasioneNota", "S"},
                           {"Nota", QStringLiteral("Nota dell'ordine %1").arg(n)},
                           {"Contratto", QStringLiteral("C%1").arg(n)}};
                r.ordine(o);
            }
        };
        const QStringList letture{"SELECT * FROM " + tabella + "Test",
                                  "SELECT RigDet, TipoRiga, Articolo, Qta, ValTotale, NumRifProv, RigaRifProv FROM " +
                                      tabella + "Dett ORDER BY RigDet",
                                  "SELECT Spesa, Importo FROM " + tabella + "Spese ORDER BY Spesa"};

        // The rows of the same orders after an undisturbed run, read before the other company
        // is opened.
        std::vector<QStringList> attese;
        QString giornale;
        {
            EvasioneReale indisturbata(GetParam());
            if (!indisturbata.pronta())
                return;
            ordini(indisturbata);
            ASSERT_EQ(indisturbata.eseguiRun(argomenti, &giornale), 0) << giornale.toStdString();
            for (const QString &sql : letture)
                attese.push_back(indisturbata.righe(sql));
        }

        const std::pair<QString, QString> rifiuti[] = {{QStringLiteral("OrdVenEvaSpese"), QStringLiteral("NEW.NumRif = 2")},
                                                       {tabella + "Dett", QStringLiteral("NEW.NumRifProv = 2")}};
        for (const auto &[rifiutata, condizione] : rifiuti) {
            SCOPED_TRACE((tabella + " " + rifiutata).toStdString());
            EvasioneReale r(GetParam());
            ordini(r);
            r.rifiutaScritture(rifiutata, QStringLiteral("INSERT"), condizione);
            EXPECT_EQ(r.eseguiRun(argomenti, &giornale), 3) << giornale.toStdString();
            EXPECT_TRUE(giornale.contains("scrittura rifiutata")) << giornale.toStdString();
            EXPECT_EQ(r.righe("SELECT COUNT(*) FROM " + tabella + "Dett WHERE NumRifProv = 2"), QStringList{"0"});

            r.accettaScritture(rifiutata);
            EXPECT_EQ(r.eseguiRun(QStringList{"--recupera"} + argomenti, &giornale), 0) << giornale.toStdString();
            // an order the recovery only released goes with the next run
            r.eseguiRun(argomenti, &giornale);
            for (size_t i = 0; i < letture.size(); ++i)
                EXPECT_EQ(r.righe(letture[i]), attese[i]) << letture[i].toStdString();
            EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 E", "2 E"}));
            nienteInSospeso(r);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ScrittureRifiutate, kBothEngines, engineParamName);

// The database itself lost under a run: the run stops at once, with one line that says what
// happened and what to do (the driver's words after it), and the recovery brings it to its end
// once the database is back.

// The disk refuses the run's writes (the files may not grow beyond a bound, as a full disk
// would have them): the run stops with one line, the recovery too while the disk stays so, and
// goes through once the disk takes writes again.
TEST(DatabasePerso, ADiskThatRefusesWritesStopsTheRunAndTheRecoveryAtOnce)
{
    EvasioneReale r(MotoreDb::SQLite);
    quattroOrdini(r);
    // Another program reading the company keeps the write-ahead log from starting again at its
    // beginning: what is written goes on at its end, beyond the bound.
    QSqlDatabase lettore = r.connessione(QStringLiteral("lettore"));
    QSqlQuery lettura(lettore);
    ASSERT_TRUE(lettura.exec(QStringLiteral("BEGIN")) && lettura.exec(QStringLiteral("SELECT COUNT(*) FROM OrdVenTest")) &&
                lettura.next());
    const auto discoPieno = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{384 * 1024, 384 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limite);
    };
    const QString riga = QStringLiteral("Elaborazione interrotta: il disco del database non legge o non scrive. "
                                        "Lanciare il programma di ripristino quando il database sarà di nuovo disponibile.");
    QString giornale;
    {
        const std::unique_ptr<QProcess> run = r.avviaRun({}, discoPieno);
        EXPECT_EQ(r.fineRun(*run, &giornale), 1) << giornale.toStdString();
    }
    EXPECT_EQ(giornale.count(riga), 1) << giornale.toStdString();
    EXPECT_EQ(righeErrore(giornale), 1) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(QStringLiteral("disk I/O error"))) << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(QStringLiteral("Elaborazione terminata"))) << giornale.toStdString();

    {
        const std::unique_ptr<QProcess> recupero = r.avviaRun({"--recupera"}, discoPieno);
        EXPECT_EQ(r.fineRun(*recupero, &giornale), 1) << giornale.toStdString();
    }
    EXPECT_EQ(giornale.count(riga), 1) << giornale.toStdString();
    EXPECT_EQ(righeErrore(giornale), 1) << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(QStringLiteral("Ripristino terminato"))) << giornale.toStdString();

    lettura = QSqlQuery();
    lettore.close();
    lettore = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("lettore"));
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    quattroOrdiniEvasi(r);
}

// A run that waits for the rows of `articolo` another user holds in ArticoliProg.
int runInAttesa(EvasioneReale &r, const QString &articolo, bool terminaSessione, QString &giornale)
{
    return runFermato(r, QStringLiteral("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli WHERE Articolo = '%1'").arg(articolo),
                      terminaSessione, giornale);
}

// The server ends the run's session while the run waits for a row another user holds: the run
// stops at once and says the link is lost, through either route.
TEST(DatabasePerso, ALostConnectionStopsTheRunAtOnce)
{
    EvasioneReale r(MotoreDb::PostgreSQL);
    if (!r.pronta())
        return;
    quattroOrdini(r);
    QString giornale;
    const int esito = runInAttesa(r, QStringLiteral("ART00003"), true, giornale);
    EXPECT_EQ(esito, 1) << giornale.toStdString();
    EXPECT_EQ(giornale.count(QStringLiteral("Elaborazione interrotta: il collegamento con il database si è interrotto. "
                                            "Lanciare il programma di ripristino quando il database sarà di nuovo "
                                            "disponibile.")),
              1)
        << giornale.toStdString();
    EXPECT_EQ(righeErrore(giornale), 1) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(QStringLiteral("Errore n\u00b03151 : Collegamento con il database interrotto: ")))
        << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(QStringLiteral("Elaborazione terminata"))) << giornale.toStdString();

    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    r.eseguiRun({}, &giornale);
    quattroOrdiniEvasi(r);
}

// The run's session ended by the server, or its statement cancelled after the time the server
// allows, at each stage of the run: while it reads the request's currencies, while it writes its
// own mark, while it converts a line, while it releases an order's lock, while it closes a
// document. Through ODBC as through Qt's own client, the run says it once, in one clear line
// with the driver's own words of what happened after it (not the words of a later statement
// on the dead link), and neither the driver's own warnings nor an error form of their own
// reach the terminal.
struct FineSessione {
    const char *caso;
    QStringList preparazione; // on the company before the run
    QString altrui;           // what another user holds meanwhile, "" for nothing
    bool terminaSessione;     // the run's backend ended; else the server's statement time-out
    int esito;
    QString riga;             // the one line of the list that says what happened
    QString paroleDriver;     // the driver's words, after it
};

TEST(DatabasePerso, OnPostgreSQLEachRouteSaysItOnceInOneLine)
{
    const QString perso = QStringLiteral("Elaborazione interrotta: il collegamento con il database si è interrotto. ");
    const QString terminata = QStringLiteral("terminating connection due to administrator command");
    const QString articoloTenuto = QStringLiteral("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli WHERE Articolo = 'ART00001'");
    const FineSessione casi[] = {
        {"sessione terminata leggendo le monete della richiesta", {},
         QStringLiteral("LOCK TABLE OrdVenTest IN ACCESS EXCLUSIVE MODE"), true, 1, perso, terminata},
        {"sessione terminata scrivendo il segno del run", {}, QStringLiteral("LOCK TABLE LockGest IN ACCESS EXCLUSIVE MODE"),
         true, 1, perso, terminata},
        {"sessione terminata convertendo una riga", {}, articoloTenuto, true, 1, perso, terminata},
        {"sessione terminata sbloccando l'ordine",
         {kDorme, QStringLiteral("CREATE TRIGGER dorme BEFORE DELETE ON LockGest FOR EACH ROW WHEN (OLD.Tipo = 'O') "
                                 "EXECUTE FUNCTION dorme()")},
         QString(), true, 1, perso, QStringLiteral("Ordini vendita n.rif 1 anno 2024 non sbloccato: ")},
        {"sessione terminata chiudendo il documento",
         {kDorme, QStringLiteral("CREATE TRIGGER dorme BEFORE UPDATE OF TotDocum ON DdtTest FOR EACH ROW "
                                 "EXECUTE FUNCTION dorme()")},
         QString(), true, 1, perso, terminata},
        {"tempo scaduto convertendo una riga", {tempoMassimo(1000)}, articoloTenuto, false, 3,
         QStringLiteral("Errore n\u00b03146 : Ordine n.rif 1 anno 2024, riga 1: "),
         QStringLiteral("canceling statement due to statement timeout")},
        {"tempo scaduto chiudendo il documento",
         {kDorme,
          QStringLiteral("CREATE TRIGGER dorme BEFORE UPDATE OF TotDocum ON DdtTest FOR EACH ROW EXECUTE FUNCTION dorme()"),
          tempoMassimo(1000)},
         QString(), false, 1, QStringLiteral("Errore n\u00b03146 : "),
         QStringLiteral("canceling statement due to statement timeout")},
    };
    for (const FineSessione &k : casi) {
        SCOPED_TRACE(k.caso);
        const std::unique_ptr<EvasioneReale> r = quattroOrdiniSuPostgreSQL(k.preparazione);
        if (!r)
            return;
        QString giornale;
        const int esito = runFermato(*r, k.altrui, k.terminaSessione, giornale);
        EXPECT_EQ(esito, k.esito) << giornale.toStdString();
        ripristinoChiestoSeLasciato(*r, giornale);
        EXPECT_EQ(giornale.count(k.riga), 1) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(k.paroleDriver)) << giornale.toStdString();
        // the server's words alone, on the one line
        if (k.terminaSessione)
            EXPECT_TRUE(giornale.contains(QStringLiteral("Collegamento con il database interrotto: ") + terminata + " in "))
                << giornale.toStdString();
        EXPECT_EQ(righeErrore(giornale), 1) << giornale.toStdString();
        for (const char *grezzo : {"Errore(", "QODBC", "QPSQL", "non ha risposto entro", "no connection to the server",
                                   "unable due to the connection lost", "FATAL:", "WARNING:", "Unable to free statement",
                                   "database not open", "internal SAVEPOINT failed"})
            EXPECT_FALSE(giornale.contains(QLatin1String(grezzo))) << giornale.toStdString();
    }
}

// A server that cancels the driver's own statements while it sets the session up (its time
// limit is shorter than they take) answered at once: the runner says what the server said,
// not that it did not answer, through either route.
TEST(DatabasePerso, OnPostgreSQLATimeOutAtTheStartIsNotAServerThatDidNotAnswer)
{
    EvasioneReale r(MotoreDb::PostgreSQL);
    if (!r.pronta())
        return;
    quattroOrdini(r);
    r.esegui(tempoMassimo(1));
    QString giornale;
    const std::unique_ptr<QProcess> run = r.avviaRun({});
    EXPECT_NE(r.fineRun(*run, &giornale), 0) << giornale.toStdString();
    // the server's words ("due to statement timeout", or "due to user request" when the driver
    // cancels what the server holds past its limit)
    EXPECT_TRUE(giornale.contains(QStringLiteral("canceling statement due to "))) << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(QStringLiteral("non ha risposto entro"))) << giornale.toStdString();
    // nor the drivers' own warnings (Qt's client cannot read the version the server did not give)
    for (const char *avviso : {"QODBC", "QPSQL", "This version of PostgreSQL"})
        EXPECT_FALSE(giornale.contains(QLatin1String(avviso))) << avviso << "\n" << giornale.toStdString();
}

} // namespace
