#include "apertura.h"

#include "esecuzione.h"
#include "guastipostgres.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QUuid>

QString nuovoNomeQt() { return QStringLiteral("evasord_") + QUuid::createUuid().toString(QUuid::Id128); }

void togliConnessione(QSqlDatabase &db, const QString &nomeQt)
{
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nomeQt);
}

namespace {

// The client library's words for a login the server never answered ("timeout expired", in
// English or Italian), which a statement cancelled by the server's own time limit while the
// driver sets the session up ("canceling statement due to statement timeout") is not.
bool loginScaduto(const QString &m)
{
    return m.contains(QLatin1String("timeout expired"), Qt::CaseInsensitive) ||
           m.contains(QLatin1String("timeout scaduto"), Qt::CaseInsensitive);
}

} // namespace

void apriServer(QSqlDatabase &db, const QString &nomeQt, int attesaS)
{
    QElapsedTimer tempo;
    tempo.start();
    if (db.open())
        return;
    const QString m = db.lastError().databaseText().trimmed();
    togliConnessione(db, nomeQt);
    if (!eAccessoNegato(m) && (loginScaduto(m) || tempo.elapsed() >= 1000LL * attesaS)) {
        QString testo = QStringLiteral("il server del database non ha risposto entro %1 secondi").arg(attesaS);
        if (!m.isEmpty())
            testo += QStringLiteral(" (") + m + QLatin1Char(')');
        throw erroreDb(ErrDb::OdbcFallito, testo);
    }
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
            const GuastoMotore g = guasto(q);
            q = QSqlQuery();
            togliConnessione(db, nomeQt);
            sollevaGuasto(g);
        }
    }
}

