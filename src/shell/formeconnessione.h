#pragma once
// The company database's name as the shell tells it apart: the four forms of a connect text
// (formaConnessione, in the database library) seen as ODBC or as a file.
#include "testoodbc.h" // FormaConnessione, and the connect-text pieces valoreOdbcTraGraffe, valoreOdbcSemplice, testoFileDsn

#include <QString>

// True for the three ODBC forms.
bool EConnOdbc(const QString &testo);
// True for a database file.
bool EDbOdbc(const QString &testo);
