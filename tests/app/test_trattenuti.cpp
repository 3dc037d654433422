// A record that another program holds past the wait for locks on PostgreSQL, through
// evasord_run: the lock of an order being stored, the state of an order, the header of the note
// an order joins, a note being closed. As a line waited for so is written again
// (test_conflitti.cpp), the run gives up what it was writing, asks again, and goes on once the
// other program is done: it ends as an undisturbed run does, with what the other program changed
// kept. A lock row the other program stored first is refused in its holder's name.
#include "attesepg.h"
#include "guastiserver.h"

#include "menuservercontrol.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

struct RunTrattenuto {
    int esito = -1;
    bool riprovato = false; // the run asked again for what was held, after the wait for locks
    QString giornale;
};

// A run while another program holds what `altrui` takes, in a transaction of its own: once the
// run has given up its statement at the wait for locks and asked again, the other program
// commits its transaction (or, with `annulla`, rolls it back). The run's exit code and what it
// showed.
RunTrattenuto runTrattenuto(EvasioneReale &r, const QStringList &altrui, bool annulla = false,
                            const QStringList &argomenti = {})
{
    RunTrattenuto esito;
    {
        QSqlDatabase altra = r.connessione(QStringLiteral("altrui"));
        QSqlDatabase osservatore = r.connessione(QStringLiteral("osservatore"));
        {
            QSqlQuery q(altra);
            EXPECT_TRUE(altra.transaction());
            for (const QString &sql : altrui)
                EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
            const int pidAltrui = q.value(0).toInt();
            const std::unique_ptr<QProcess> run = r.avviaRun(argomenti);
            const auto finito = [&] { return run->state() == QProcess::NotRunning; };
            AttesaSuLock prima;
            MenuServerControl::waitFor([&] { return (prima = attesaSuLock(osservatore, pidAltrui)).pid != 0 || finito(); },
                                       60000);
            if (prima.pid != 0)
                MenuServerControl::waitFor(
                    [&] {
                        const AttesaSuLock ora = attesaSuLock(osservatore, pidAltrui);
                        esito.riprovato = ora.pid == prima.pid && ora.inizio != prima.inizio;
                        return esito.riprovato || finito();
                    },
                    60000);
            EXPECT_TRUE(annulla ? altra.rollback() : altra.commit()) << altra.lastError().text().toStdString();
            // a run that ended while it was watched has its end read already
            if (finito()) {
                esito.esito = run->exitStatus() == QProcess::NormalExit ? run->exitCode() : -1;
                esito.giornale = QString::fromUtf8(run->readAllStandardError());
            } else {
                esito.esito = r.fineRun(*run, &esito.giornale);
            }
        }
        altra.close();
        osservatore.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("altrui"));
    QSqlDatabase::removeDatabase(QStringLiteral("osservatore"));
    return esito;
}

void senzaErrori(const RunTrattenuto &t)
{
    EXPECT_TRUE(t.riprovato) << t.giornale.toStdString();
    EXPECT_EQ(t.esito, 0) << t.giornale.toStdString();
    EXPECT_FALSE(t.giornale.contains(QStringLiteral("Errore"))) << t.giornale.toStdString();
}

TEST(Trattenuti, OnPostgreSQLAnOrderLockStoredByAnotherProgramIsAskedForAgain)
{
    const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL({});
    if (!ditta)
        return;
    const RunTrattenuto t = runTrattenuto(
        *ditta,
        {QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('O', 2024, 2, "
                        "'altro', '0', '3')")},
        true);
    senzaErrori(t);
    quattroOrdiniEvasi(*ditta);
}

TEST(Trattenuti, OnPostgreSQLAnOrderHeldByAnotherProgramIsWrittenAgain)
{
    const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL({});
    if (!ditta)
        return;
    const RunTrattenuto t = runTrattenuto(*ditta, {QStringLiteral("UPDATE OrdVenTest SET Nota = Nota WHERE NumRif = 2")});
    senzaErrori(t);
    quattroOrdiniEvasi(*ditta);
}

