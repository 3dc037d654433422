#pragma once
// The SQLite connection that Qt's driver opened: the engine's own handle, its settings, and its
// failures as the driver reports them, with SQLite's extended result code (once extended codes
// are on for the connection) and the route's table of them.
#include "errori.h"

#include <QSqlDatabase>
#include <QSqlError>

struct sqlite3;

// SQLite's own handle of the connection; nullptr on another driver.
sqlite3 *handleSqlite(const QSqlDatabase &db);
// Extended result codes and the busy timeout, on the connection's own handle.
void impostaSqlite(const QSqlDatabase &db, int attesaMs);
// The Jet number of a failure of SQLite, by its extended result code and its words: the route's
// table of GuastoMotore.
int32_t numeroSqlite(const GuastoMotore &g);
GuastoMotore guastoSqlite(const QSqlError &e);
