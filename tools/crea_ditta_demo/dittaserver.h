#pragma once
// The demo company in a PostgreSQL database, named as evasord_run --db names it: "ODBC;" and the
// connect text, a file data source ("....dsn") or a data source of odbc.ini (a name without
// "."), reached the same way (connessionedb.h).
#include "companyfixture.h"

#include <QString>

// Builds the demo company in the database, which must have no table yet: the schema, the master
// data and the orders, in one transaction, one builder at a time in a database. Raises AppError
// (the library's or the server's words) when the server cannot be reached, the database is not
// empty, another builder is at work on it or the build fails: nothing is left of it then, and
// nothing of anyone else's is touched. The database's name on the server.
QString creaSuServer(const QString &nome, const suite::FixtureOptions &opzioni);
