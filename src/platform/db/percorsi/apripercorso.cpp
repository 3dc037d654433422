#include "apripercorso.h"

#include "percorsolibpq.h"
#include "percorsoodbc.h"
#include "percorsosqlite.h"

std::unique_ptr<Percorso> apriPercorso(const AperturaPercorso &a)
{
    switch (a.tipo) {
    case TipoPercorso::Sqlite: return PercorsoSqlite::apri(a.dove, a.solaLettura);
    case TipoPercorso::Odbc: return PercorsoOdbc::apri(a.dove, a.attesaS);
    case TipoPercorso::Libpq: return PercorsoLibpq::apri(a.dove, a.attesaS);
    }
    throw erroreDb(ErrDb::OdbcFallito, QStringLiteral("tipo di connessione sconosciuto"));
}
