// The demo company's default run as the README gives it (crea_ditta_demo's company, work date
// 30/06/2024, "OC" orders into delivery notes "DDT", the dollar at 1,085), through evasord_run,
// on a SQLite file and on PostgreSQL.
#include "attese.h"
#include "companyfixture.h"
#include "contesto.h"
#include "evasionereale.h"
#include "gestrecordset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <cmath>
#include <optional>
#include <csignal>
#include <sys/types.h>
#include <gtest/gtest.h>

namespace {

// Rows of the company with every amount to the cent (a whole number without decimals).
QStringList importi(EvasioneReale &r, const QString &sql)
{
    r.righe(QStringLiteral("SELECT COUNT(*) FROM DdtTest")); // the test's connection to the company
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql);
    const Recordset &set = rs.Recordset(a);
    QStringList out;
    for (int i = 0; i < set.RecordCount(); ++i) {
        QStringList riga;
        for (int c = 0; c < set.FieldsCount(); ++c) {
            const Variant v = set.Valore(i, c);
            const double d = v.isNumber() ? v.toDouble() : 0;
            riga << (v.isNull()           ? QStringLiteral("null")
                     : !v.isNumber()      ? v.text()
                     : d == std::floor(d) ? QString::number(d, 'f', 0)
                                          : QString::number(d, 'f', 2));
        }
        out << riga.join(QLatin1Char(' '));
    }
    rs.Chiudi(a);
    return out;
}

class DittaDemo : public ::testing::TestWithParam<MotoreDb> {};

