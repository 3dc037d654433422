#include "connessioniqt.h"

#include "apripercorso.h"

namespace ConnessioniQt {

void confrontoTesti(const QSqlDatabase &db) { preparaConnessioneQt(db, false); }

void prepara(const QSqlDatabase &db) { preparaConnessioneQt(db, true); }

} // namespace ConnessioniQt
