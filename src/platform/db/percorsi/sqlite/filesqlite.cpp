#include "filesqlite.h"

#include "funzionisqlite.h"
#include "handlesqlite.h"

#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace FileSqlite {

namespace {

QString leggi(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0).toString().toLower();
}

} // namespace

QString modoJournal(const QSqlDatabase &db)
{
    return leggi(db, QStringLiteral("PRAGMA journal_mode"));
}

void prepara(const QSqlDatabase &db, bool solaLettura, int attesaMs)
{
    impostaSqlite(db, attesaMs);
    // Before any statement that compares texts: a collation set later would expire the
    // connection's kept statements.
    registraConfrontoTesti(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    if (!solaLettura && modoJournal(db) != QLatin1String("wal") &&
        leggi(db, QStringLiteral("PRAGMA journal_mode = WAL")) == QLatin1String("wal"))
        // Written elsewhere, its text indexes may follow SQLite's own NOCASE (A to Z only).
        // A rebuild refused (two keys that now compare equal) leaves them as they were.
        q.exec(QStringLiteral("REINDEX NOCASE"));
}

bool integro(const QString &percorso)
{
    const QString nome = QStringLiteral("evasord_verifica_") + QUuid::createUuid().toString(QUuid::Id128);
    bool esito = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(percorso);
        if (db.open()) {
            registraConfrontoTesti(db);
            QSqlQuery q(db);
            esito = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == QLatin1String("ok");
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return esito;
}

void registraConfrontoTesti(const QSqlDatabase &db)
{
    if (sqlite3 *s = handleSqlite(db))
        ::registraConfrontoTesti(s);
}

} // namespace FileSqlite