TEST_P(DittaDemo, TheDefaultRunChargesEachNoteOnePackingOnItsGoods)
{
    EvasioneReale r(GetParam(), suite::FixtureOptions{});
    if (!r.pronta())
        return;
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--cambio", "USD=1,085"}, &giornale), 0) << giornale.toStdString();

    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"30"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett"), QStringList{"292"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtLiv"), QStringList{"68"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtSpese"), QStringList{"15"});
    EXPECT_EQ(importi(r, "SELECT SUM(TotDocum) FROM DdtTest"), QStringList{"480153.77"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM OrdVenTest WHERE Stato = 'E'"), QStringList{"48"});
    for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;

    // Note 9 holds orders 24 and 96, each with transport "TRA" (15.00, once per note) and
    // packing "IMB" (2 % of the goods, one row for the note). Goods 7,712.06 at 22 % and
    // 3,552.19 at 10 %: 11,264.25. Packing 2 % of 11,264.25 = 225.285, 225.29; expenses 15.00 +
    // 225.29 = 240.29. At 22 % 7,712.06 + 240.29 = 7,952.35, VAT 1,749.517 = 1,749.52; at 10 %
    // 3,552.19, VAT 355.219 = 355.22. Taxable 11,504.54, VAT 2,104.74, total 13,609.28.
    EXPECT_EQ(importi(r, "SELECT DISTINCT NumRifProv FROM DdtDett WHERE NumRif = 9 AND NumRifProv IS NOT NULL "
                         "ORDER BY NumRifProv"),
              (QStringList{"24", "96"}));
    EXPECT_EQ(importi(r, "SELECT Iva, SUM(ValTotale) FROM DdtDett WHERE NumRif = 9 AND Iva IS NOT NULL GROUP BY Iva "
                         "ORDER BY Iva"),
              (QStringList{"10 3552.19", "22 7712.06"}));
    EXPECT_EQ(importi(r, "SELECT Riga, Spesa, Importo, Percentuale, Iva FROM DdtSpese WHERE NumRif = 9 ORDER BY Riga"),
              (QStringList{"1 TRA 15 0 22", "2 IMB 0 2 22"}));
    EXPECT_EQ(importi(r, "SELECT TotMerce, TotSpese, TotImpon, TotIva, TotDocum FROM DdtTest WHERE NumRif = 9"),
              QStringList{"11264.25 240.29 11504.54 2104.74 13609.28"});

    // Every note: one packing row at most, and its expenses 15.00 of transport when it has it
    // and 2 % of its goods when it has packing.
    EXPECT_EQ(r.righe("SELECT NumRif, Spesa, COUNT(*) FROM DdtSpese GROUP BY NumRif, Spesa HAVING COUNT(*) > 1"),
              QStringList{});
    for (const QString &nota : importi(r, "SELECT NumRif, TotMerce, TotSpese FROM DdtTest ORDER BY NumRif")) {
        const QStringList c = nota.split(u' ');
        const QString numRif = c[0];
        const bool trasporto = !r.righe("SELECT Riga FROM DdtSpese WHERE Spesa = 'TRA' AND NumRif = " + numRif).isEmpty();
        const bool imballo = !r.righe("SELECT Riga FROM DdtSpese WHERE Spesa = 'IMB' AND NumRif = " + numRif).isEmpty();
        const double attese = (trasporto ? 15 : 0) + (imballo ? std::round(c[1].toDouble() * 2) / 100 : 0);
        EXPECT_EQ(c[2], QString::number(attese, 'f', attese == std::floor(attese) ? 0 : 2)) << nota.toStdString();
    }
}

// Two clerks at two desks fulfil the morning's orders at once, each a range of its own: they
// share customers, so each meets the delivery notes the other is filling. Neither stops; the
// result is a serial run's.
TEST_P(DittaDemo, TwoClerksOnSeparateOrdersBothFinish)
{
    EvasioneReale r(GetParam(), suite::FixtureOptions{});
    if (!r.pronta())
        return;
    const auto a = r.avviaRun({"--utente", "a", "--numero-da", "1", "--numero-a", "50", "--cambio", "USD=1,085"});
    const auto b = r.avviaRun({"--utente", "b", "--numero-da", "51", "--numero-a", "100", "--cambio", "USD=1,085"});
    QString giornaleA, giornaleB;
    EXPECT_EQ(r.fineRun(*a, &giornaleA), 0) << giornaleA.toStdString();
    EXPECT_EQ(r.fineRun(*b, &giornaleB), 0) << giornaleB.toStdString();
    EXPECT_FALSE(giornaleA.contains("in uso da")) << giornaleA.toStdString();
    EXPECT_FALSE(giornaleB.contains("in uso da")) << giornaleB.toStdString();
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM OrdVenTest WHERE Stato = 'E'"), QStringList{"48"});
    for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;
}

// Order 24 alone makes note 1 of customer 0003; then note 1 is held by user "altro", and order
// 96 of the same customer is run. Held by another user's run (its lock taken for an order, its
// registration), the note is passed over: order 96 gets a note of its own. Held by another
// program of the suite (a note being edited), the run asks; "Esci" stops it, says so, and
// leaves nothing of order 96 locked or saved.
TEST_P(DittaDemo, ANoteHeldElsewhereIsPassedOverOrStopsTheRun)
{
    struct Caso {
        const char *nome;
        QStringList righeAltro; // what "altro" holds
        int uscita;
        QString notaDell96;     // the note order 96 went into, "" none
    };
    const QString lockRun = "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, PadreTipo, PadreAnno, "
                            "PadreNumReg, Ora, Varie) VALUES ('D', 2024, 1, 'altro', '1', '3', 'O', 2024, 5, "
                            "'2024-06-30 10:00:00', '')";
    const QString registrazione = "INSERT INTO DocDaElab (Utente, Programma, Anno, NumReg, DataOraEvas, Comando) VALUES "
                                  "('altro', 'EVAORD', 2024, 1, '2024-06-30 10:00:00', 'C')";
    const QString lockModifica = "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Ora, Varie) "
                                 "VALUES ('D', 2024, 1, 'altro', '0', 'D', '2024-06-30 10:00:00', '')";
    const Caso casi[] = {
        {"un'altra evasione", {lockRun, registrazione}, 0, "2"},
        {"un altro programma", {lockModifica}, 3, ""},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam(), suite::FixtureOptions{});
        if (!r.pronta())
            return;
        QString giornale;
        ASSERT_EQ(r.eseguiRun({"--numero-da", "24", "--numero-a", "24"}, &giornale), 0) << giornale.toStdString();
        ASSERT_EQ(r.righe("SELECT NumRif FROM DdtTest"), QStringList{"1"});
        for (const QString &sql : k.righeAltro)
            r.esegui(sql);
        const QStringList altro = r.righe("SELECT Utente, Gestione FROM LockGest");

        EXPECT_EQ(r.eseguiRun({"--numero-da", "96", "--numero-a", "96"}, &giornale), k.uscita) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT DISTINCT NumRif FROM DdtDett WHERE NumRifProv = 96"),
                  k.notaDell96.isEmpty() ? QStringList{} : QStringList{k.notaDell96});
        EXPECT_EQ(r.righe("SELECT DISTINCT NumRifProv FROM DdtDett WHERE NumRif = 1 AND NumRifProv IS NOT NULL"),
                  QStringList{"24"});
        // what "altro" holds stays; nothing of this user's is left locked, registered or saved
        EXPECT_EQ(r.righe("SELECT Utente, Gestione FROM LockGest"), altro);
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab WHERE Utente <> 'altro'"), QStringList{"0"});
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM AppoggioTemp"), QStringList{"0"});
        if (k.uscita == 0) {
            EXPECT_FALSE(giornale.contains("in uso da")) << giornale.toStdString();
            EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest WHERE NumRif = 96"), QStringList{"E"});
            continue;
        }
        // the stop is said, with what stopped it
        EXPECT_TRUE(giornale.contains("Doc. in uso da altro {Riprova|Esci} => 2")) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains("Elaborazione interrotta con Esci: documento n.rif 1 anno 2024 in uso da altro"))
            << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest WHERE NumRif = 96"), QStringList{"null"});
        // once the note is let go, another user takes order 96 into it
        r.esegui("DELETE FROM LockGest");
        EXPECT_EQ(r.eseguiRun({"--utente", "b", "--numero-da", "96", "--numero-a", "96"}, &giornale), 0)
            << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT DISTINCT NumRif FROM DdtDett WHERE NumRifProv = 96"), QStringList{"1"});
    }
}

