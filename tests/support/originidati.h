#pragma once
// A database of the test server named as a data source: the text of a file data source (".dsn",
// with the route of this test process) and a section of the driver manager's odbc.ini (always
// ODBC), as a user names the company to the tools.
#include "scratchdb.h"

#include <QByteArray>
#include <QString>

inline QByteArray fileDsn(const PgServer &s, const QString &database)
{
    return QStringLiteral("[ODBC]\nDRIVER=%1\nSERVERNAME=%2\nPORT=%3\nDATABASE=%4\nUID=%5\nPWD=%6\n%7")
        .arg(s.driver, s.host)
        .arg(s.port)
        .arg(database, s.user, s.password, pgRouteKey().isEmpty() ? QString() : QStringLiteral("DbPgNativo=1\n"))
        .toUtf8();
}

inline QByteArray odbcIni(const PgServer &s, const QString &nome, const QString &database)
{
    return QStringLiteral("[%1]\nDriver = %2\nServername = %3\nPort = %4\nDatabase = %5\nUsername = %6\nPassword = %7\n")
        .arg(nome, s.driver, s.host)
        .arg(s.port)
        .arg(database, s.user, s.password)
        .toUtf8();
}
