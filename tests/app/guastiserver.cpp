/*
 * Helpers for tests that disturb a run of evasord_run from the database side, on the company an
 * EvasioneReale prepares. A test usually builds four orders on PostgreSQL with optional
 * preparation statements, holds or slows the run through another session or a sleeping trigger,
 * and can end that run's session through runFermato. It then checks the journal with the line
 * helpers and the company with quattroOrdiniEvasi, often after finitiDalRipristino. The
 * server-side helpers open their own named Qt connections and remove them before returning.
 */
#include "guastiserver.h"

#include "attese.h"
#include "menuservercontrol.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

int righeErrore(const QString &giornale)
{
    // This counts every occurrence of the marker in the whole text. It equals the number of error
    // lines as long as each line holds the marker once.
    return int(giornale.count(QStringLiteral("Errore n\u00b0")));
}

QStringList righeCon(const QString &giornale, const QString &testo)
{
    QStringList righe;
    // Lines are split on '\n' only, so a line keeps any '\r' it had; this does not change a
    // contains() match.
    for (const QString &riga : giornale.split(u'\n'))
        if (riga.contains(testo))
            righe << riga;
    return righe;
}

void quattroOrdini(EvasioneReale &r)
{
    // Customers 1 to 4 each order 2 x 38.25 of ART00001 and 1 x 12.50 of ART00003. That makes
    // eight order lines, the eight 'A' rows quattroOrdiniEvasi expects.
    for (int cliente = 1; cliente <= 4; ++cliente) {
        suite::OrderInput o;
        o.cliente = cliente;
        o.righe = {{.articolo = art(1), .qta = 2, .prezzo = 38.25}, {.articolo = art(3), .qta = 1, .prezzo = 12.5}};
        r.ordine(o);
    }
}

std::unique_ptr<EvasioneReale> quattroOrdiniSuPostgreSQL(const QStringList &preparazione)
{
    auto r = std::make_unique<EvasioneReale>(MotoreDb::PostgreSQL);
    // A false pronta() means the fixture already skipped or failed the test, so the caller gets
    // null and returns.
    if (!r->pronta())
        return nullptr;
    quattroOrdini(*r);
    // The preparation statements run only after the orders are written, so they can act on the
    // order rows.
    for (const QString &sql : preparazione)
        r->esegui(sql);
    return r;
}

void quattroOrdiniEvasi(EvasioneReale &r)
{
    // righe() joins a row's fields with spaces, so "E 4" means every one of the four orders is in
    // state E. Both articles' QtaImpCli for 2024 must be back to 0.
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT Stato, COUNT(*) FROM OrdVenTest GROUP BY Stato"), QStringList{"E 4"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett WHERE TipoRiga = 'A'"), QStringList{"8"});
    EXPECT_EQ(r.righe("SELECT Articolo, QtaImpCli FROM ArticoliProg WHERE Anno = 2024 AND Articolo IN ('ART00001', "
                      "'ART00003') ORDER BY Articolo"),
              (QStringList{"ART00001 0", "ART00003 0"}));
}

void finitiDalRipristino(EvasioneReale &r)
{
    QString giornale;
    // The recovery must end with code 0 before the ordinary run finishes whatever is left.
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    const int resto = r.eseguiRun({}, &giornale);
    // Either code is accepted for the second run. What must hold is the final state checked just
    // below.
    EXPECT_TRUE(resto == 0 || resto == 4) << resto << "\n" << giornale.toStdString();
    quattroOrdiniEvasi(r);
}

void ripristinoChiestoSeLasciato(EvasioneReale &r, const QString &giornale)
{
    // Work counts as left when DocDaElab still has rows or LockGest has any row whose Tipo is not
    // 'R'. Only then must the journal point to the recovery program.
    const bool lasciato = r.righe("SELECT COUNT(*) FROM DocDaElab") != QStringList{"0"} ||
                          r.righe("SELECT COUNT(*) FROM LockGest WHERE Tipo <> 'R'") != QStringList{"0"};
    if (lasciato) {
        EXPECT_TRUE(giornale.contains(QStringLiteral("programma di ripristino"))) << giornale.toStdString();
    }
}