// The recovery of a user waits for that user's run to end: while the run is alive (here held
// still by a signal, its documents registered) it is refused and touches nothing, also when it
// comes from another menu entry of the program (another program identity); a second run of the
// user says where the first is going. A run that died leaves its mark, which the recovery then
// removes with the rest.
TEST_P(DittaDemo, TheRecoveryDoesNotStartUnderALiveRunOfTheSameUser)
{
    const QString segni = QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Tipo = 'R' AND NumReg > 0");
    for (const bool viva : {true, false}) {
        SCOPED_TRACE(viva ? "run viva" : "run uccisa");
        EvasioneReale r(GetParam(), suite::FixtureOptions{});
        if (!r.pronta())
            return;
        const auto run = r.avviaRun({"--cambio", "USD=1,085"});
        // its first note registered (it stays so until the closing)
        ASSERT_TRUE(r.attendiConteggio(QStringLiteral("SELECT COUNT(*) FROM DocDaElab WHERE NumReg = 1"), 1));
        // a run already over has no process to signal (and 0 would signal this test's own group)
        const auto pid = static_cast<pid_t>(run->processId());
        ASSERT_GT(pid, 0) << "la run \u00e8 finita prima del segnale";
        ::kill(pid, viva ? SIGSTOP : SIGKILL);
        QString giornale;
        if (viva) {
            const QStringList prima = r.righe("SELECT Tipo, NumReg, Utente, Stato FROM LockGest ORDER BY Tipo, NumReg");
            const QStringList registrati = r.righe("SELECT NumReg FROM DocDaElab ORDER BY NumReg");
            const QString dove = "sulla postazione " + QSysInfo::machineHostName() + " (avviata il ";
            // the run may be stopped in the middle of a transaction: on a SQLite file it then holds
            // the file's write lock, which nothing said here may wait for. Held here when the run
            // does not hold it already (then the file is busy).
            std::optional<QSqlDatabase> scrittura;
            if (GetParam() == MotoreDb::SQLite) {
                scrittura = r.connessione(QStringLiteral("scrittura"));
                QSqlQuery presa(*scrittura);
                if (!presa.exec(QStringLiteral("BEGIN IMMEDIATE")))
                    ASSERT_TRUE(presa.lastError().text().contains(QStringLiteral("locked"))) << presa.lastError().text().toStdString();
            }
            for (const QStringList &programma : {QStringList{}, QStringList{"--programma", "EVAORD 2"}}) {
                SCOPED_TRACE(programma.join(' ').toStdString());
                EXPECT_EQ(r.eseguiRun(QStringList{"--recupera"} + programma, &giornale), 1) << giornale.toStdString();
                EXPECT_TRUE(giornale.contains("Ripristino non eseguito: un'evasione ordini dell'utente demo \u00e8 ancora "
                                              "in corso " + dove))
                    << giornale.toStdString();
                EXPECT_TRUE(giornale.contains("). Lanciare il ripristino quando sar\u00e0 terminata."))
                    << giornale.toStdString();
                EXPECT_EQ(r.righe("SELECT Tipo, NumReg, Utente, Stato FROM LockGest ORDER BY Tipo, NumReg"), prima);
                EXPECT_EQ(r.righe("SELECT NumReg FROM DocDaElab ORDER BY NumReg"), registrati);
            }
            EXPECT_EQ(r.eseguiRun({"--cambio", "USD=1,085"}, &giornale), 1) << giornale.toStdString();
            EXPECT_TRUE(giornale.contains("Un'evasione ordini dell'utente demo \u00e8 in corso " + dove)) << giornale.toStdString();
            EXPECT_TRUE(giornale.contains("): attendere che termini prima di lanciarne un'altra.")) << giornale.toStdString();
            if (scrittura) {
                QSqlQuery(*scrittura).exec(QStringLiteral("ROLLBACK"));
                scrittura->close();
                scrittura.reset();
                QSqlDatabase::removeDatabase(QStringLiteral("scrittura"));
            }
            EXPECT_EQ(r.righe("SELECT Tipo, NumReg, Utente, Stato FROM LockGest ORDER BY Tipo, NumReg"), prima);
            ::kill(pid, SIGCONT);
            EXPECT_EQ(r.fineRun(*run, &giornale), 0) << giornale.toStdString();
            EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"30"});
        } else {
            run->waitForFinished(kAttesaMassimaMs);
            EXPECT_EQ(r.righe(segni), QStringList{"1"});
            const int esito = r.eseguiRun({"--recupera"}, &giornale);
            EXPECT_TRUE(esito == 0 || esito == 3) << giornale.toStdString();
            EXPECT_FALSE(giornale.contains("ancora in corso")) << giornale.toStdString();
            // the orders the killed run did not reach (none left: "Non ci sono Ordini vendita", 4)
            const int resto = r.eseguiRun({"--cambio", "USD=1,085"}, &giornale);
            EXPECT_TRUE(resto == 0 || resto == 4) << giornale.toStdString();
        }
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM OrdVenTest WHERE Stato = 'E'"), QStringList{"48"});
        for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
            EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DittaDemo, kBothEngines, engineParamName);

} // namespace
