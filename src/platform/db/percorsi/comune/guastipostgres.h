#pragma once
// What a PostgreSQL server reports, in Jet's numbers: the table of both routes to a server (the
// SQLSTATE, and the client library's words for a link that broke), and a refused login's text.
#include "errori.h"

#include <QString>
#include <cstdint>

// The Jet number of a server's failure: the routes' table of GuastoMotore.
int32_t numeroPostgres(const GuastoMotore &g);

// A refused login's text from the PostgreSQL ODBC driver (which reports every connection
// failure under the same SQLSTATE): true when the server refused the user or the password.
bool eAccessoNegato(const QString &messaggio);
