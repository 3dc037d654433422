#include "dittaserver.h"

#include "apperror.h"
#include "connessione.h"
#include "connessionedb.h"
#include "nomeditta.h"
#include "rowwriter.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The builders' own advisory lock on the server: held by the session for the whole build.
constexpr qlonglong kChiaveCostruzione = 0x4372656144656d6fLL;

// The value of the first column of the statement's first row.
QVariant valore(QSqlDatabase &db, const QString &sql, const QString &che)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        throw suite::sqlError(che, q.lastError(), MotoreDb::PostgreSQL);
    return q.value(0);
}

// What the database holds of anyone's ("2 tabelle, 1 vista"), "" when nothing. Counted in the
// server's catalogue, which shows every relation whatever the role may do with it
// (information_schema shows only what the role may use), in every schema but the server's own
// ("pg_..." and information_schema). A sequence of a column is its table's; what an extension
// brings is the extension's.
QString cheCosaContiene(QSqlDatabase &db, const QString &database)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT CASE c.relkind WHEN 'p' THEN 'r' ELSE c.relkind::text END, COUNT(*) FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f') AND n.nspname <> 'information_schema' "
            "AND left(n.nspname, 3) <> 'pg_' AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d "
            "WHERE d.classid = 'pg_catalog.pg_class'::regclass AND d.objid = c.oid "
            "AND (d.deptype = 'e' OR (c.relkind = 'S' AND d.deptype IN ('a', 'i')))) GROUP BY 1")))
        throw suite::sqlError(QStringLiteral("tabelle del database ") + database, q.lastError(), MotoreDb::PostgreSQL);
    QMap<QString, qlonglong> quante;
    while (q.next())
        quante[q.value(0).toString()] = q.value(1).toLongLong();
    static constexpr struct {
        const char *specie, *una, *piu;
    } kNomi[] = {{"r", "tabella", "tabelle"},
                 {"v", "vista", "viste"},
                 {"m", "vista materializzata", "viste materializzate"},
                 {"S", "sequenza", "sequenze"},
                 {"f", "tabella esterna", "tabelle esterne"}};
    QStringList parti;
    for (const auto &k : kNomi) {
        if (const qlonglong n = quante.value(QLatin1String(k.specie)); n > 0)
            parti << QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? k.una : k.piu);
    }
    return parti.join(QStringLiteral(", "));
}

} // namespace

QString creaSuServer(const QString &nome, const suite::FixtureOptions &opzioni)
{
    ConnessioneDb conn;
    const QString nomeConn = connettiDatabase(conn, nome);
    QSqlDatabase db = conn.connessione(nomeConn).db();
    const QString database = valore(db, QStringLiteral("SELECT current_database()"), QStringLiteral("nome del database")).toString();
    if (!valore(db, QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kChiaveCostruzione),
                QStringLiteral("blocco del database ") + database)
             .toBool())
        throw AppError(ErrNum::InvalidCall,
                       QStringLiteral("nel database %1 un'altra crea_ditta_demo sta già creando la ditta dimostrativa").arg(database));
    // A company, or anything else, already there is never touched.
    if (const QString occupato = cheCosaContiene(db, database); !occupato.isEmpty())
        throw AppError(ErrNum::InvalidCall,
                       QStringLiteral("il database %1 non è vuoto (%2): la ditta dimostrativa si crea solo in un "
                                      "database nuovo (createdb)")
                           .arg(database, occupato));
    // the whole build is one transaction: a failure leaves the database as empty as it was
    suite::buildCompany(db, opzioni);
    return database;
}
