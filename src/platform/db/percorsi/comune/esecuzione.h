#pragma once
// What every route does with what it runs: a failure as Qt's driver reports it, before the
// route adds its engine's code (handlesqlite.h, istruzionipg.h, guastiodbc.h); a failure raised
// as the library's error; whether a bound value goes as Null.
#include "errori.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

// A PostgreSQL server's text of a failure as the ODBC driver gives it: its first line.
QString testoLibpq(QString m);
// The failure Qt's driver reports, to be numbered by the route's `tabella`: the server's text
// without the ODBC driver's own trailer (with `primaRiga`, its first line alone, as testoLibpq
// gives it), or the driver's words when the server gave none.
GuastoMotore guastoQt(const QSqlError &e, TabellaGuasti tabella, bool primaRiga = false);
[[noreturn]] void sollevaGuasto(const GuastoMotore &g);

// Whether a bound value goes as Null, as the drivers read it: a typed null as well (a null
// text, bytes, date or time).
bool valoreLegatoNullo(const QVariant &v);
