#pragma once
// The demo company in a PostgreSQL database named as the program names it: "ODBC;" followed by
// the connect text (a data source, or DRIVER=...;SERVER=...;DATABASE=...), reached by the route
// the text chooses ("DbPgNativo=1": Qt's own client on libpq; without it ODBC).
#include "companyfixture.h"

#include <QString>

// Whether the name is a connect text rather than a file.
bool testoServer(const QString &nome);

// Builds the demo company in the database, which must have no table yet: the schema, the master
// data and the orders, in one transaction. Raises AppError (the driver's or the server's words)
// when the server cannot be reached, the database is not empty or the build fails: nothing is
// left of it then. The database's name on the server.
QString creaSuServer(const QString &testo, const suite::FixtureOptions &opzioni);
