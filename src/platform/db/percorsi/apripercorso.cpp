/*
 * Chooses the route from the requested kind and hands each route only the fields it uses. It also
 * holds the two operations on a file's connection, which act only on SQLite.
 */
#include "apripercorso.h"

#include "filesqlite.h"
#include "handlesqlite.h"
#include "percorsolibpq.h"
#include "percorsoodbc.h"
#include "percorsosqlite.h"

std::unique_ptr<Percorso> apriPercorso(const AperturaPercorso &a)
{
    switch (a.tipo) {
    case TipoPercorso::Sqlite: return PercorsoSqlite::apri(a.dove, a.solaLettura);
    case TipoPercorso::Odbc: return PercorsoOdbc::apri(a.dove, a.opzioniPqDate, a.attesaS);
    case TipoPercorso::Libpq: return PercorsoLibpq::apri(a.server, a.attesaS);
    }
    // Reached only by a `tipo` outside the three cases of the enum.
    throw erroreDb(ErrDb::OdbcFallito, QStringLiteral("tipo di connessione sconosciuto"));
}

bool fileIntegro(const QString &percorso) { return FileSqlite::integro(percorso); }

void preparaConnessioneQt(const QSqlDatabase &db, bool tutto)
{
    // only a file's connection needs anything
    if (!handleSqlite(db))
        return;
    // With `tutto`, the full setup of a library connection is applied; otherwise only the
    // comparison of texts is registered.
    if (tutto)
        FileSqlite::prepara(db);
    else
        FileSqlite::registraConfrontoTesti(db);
}
