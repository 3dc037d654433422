#include "dittaserver.h"

#include "apperror.h"
#include "connessione.h"
#include "connessionedb.h"
#include "formeconnessione.h"
#include "rowwriter.h"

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

} // namespace

QString creaSuServer(const QString &nome, const suite::FixtureOptions &opzioni)
{
    ConnessioneDb conn;
    QString nomeConn;
    try {
        nomeConn = conn.Connetti(nome);
    } catch (const AppError &e) {
        // a name without "." is a data source, which a file name was perhaps meant to be
        if (formaConnessione(nome.trimmed()) != FormaConnessione::NomeDsn)
            throw;
        throw AppError(e.number(), QStringLiteral("origine dati ODBC %1 (un nome senza punto, come per evasord_run --db; "
                                                  "un file SQLite si nomina con la sua estensione, %1.db): %2")
                                       .arg(nome.trimmed(), e.description()));
    }
    QSqlDatabase db = conn.connessione(nomeConn).db();
    const QString database = valore(db, QStringLiteral("SELECT current_database()"), QStringLiteral("nome del database")).toString();
    if (!valore(db, QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kChiaveCostruzione),
                QStringLiteral("blocco del database ") + database)
             .toBool())
        throw AppError(ErrNum::InvalidCall,
                       QStringLiteral("nel database %1 un'altra crea_ditta_demo sta già creando la ditta dimostrativa").arg(database));
    // A company, or anything else, already there is never touched.
    const int tabelle = valore(db,
                               QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema "
                                              "= ANY (current_schemas(false))"),
                               QStringLiteral("tabelle del database ") + database)
                            .toInt();
    if (tabelle > 0)
        throw AppError(ErrNum::InvalidCall,
                       QStringLiteral("il database %1 non è vuoto (%2 tabelle): la ditta dimostrativa si crea solo in un "
                                      "database nuovo (createdb)")
                           .arg(database)
                           .arg(tabelle));
    // the whole build is one transaction: a failure leaves the database as empty as it was
    suite::buildCompany(db, opzioni);
    return database;
}
