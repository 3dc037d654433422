#include "handlesqlite.h"

#include "esecuzione.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

sqlite3 *handleSqlite(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

void impostaSqlite(const QSqlDatabase &db, int attesaMs)
{
    sqlite3 *s = handleSqlite(db);
    if (!s)
        return;
    sqlite3_extended_result_codes(s, 1);
    sqlite3_busy_timeout(s, attesaMs);
}

GuastoMotore guastoSqlite(const QSqlError &e)
{
    GuastoMotore g = guastoQt(e, MotoreDb::SQLite);
    g.codiceSqlite = e.nativeErrorCode().toInt();
    return g;
}
