#pragma once
// Pieces of ODBC connect texts. Values the PostgreSQL driver reads between braces (the driver
// name and the password) are braced when they hold a character that would end the key or open
// another, "}" doubled; other values with such a character are refused (error 5), never spliced in.
#include <QString>

QString valoreOdbcTraGraffe(const QString &valore);
QString valoreOdbcSemplice(const QString &valore, const QString &chiave);

// The four forms of a company database's name, told apart in this order (letter case ignored): a
// complete ODBC text ("ODBC;..."), an ODBC file data source ("....dsn"), an ODBC data-source name
// (no "." at all), and the path of a database file (anything else).
enum class FormaConnessione { TestoOdbc = 1, FileDsn = 2, NomeDsn = 3, FileDb = 4 };
FormaConnessione formaConnessione(const QString &testo);

// The login pairs of a connect text: "UID=" & user, ";PWD=" & password, each one only when given
// (the user's value plain, the password braced); "" with neither.
QString coppieLoginOdbc(const QString &utente, const QString &password);

// Whether the connect text already names the key (letter case ignored).
bool testoOdbcHaChiave(const QString &testo, const QString &chiave);
// The value of the key in the connect text, braces taken off ("}}" read as "}"); "" when the key
// is missing.
QString valoreTestoOdbc(const QString &testo, const QString &chiave);
// The server the connect text names (SERVER, or SERVERNAME as a file data source writes it); ""
// when it names none.
QString serverTestoOdbc(const QString &testo);
// The connect text without the pairs of the key.
QString testoOdbcSenzaChiave(const QString &testo, const QString &chiave);

// The connect text of an ODBC file data source: the keys of its [ODBC] section in order
// ("DRIVER={...};SERVERNAME=...;..."), since the driver manager here does not read such files
// itself. A missing file raises 53; a value that would break the text is refused (error 5).
QString testoFileDsn(const QString &percorso);
