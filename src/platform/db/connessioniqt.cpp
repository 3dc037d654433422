#include "connessioniqt.h"

#include "apripercorso.h"
#include "esecuzione.h"

namespace ConnessioniQt {

void confrontoTesti(const QSqlDatabase &db) { preparaConnessioneQt(db, false); }

void prepara(const QSqlDatabase &db) { preparaConnessioneQt(db, true); }

// The text alone: no route numbers it.
QString testoGuasto(const QSqlError &e, MotoreDb) { return guastoQt(e, nullptr, true).messaggio; }

} // namespace ConnessioniQt
