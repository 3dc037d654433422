#include "dittaserver.h"

#include "apperror.h"
#include "connessione.h"
#include "connessionedb.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The value of the first column of the statement's first row.
QVariant valore(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        throw AppError(ErrNum::InvalidCall, q.lastError().text());
    return q.value(0);
}

} // namespace

bool testoServer(const QString &nome)
{
    return nome.trimmed().startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive);
}

QString creaSuServer(const QString &testo, const suite::FixtureOptions &opzioni)
{
    ConnessioneDb conn;
    const QString nome = conn.Connetti(testo.trimmed());
    QSqlDatabase db = conn.connessione(nome).db();
    const QString database = valore(db, QStringLiteral("SELECT current_database()")).toString();
    // A company, or anything else, already there is never touched.
    const int tabelle = valore(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema "
                                                  "= ANY (current_schemas(false))"))
                            .toInt();
    if (tabelle > 0)
        throw AppError(ErrNum::InvalidCall,
                       QStringLiteral("il database %1 non è vuoto (%2 tabelle): la ditta dimostrativa si crea solo in un "
                                      "database nuovo (createdb)")
                           .arg(database)
                           .arg(tabelle));
    try {
        suite::buildCompany(db, opzioni);
    } catch (const AppError &) {
        // The schema is committed before the rows: the tables made go again, so that the
        // database is left as empty as it was found.
        QStringList nomi;
        for (const suite::TableDef &t : suite::Schema::suite().tables())
            nomi << t.name;
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP TABLE IF EXISTS ") + nomi.join(QStringLiteral(", ")));
        throw;
    }
    return database;
}
