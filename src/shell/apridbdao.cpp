/*
 * Opens a ConnessioneDb from a database name, building the connect text for whichever of the four
 * forms formaConnessione sees in it; ODBC connect texts and database files are passed through
 * unchanged.
 */
#include "apridbdao.h"

#include "connessionedb.h"
#include "formeconnessione.h"

// Login pairs are added only when there is a user; without one the connect text ends at its ";".
QString testoLoginOdbc(const QString &utente, const QString &password)
{
    return utente.isEmpty() ? QString() : coppieLoginOdbc(utente, password);
}

std::shared_ptr<ConnessioneDb> ApriDbDao(const QString &nome, const QString &utente, const QString &password)
{
    auto db = std::make_shared<ConnessioneDb>();
    switch (formaConnessione(nome)) {
    case FormaConnessione::TestoOdbc:
        db->Connetti(nome);
        break;
    case FormaConnessione::FileDsn:
        db->Connetti(QStringLiteral("ODBC;") + testoFileDsn(nome) + QStringLiteral(";") +
                     testoLoginOdbc(utente, password));
        break;
    case FormaConnessione::NomeDsn:
        db->Connetti(QStringLiteral("ODBC;DSN=") + valoreOdbcSemplice(nome, QStringLiteral("DSN")) +
                     QStringLiteral(";") + testoLoginOdbc(utente, password));
        break;
    case FormaConnessione::FileDb:
        db->Connetti(nome);
        break;
    }
    return db;
}
