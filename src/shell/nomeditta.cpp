#include "nomeditta.h"

#include "apperror.h"
#include "connessione.h"
#include "connessionedb.h"
#include "errori.h"
#include "formeconnessione.h"
#include "logindb.h"

#include <QFileInfo>
#include <QSqlQuery>

const QString kMancaDatabaseDitta = QStringLiteral("Manca il database della ditta");

QString connettiDatabase(ConnessioneDb &conn, const QString &nome, const QString &connetti, const QString &doveManca)
{
    const QString n = nome.trimmed();
    // no driver is asked for its default database
    if (n.isEmpty())
        throw AppError(ErrNum::InvalidCall,
                       doveManca.isEmpty() ? kMancaDatabaseDitta : kMancaDatabaseDitta + QStringLiteral(" (") + doveManca + u')');
    try {
        return conn.Connetti(nome, 0, false, false, connetti);
    } catch (const AppError &e) {
        // a file's name without its extension (or a path) is a data source's, as the menu reads it;
        // a data source that answered and refused the login was found
        if (formaConnessione(n) != FormaConnessione::NomeDsn || e.number() == ErrDb::AccessoNegato)
            throw;
        if (QFileInfo(n).isFile())
            throw AppError(e.number(),
                           QStringLiteral("il nome %1, senza punto, è preso per un'origine dati ODBC di odbc.ini; c'è un "
                                          "file %1, ma un file SQLite si nomina con la sua estensione e %1 non ne ha: %2")
                               .arg(n, e.description()),
                           e.source());
        throw AppError(e.number(),
                       QStringLiteral("il nome %1, senza punto, è preso per un'origine dati ODBC di odbc.ini (un file "
                                      "SQLite si nomina con la sua estensione, %1.db): %2")
                           .arg(n, e.description()),
                       e.source());
    }
}

QString apriDatabaseDitta(ConnessioneDb &conn, const QString &nome, const QString &connetti)
{
    // a file that is not a company's is refused before it is opened for writing
    const bool file = formaConnessione(nome.trimmed()) == FormaConnessione::FileDb;
    if (file)
        ControllaFileDitta(nome.trimmed());
    const QString nomeConn = connettiDatabase(conn, nome, connetti);
    if (!file) {
        // a server's database is named as the server knows it (its connect text may hold a password)
        QSqlQuery q(conn.connessione(nomeConn).db());
        const QString database = q.exec(QStringLiteral("SELECT current_database()")) && q.next()
                                     ? QStringLiteral(" ") + q.value(0).toString()
                                     : QString();
        ControllaTabelleDitta(conn, nomeConn, QStringLiteral("Il database PostgreSQL") + database);
    }
    return nomeConn;
}
