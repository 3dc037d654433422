#pragma once
// Qt's ODBC driver writes its own warning to the terminal for every statement that fails
// ("QODBCResult::exec: Unable to execute statement: ..."), and Qt's own PostgreSQL client for a
// server whose version it could not read ("This version of PostgreSQL is not supported and may
// not work.", when the server cancelled its question) and for a statement of its own it could
// not free on a link that is gone ("Unable to free statement: ..."), in words the user was never
// meant to read: the library reports each failure itself, as an error of its own. Once the first
// connection of either driver is made, those warnings are dropped; every other message goes
// where it went.
void TaciAvvisiDriver();
