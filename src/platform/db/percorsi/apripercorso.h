#pragma once
// The one place a route is made: the connection of the kind asked is opened and the route made
// on it, as a driver factory makes the driver of a type. The caller chooses the kind from the
// company's connection (the file, or the connect text and its key DbPgNativo).
#include "apertura.h"
#include "percorso.h"

#include <QString>
#include <cstdint>
#include <memory>

enum class TipoPercorso : uint8_t {
    Sqlite, // a SQLite file
    Odbc,   // a PostgreSQL server through Qt's ODBC driver
    Libpq,  // a PostgreSQL server through Qt's own client, the library's statements on libpq
};

struct AperturaPercorso {
    TipoPercorso tipo = TipoPercorso::Sqlite;
    // The SQLite file's path; the ODBC connect text.
    QString dove;
    ChiaviServer server;         // libpq
    bool opzioniPqDate = false;  // ODBC: the connect text gives libpq's options itself (pqopt)
    bool solaLettura = false;    // SQLite
    int attesaS = 15;            // how long a server's login may take
};

// Opens the connection and makes its route. Errors: 3024 file missing, 3343 not a database, 3059
// login refused, 3146 any other failure (a server that does not answer within the wait).
std::unique_ptr<Percorso> apriPercorso(const AperturaPercorso &a);

// Whether a database file passes its engine's check of its pages and indexes (false when it does
// not open); nothing in it is changed.
bool fileIntegro(const QString &percorso);
// A connection of Qt's opened outside the library (see connessioniqt.h): the comparison of texts,
// and with `tutto` the settings of the library's own connections too.
void preparaConnessioneQt(const QSqlDatabase &db, bool tutto);