TEST(Trattenuti, OnPostgreSQLTheHeaderOfANoteAnOrderJoinsIsWrittenAgain)
{
    const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL({});
    if (!ditta)
        return;
    EvasioneReale &r = *ditta;
    QString giornale;
    ASSERT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    suite::OrderInput o;
    o.cliente = 2;
    o.righe = {{.articolo = art(3), .qta = 4, .prezzo = 12.5}};
    const int32_t ordine = r.ordine(o);
    const QString nota = r.righe("SELECT NumRif FROM DdtTest WHERE ContoCli = (SELECT ContoCli FROM OrdVenTest WHERE "
                                 "NumRif = " + QString::number(ordine) + ")").value(0);
    ASSERT_FALSE(nota.isEmpty());
    const RunTrattenuto t =
        runTrattenuto(r, {QStringLiteral("UPDATE DdtTest SET Nota = Nota WHERE NumRif = ") + nota});
    senzaErrori(t);
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"4"});
    EXPECT_EQ(r.righe("SELECT NumRif FROM DdtDett WHERE NumRifProv = " + QString::number(ordine)), QStringList{nota});
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest WHERE NumRif = " + QString::number(ordine)), QStringList{"E"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});
}

// A run whose write waits in the trigger `trigger` of function trattiene() (returning `riga`)
// while another program holds it: once the run has asked again and the other program let go, it
// ends as undisturbed, every note with its totals.
void chiusuraTrattenuta(const QString &riga, const QString &trigger)
{
    const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL(
        {QStringLiteral("CREATE FUNCTION trattiene() RETURNS trigger AS $$ BEGIN PERFORM pg_advisory_lock_shared(68); "
                        "PERFORM pg_advisory_unlock_shared(68); RETURN %1; END $$ LANGUAGE plpgsql")
             .arg(riga),
         trigger});
    if (!ditta)
        return;
    const RunTrattenuto t = runTrattenuto(*ditta, {QStringLiteral("SELECT pg_advisory_xact_lock(68)")});
    senzaErrori(t);
    quattroOrdiniEvasi(*ditta);
    EXPECT_EQ(ditta->righe("SELECT COUNT(*) FROM DdtTest WHERE TotDocum IS NULL OR TotDocum = 0"), QStringList{"0"});
}

TEST(Trattenuti, OnPostgreSQLANoteBeingClosedIsClosedAgain)
{
    // the totals of the second note wait, as on a row another program holds
    chiusuraTrattenuta(QStringLiteral("NEW"),
                       QStringLiteral("CREATE TRIGGER trattiene BEFORE UPDATE OF TotDocum ON DdtTest FOR EACH ROW WHEN "
                                      "(NEW.NumRif = 2) EXECUTE FUNCTION trattiene()"));
}