// as long as a test waits for anything: only the test or the server's time limit end it
const QString kDorme = QStringLiteral("CREATE FUNCTION dorme() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(%1); "
                                      "RETURN NEW; END $$ LANGUAGE plpgsql")
                           .arg(kAttesaMassimaMs / 1000);

QString tempoMassimo(int ms)
{
    // EXECUTE builds ALTER DATABASE around current_database(), so the statement fits whichever
    // company database the connection is on. For example, 3000 gives "SET statement_timeout =
    // 3000". The setting reaches only sessions opened afterwards.
    return QStringLiteral("DO $$ BEGIN EXECUTE 'ALTER DATABASE ' || quote_ident(current_database()) || "
                          "' SET statement_timeout = %1'; END $$")
        .arg(ms);
}

void limiteDelServer(EvasioneReale &r, int ms)
{
    const std::optional<PgServer> server = pgServer();
    ASSERT_TRUE(server);
    const QString nome = QStringLiteral("limite_del_server");
    {
        // The connection goes to the server's "postgres" database, so the ALTER is not issued from
        // a session of the company itself.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
        d.setDatabaseName(server->odbcConnectText(QStringLiteral("postgres")));
        ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
        QSqlQuery q(d);
        // A positive ms sets the limit; 0 or less resets it. For example, 1500 gives "ALTER
        // DATABASE <company> SET statement_timeout = 1500".
        const QString sql = ms > 0 ? QStringLiteral("ALTER DATABASE %1 SET statement_timeout = %2").arg(r.nomeDatabase()).arg(ms)
                                   : QStringLiteral("ALTER DATABASE %1 RESET statement_timeout").arg(r.nomeDatabase());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        // The query is released and the connection closed inside the scope, so no handle remains
        // when removeDatabase drops the name.
        q = QSqlQuery();
        d.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

int backendFermo(QSqlDatabase &d, int escluso)
{
    QSqlQuery q(d);
    // This gives the first pid of another session on the same database that waits on a lock or
    // sleeps in pg_sleep. It returns 0 when the query fails or finds no row.
    return q.exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <> %1 "
                                 "AND pid <> pg_backend_pid() AND (wait_event_type = 'Lock' OR wait_event = 'PgSleep')")
                      .arg(escluso)) &&
                   q.next()
               ? q.value(0).toInt()
               : 0;
}

int runFermato(EvasioneReale &r, const QString &altrui, bool terminaSessione, QString &giornale)
{
    int esito = -1;
    {
        // Two sessions are used. "altrui" holds rows in an open transaction, and "osservatore"
        // watches pg_stat_activity and ends the run's session from outside that transaction.
        QSqlDatabase altra = r.connessione(QStringLiteral("altrui"));
        QSqlDatabase osservatore = r.connessione(QStringLiteral("osservatore"));
        {
            QSqlQuery q(altra);
            EXPECT_TRUE(altra.transaction());
            // The statement runs inside the transaction, so its locks last until the rollback. An
            // empty one takes nothing and leaves the hold to a sleeping trigger.
            if (!altrui.isEmpty()) {
                EXPECT_TRUE(q.exec(altrui)) << q.lastError().text().toStdString();
            }
            // The holder's own pid is kept so backendFermo does not take it for the run's backend.
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
            const int pidAltrui = q.value(0).toInt();
            // The run starts only after the hold is in place, so its conflicting statement has to
            // wait.
            const std::unique_ptr<QProcess> run = r.avviaRun({});
            if (terminaSessione) {
                int pidRun = 0;
                // The check is polled until a waiting backend appears; pidRun is filled by
                // reference inside the lambda.
                EXPECT_TRUE(MenuServerControl::waitFor(
                    [&] { return (pidRun = backendFermo(osservatore, pidAltrui)) != 0; }));
                QSqlQuery termina(osservatore);
                EXPECT_TRUE(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pidRun)));
            }
            // The run's end is awaited before the rollback, so the hold lasts until the session is
            // ended or a time limit stops the wait.
            esito = r.fineRun(*run, &giornale);
            altra.rollback();
        }
        // Both connections are closed and their handles go out of scope before their names are
        // removed.
        altra.close();
        osservatore.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("altrui"));
    QSqlDatabase::removeDatabase(QStringLiteral("osservatore"));
    return esito;
}
