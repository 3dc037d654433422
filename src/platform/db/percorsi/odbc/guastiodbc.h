#pragma once
// The ODBC driver's failures (PostgreSQL behind it), with the SQLSTATE read from the diagnostic
// record of the statement or of the connection: Qt keeps only the native number.
#include "errori.h"

#include <QSqlDatabase>
#include <QSqlQuery>

GuastoMotore guastoOdbc(const QSqlQuery &q);
GuastoMotore guastoOdbc(const QSqlDatabase &db);
// The failure on a statement handle of the library's own, as guastoOdbc gives it for Qt's.
GuastoMotore guastoOdbc(void *stmt);
// The failure as a lost link when the driver finds its connection `hdbc` dead, whatever it said
// of the statement ("The connection has been lost", "internal SAVEPOINT failed").
GuastoMotore conCollegamento(GuastoMotore g, void *hdbc);
