#pragma once
// Connections of Qt's that the fixture builder, the tests and the benchmarks open on a company
// database outside the library: given what the library's own connections have, what they write
// is kept and compared as the program keeps and compares it. An engine that needs nothing is
// left as it is.
#include "motoredb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace ConnessioniQt {

// The comparison of texts that the database's case-insensitive columns, and their indexes,
// follow.
void confrontoTesti(const QSqlDatabase &db);
// That comparison and every setting a company database gets when the program opens it.
void prepara(const QSqlDatabase &db);
// A failure of such a connection in the server's words, as the library says its own: the first
// line of what the server said, without the driver's trailer (the driver's words when the
// server said nothing).
QString testoGuasto(const QSqlError &e);

} // namespace ConnessioniQt
