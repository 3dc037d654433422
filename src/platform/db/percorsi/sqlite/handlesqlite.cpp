/*
 * Reaches SQLite's own handle behind a Qt connection, applies connection settings through it, and
 * maps SQLite failures to Jet numbers. handleSqlite checks the type name of the driver's handle
 * before reading the pointer. impostaSqlite does nothing when there is no such handle.
 * guastoSqlite builds the failure through guastoQt with numeroSqlite as the table, then stores the
 * native code as an integer.
 */
#include "handlesqlite.h"

#include "esecuzione.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

sqlite3 *handleSqlite(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    // The type name check stops a handle from another driver being read as an sqlite3 pointer.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

void impostaSqlite(const QSqlDatabase &db, int attesaMs)
{
    sqlite3 *s = handleSqlite(db);
    if (!s)
        return;
    // With extended codes on, a failure reports, for example, 2067 rather than 19, which
    // numeroSqlite needs in order to tell duplicate keys apart.
    sqlite3_extended_result_codes(s, 1);
    sqlite3_busy_timeout(s, attesaMs);
}

int32_t numeroSqlite(const GuastoMotore &g)
{
    // The words are checked before the code, so a missing column maps to ParametriInsufficienti
    // whatever its code.
    if (g.messaggio.contains(QLatin1String("integer overflow"))) return ErrNum::Overflow;
    if (g.messaggio.contains(QLatin1String("no such column"))) return ErrDb::ParametriInsufficienti;
    if (g.messaggio.contains(QLatin1String("no such table"))) return ErrDb::TabellaInesistente;
    if (g.messaggio.contains(QLatin1String("too large")) || g.messaggio.contains(QLatin1String("too many")) ||
        g.messaggio.contains(QLatin1String("stack overflow")))
        return ErrDb::Sintassi;
    // The low byte of an extended code is its primary code: 2067 & 0xff is 19.
    const int primario = g.codice & 0xff;
    switch (primario) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return ErrDb::Bloccato;
    case 26: // SQLITE_NOTADB
        return ErrDb::NonDatabase;
    case 13: // SQLITE_FULL
        return ErrDb::DiscoPieno;
    case 10: // SQLITE_IOERR
        return ErrDb::ErroreDisco;
    case 8:  // SQLITE_READONLY (a file made read-only, moved or removed under the program)
    case 14: // SQLITE_CANTOPEN
        return ErrDb::FileNonScrivibile;
    case 19: // SQLITE_CONSTRAINT
        // Any other constraint failure maps to OdbcFallito.
        if (g.codice == 1555 || g.codice == 2067) // PRIMARYKEY, UNIQUE
            return ErrDb::ChiaveDuplicata;
        return ErrDb::OdbcFallito;
    default:
        return ErrDb::OdbcFallito;
    }
}

GuastoMotore guastoSqlite(const QSqlError &e)
{
    GuastoMotore g = guastoQt(e, &numeroSqlite);
    // A native code text that is not a number gives 0.
    g.codice = e.nativeErrorCode().toInt();
    return g;
}
