/*
 * Opens a server connection of Qt's and sets up its PostgreSQL session, giving up the named
 * connection before raising on any failure, so a failed open or setup leaves no connection
 * registered under `nomeQt`. The caller must have added the connection under `nomeQt` first.
 */
#include "apertura.h"

#include "esecuzione.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QUuid>

QString nuovoNomeQt() { return QStringLiteral("evasord_") + QUuid::createUuid().toString(QUuid::Id128); }

void apriServer(QSqlDatabase &db, const QString &nomeQt, int attesaS)
{
    QElapsedTimer tempo;
    tempo.start();
    if (db.open())
        return;
    // The driver's text is taken before the handle is released, because it is gone afterwards.
    const QString m = db.lastError().databaseText().trimmed();
    // The handle is emptied before removeDatabase, so that no handle still refers to the name Qt
    // is removing.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nomeQt);
    // A failure that is not a refused login counts as no answer when the driver's text mentions a
    // timeout or the attempt took the whole wait (with attesaS 15, 15000 ms or more).
    if (!eAccessoNegato(m) && (m.contains(QLatin1String("timeout"), Qt::CaseInsensitive) || tempo.elapsed() >= 1000LL * attesaS))
        throw erroreDb(ErrDb::OdbcFallito,
                       QStringLiteral("il server del database non ha risposto entro %1 secondi").arg(attesaS));
    throw erroreDb(eAccessoNegato(m) ? ErrDb::AccessoNegato : ErrDb::OdbcFallito, m);
}

void impostaSessionePg(const QString &nomeQt, GuastoMotore (*guasto)(const QSqlQuery &))
{
    QSqlDatabase db = QSqlDatabase::database(nomeQt, false);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QSqlQuery q(db);
    for (const char *s : {"SET standard_conforming_strings = on", "SET lock_timeout = 2000",
                          "SET client_min_messages = warning"}) {
        if (!q.exec(QLatin1String(s))) {
            // The failure is read from the query before the query is released, since it carries
            // the error.
            const GuastoMotore g = guasto(q);
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nomeQt);
            sollevaGuasto(g);
        }
    }
}

