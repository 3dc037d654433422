#pragma once
// The company database by each name the menu gives it to the program (a SQLite file, a file data
// source "....dsn", a data source of odbc.ini, a name without ".", or "ODBC;" and the connect text
// of a PostgreSQL database): one rule for the program and every tool. An empty name names none,
// never a driver's default database.
#include <QString>

class ConnessioneDb;

// What is said of a name that names nothing (empty, or blanks alone).
extern const QString kMancaDatabaseDitta;

// Connects `conn` to the database by its name, with the extra connect text the menu may give
// it, and returns the connection's name. An empty name is refused (error 5, kMancaDatabaseDitta
// and, when given, `doveManca` between brackets). A name without "." that reaches nothing is said
// to have been taken for a data source (a file by that name, there, said to be no name the
// program takes); a data source that refused the login is left in the driver's words. Raises
// AppError in the library's and the driver's words.
QString connettiDatabase(ConnessioneDb &conn, const QString &nome, const QString &connetti = {},
                         const QString &doveManca = {});

// The same for a database that must be a company's: a file is looked at as it stands before it is
// opened for writing, a server's database by its tables once reached ("Il database PostgreSQL
// ditta non è il database di una ditta: ...").
QString apriDatabaseDitta(ConnessioneDb &conn, const QString &nome, const QString &connetti = {});
