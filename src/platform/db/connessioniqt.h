#pragma once
// Connections of Qt's that the fixture builder, the tests and the benchmarks open on a company
// database outside the library: given what the library's own connections have, what they write
// is kept and compared as the program keeps and compares it. An engine that needs nothing is
// left as it is.
#include <QSqlDatabase>

namespace ConnessioniQt {

// The comparison of texts that the database's case-insensitive columns, and their indexes,
// follow.
void confrontoTesti(const QSqlDatabase &db);
// That comparison and every setting a company database gets when the program opens it.
void prepara(const QSqlDatabase &db);

} // namespace ConnessioniQt
