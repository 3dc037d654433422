/*
 * Forwards to shared routines: both setups call preparaConnessioneQt and differ only in its flag,
 * and failure text comes from guastoQt.
 */
#include "connessioniqt.h"

#include "apripercorso.h"
#include "esecuzione.h"

namespace ConnessioniQt {

void confrontoTesti(const QSqlDatabase &db) { preparaConnessioneQt(db, false); }

void prepara(const QSqlDatabase &db) { preparaConnessioneQt(db, true); }

QString testoGuasto(const QSqlError &e) { return guastoQt(e, nullptr, true).messaggio; }

} // namespace ConnessioniQt
