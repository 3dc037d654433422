// The Jet numbers of what the engines report, by each route's table.
#include "errori.h"
#include "guastipostgres.h"
#include "handlesqlite.h"
#include "motoredb.h"

#include <gtest/gtest.h>

namespace {

// What the engines report when the database itself is lost gets a number of its own, which the
// run takes for a stop; a failure of one statement keeps its number.
TEST(ErroriMotore, TheDatabaseLostHasNumbersOfItsOwn)
{
    // One engine report and the Jet number expected for it. codiceSqlite matters only for SQLite
    // rows and statoSql only for PostgreSQL rows; the other is left 0 or empty.
    struct Caso {
        MotoreDb motore;
        int codiceSqlite;
        const char *statoSql;
        const char *messaggio;
        int32_t numero;
    };
    // Besides the database-lost cases, the table holds failures of one statement (locks, a
    // duplicate key, a refused write with code 1811). These must keep their own numbers and not be
    // taken for a lost database.
    const Caso casi[] = {
        {MotoreDb::SQLite, 13, "", "database or disk is full", ErrDb::DiscoPieno},
        {MotoreDb::SQLite, 778, "", "disk I/O error", ErrDb::ErroreDisco},
        {MotoreDb::SQLite, 8, "", "attempt to write a readonly database", ErrDb::FileNonScrivibile},
        {MotoreDb::SQLite, 1032, "", "attempt to write a readonly database", ErrDb::FileNonScrivibile},
        {MotoreDb::SQLite, 14, "", "unable to open database file", ErrDb::FileNonScrivibile},
        {MotoreDb::SQLite, 5, "", "database is locked", ErrDb::Bloccato},
        {MotoreDb::SQLite, 1811, "", "scrittura rifiutata", ErrDb::OdbcFallito},
        {MotoreDb::PostgreSQL, 0, "08006", "", ErrDb::ConnessionePersa},
        {MotoreDb::PostgreSQL, 0, "57P01", "terminating connection due to administrator command",
         ErrDb::ConnessionePersa},
        {MotoreDb::PostgreSQL, 0, "HY000", "server closed the connection unexpectedly", ErrDb::ConnessionePersa},
        {MotoreDb::PostgreSQL, 0, "53100", "could not extend file: No space left on device", ErrDb::DiscoPieno},
        {MotoreDb::PostgreSQL, 0, "58030", "could not read block", ErrDb::ErroreDisco},
        {MotoreDb::PostgreSQL, 0, "25006", "cannot execute UPDATE in a read-only transaction",
         ErrDb::FileNonScrivibile},
        {MotoreDb::PostgreSQL, 0, "40P01", "deadlock detected", ErrDb::Bloccato},
        {MotoreDb::PostgreSQL, 0, "55P03", "canceling statement due to lock timeout", ErrDb::Bloccato},
        {MotoreDb::PostgreSQL, 0, "23505", "duplicate key value", ErrDb::ChiaveDuplicata},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.messaggio);
        GuastoMotore g;
        // numeroJet reads the engine's numbers through g.tabella, so the table must match the
        // engine the report came from.
        g.tabella = c.motore == MotoreDb::SQLite ? &numeroSqlite : &numeroPostgres;
        g.codice = c.codiceSqlite;
        g.statoSql = QString::fromLatin1(c.statoSql);
        g.messaggio = QString::fromLatin1(c.messaggio);
        // The bare number and the AppError built from the same report must agree.
        EXPECT_EQ(numeroJet(g), c.numero);
        const AppError e = erroreMotore(g);
        EXPECT_EQ(e.number(), c.numero);
        // Exactly four numbers count as a lost database. Bloccato, ChiaveDuplicata and OdbcFallito
        // do not.
        EXPECT_EQ(eDatabasePerso(e.number()), c.numero == ErrDb::DiscoPieno || c.numero == ErrDb::ErroreDisco ||
                                                  c.numero == ErrDb::FileNonScrivibile ||
                                                  c.numero == ErrDb::ConnessionePersa);
        // The driver's words stay after the Italian ones.
        if (eDatabasePerso(c.numero) && *c.messaggio) {
            // Skipped where the driver gave no words, as in the 08006 row, so that no ": " is
            // expected after an empty message.
            EXPECT_TRUE(e.description().endsWith(QStringLiteral(": ") + g.messaggio)) << e.description().toStdString();
        }
    }
    // Built without a driver message, the error carries the Italian text alone.
    EXPECT_EQ(erroreDb(ErrDb::ConnessionePersa).description(), QStringLiteral("Collegamento con il database interrotto"));
}

} // namespace
