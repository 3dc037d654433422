#pragma once
// Opening the company database with the right login.
#include "rifoggetto.h"

#include <QString>

class ConnessioneDb;

// Connects `conn` (created when it holds nothing) to the database `nomeDb` with its extra
// connect text, and returns the connection's name. ODBC sources given by file or by name log in
// with the connection's "DbSqlPubUID"/"DbSqlPubPWD", taken from the menu parameters "SqlLogin"
// and "SqlPwd" when the password setting is empty; a complete ODBC text and a database file get
// `password` as "DbAccPWD". The name is judged as the tools judge it (connettiDatabase): an empty
// one names no database ("Err: 5" after its message), a name without "." is a data source.
//
// A refused SQL login asks "Utente o password non validi per SQL": "&Riprovare" tries again with
// the same settings, "&Annulla" gives "". A wrong database password gives "Err: 3031" after its
// message, any other failure "Err: " & its number after the standard error dialog. A file that
// is not a database (3343) reaches the caller, whose handler offers to recover it; a database
// file that is not a company's gives "Err: 3078" (ControllaFileDitta), the file untouched.
QString LoginDbSql(RifOggetto<ConnessioneDb> &conn, const QString &nomeDb, const QString &password,
                   const QString &connetti);

// Whether a database file is a company's, and of the schema the program reads: it is looked at
// as it stands, nothing written to it or beside it (opening it for writing would switch it to
// the company's journal, its bytes and time changed). An empty file, another program's database
// or one with only a few of a company's tables is refused so, unchanged, and so is a company of
// an older schema. Raises 3024 for a missing file (or a folder, a pipe), 3343 for a file that is
// no database, 3078 when a company's table is missing (the message says it is not a company
// database), or a few of its tables or fields (the message says the company is not up to
// date), and the database's own error when it cannot be read.
void ControllaFileDitta(const QString &percorso);
// The same on a connection already open (a server's database): raises 3078 saying that `chi`
// ("Il database PostgreSQL ditta") is not a company database, by the first table it lacks or by
// the few tables it has, or that the company is not up to date.
void ControllaTabelleDitta(ConnessioneDb &conn, const QString &nomeConn, const QString &chi);
