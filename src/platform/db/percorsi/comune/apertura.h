#pragma once
// What the routes to a server share when they open a connection of Qt's.
#include "errori.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Where the server is and who logs in, as the company's connect text gives it (the route that
// goes through the driver's own keys is handed the text instead).
struct ChiaviServer {
    QString server;
    QString porta;
    QString database;
    QString utente;
    QString password;
    QString ssl; // libpq's sslmode
};

// A new name for a connection of Qt's.
QString nuovoNomeQt();
// Gives up a connection that did not open as it must: closed, its handle released, its name
// removed (a query on it must be released first).
void togliConnessione(QSqlDatabase &db, const QString &nomeQt);
// Opens a server connection; a login the server refused, or one it never answered within the
// wait, removes the connection and raises, the driver's words after what happened.
void apriServer(QSqlDatabase &db, const QString &nomeQt, int attesaS);
// The session's settings on PostgreSQL (decimals as text, standard strings, the wait for locks,
// no notices); a failure, mapped by `guasto`, removes the connection and raises.
void impostaSessionePg(const QString &nomeQt, GuastoMotore (*guasto)(const QSqlQuery &));