// The order's row held by another program, which then changes it and commits: the run reads the
// row again, keeps the other program's change and writes only its own field. A cash sale alike,
// whose order state is written after its movement is posted.
TEST(Trattenuti, OnPostgreSQLAnOrderChangedByTheProgramHoldingItIsReadAgain)
{
    for (const bool corrispettivo : {false, true}) {
        SCOPED_TRACE(corrispettivo ? "corrispettivo" : "DDT");
        const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL(
            {QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'")});
        if (!ditta)
            return;
        EvasioneReale &r = *ditta;
        const QString descrizione = r.righe("SELECT Descrizione FROM OrdVenTest WHERE NumRif = 2").value(0);
        const RunTrattenuto t = runTrattenuto(
            r, {QStringLiteral("UPDATE OrdVenTest SET Descrizione = COALESCE(Descrizione, '') || '*' WHERE NumRif = 2")},
            false, corrispettivo ? QStringList{"--corrispettivo"} : QStringList{});
        senzaErrori(t);
        EXPECT_EQ(r.righe("SELECT Descrizione FROM OrdVenTest WHERE NumRif = 2"),
                  QStringList{(descrizione == QLatin1String("null") ? QString() : descrizione) + u'*'});
        if (corrispettivo) {
            EXPECT_EQ(r.righe("SELECT Stato, COUNT(*) FROM OrdVenTest GROUP BY Stato"), QStringList{"E 4"});
            EXPECT_EQ(r.righe("SELECT COUNT(*) FROM MovMagDett"), QStringList{"8"});
            EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
        } else {
            quattroOrdiniEvasi(r);
        }
    }
}

// The lock rows of the run's notes held by another program while the run closes them, as the
// run puts them at the closing's stage and as it deletes them: each note is closed again once the
// other program lets go.
TEST(Trattenuti, OnPostgreSQLTheLockOfANoteBeingClosedIsAskedForAgain)
{
    {
        SCOPED_TRACE("stato di chiusura");
        chiusuraTrattenuta(QStringLiteral("NEW"), QStringLiteral("CREATE TRIGGER trattiene BEFORE UPDATE ON LockGest FOR "
                                                                 "EACH ROW WHEN (NEW.Tipo = 'D' AND NEW.Stato = '2') "
                                                                 "EXECUTE FUNCTION trattiene()"));
    }
    SCOPED_TRACE("rilascio");
    chiusuraTrattenuta(QStringLiteral("OLD"), QStringLiteral("CREATE TRIGGER trattiene BEFORE DELETE ON LockGest FOR EACH "
                                                             "ROW WHEN (OLD.Tipo = 'D') EXECUTE FUNCTION trattiene()"));
}

// The saved request held by another program as the run removes it at its start, writes it, and
// removes it at its end: the run asks again, as for any record it writes, and ends undisturbed.
TEST(Trattenuti, OnPostgreSQLTheSavedRequestIsWrittenAgain)
{
    const struct {
        const char *quando;
        const char *riga;
        const char *trigger;
    } casi[] = {
        // the user has no request yet: the statement itself waits
        {"rimozione all'avvio", "NULL", "BEFORE DELETE ON AppoggioTemp FOR EACH STATEMENT"},
        {"scrittura", "NEW", "BEFORE INSERT ON AppoggioTemp FOR EACH ROW WHEN (NEW.IdCampo = 'oiAnno')"},
        // only the end finds rows to remove
        {"rimozione alla fine", "OLD", "BEFORE DELETE ON AppoggioTemp FOR EACH ROW"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.quando);
        chiusuraTrattenuta(QLatin1String(c.riga),
                           QStringLiteral("CREATE TRIGGER trattiene %1 EXECUTE FUNCTION trattiene()").arg(QLatin1String(c.trigger)));
    }
}

// The lock row of each new note held by another program as the run puts it at its stage "1",
// once the note is stored: the run asks again, as for the note itself.
TEST(Trattenuti, OnPostgreSQLTheLockOfANewNoteIsWrittenAgain)
{
    chiusuraTrattenuta(QStringLiteral("NEW"), QStringLiteral("CREATE TRIGGER trattiene BEFORE UPDATE ON LockGest FOR EACH ROW "
                                                             "WHEN (NEW.Tipo = 'D' AND NEW.Stato = '1') EXECUTE FUNCTION "
                                                             "trattiene()"));
}

// An order's lock row stored by another program as the run stores its own, committed while the
// run waits: the run's refusal names the user the stored row names.
TEST(Trattenuti, OnPostgreSQLAnOrderLockStoredFirstNamesItsHolder)
{
    const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL({});
    if (!ditta)
        return;
    EvasioneReale &r = *ditta;
    const RunTrattenuto t = runTrattenuto(
        r, {QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('O', 2024, 2, "
                           "'intruso', '0', '3')")});
    EXPECT_TRUE(t.riprovato) << t.giornale.toStdString();
    EXPECT_EQ(t.esito, 3) << t.giornale.toStdString();
    EXPECT_TRUE(t.giornale.contains(QStringLiteral("Ordini vendita n.rif 2 anno 2024 in uso da intruso")))
        << t.giornale.toStdString();
    EXPECT_FALSE(t.giornale.contains(QStringLiteral("utente sconosciuto"))) << t.giornale.toStdString();
    // the other program's row stays, the run's own locks went back
    EXPECT_EQ(r.righe("SELECT NumReg, Utente FROM LockGest"), QStringList{"2 intruso"});
    r.esegui(QStringLiteral("DELETE FROM LockGest"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    quattroOrdiniEvasi(r);
}

} // namespace
