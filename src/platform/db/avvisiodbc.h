#pragma once
// Qt's ODBC driver writes its own warning to the terminal for every statement that fails
// ("QODBCResult::exec: Unable to execute statement: ..."), in words the user was never meant to
// read: the library reports each failure itself, as an error of its own. Once the first ODBC
// connection is made, those warnings are dropped; every other message goes where it went.
void TaciAvvisiOdbc();
