#include "percorsoqt.h"

#include "catalogodb.h"
#include "esecuzione.h"
#include "traduttoresql.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The backend's start, as a short digest: a process number the server gives again belongs to
// another session.
QString digestAvvio(const QVariant &avvio)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(avvio.toString().toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

} // namespace

PercorsoQt::PercorsoQt(QString nomeQt, MotoreDb motore, bool puntiIstruzione)
    : Percorso(std::move(nomeQt), motore), m_punti(puntiIstruzione)
{
}

GuastoMotore PercorsoQt::guastoDi(const QSqlQuery &q) const
{
    return motore() == MotoreDb::SQLite ? guastoSqlite(q.lastError()) : guastoPsql(q.lastError());
}

GuastoMotore PercorsoQt::guastoDb() const
{
    const QSqlDatabase d = db();
    return motore() == MotoreDb::SQLite ? guastoSqlite(d.lastError()) : guastoPsql(d.lastError());
}

void PercorsoQt::eseguiTesto(QSqlQuery &q, const QString &sql) const
{
    if (!q.exec(sql))
        sollevaGuasto(guastoDi(q));
}

void PercorsoQt::impostaAttesaBlocchi(int ms)
{
    if (motore() == MotoreDb::SQLite) {
        impostaSqlite(db(), ms);
    } else {
        QSqlQuery q = nuovaQuery();
        eseguiTesto(q, QStringLiteral("SET lock_timeout = %1").arg(ms));
    }
}

std::shared_ptr<const TabellaCatalogo> PercorsoQt::tabella(const QString &nome)
{
    // Qt's own client reads a result whole: row by row it would leave libpq reading the
    // library's next statement row by row.
    return motore() == MotoreDb::SQLite ? tabellaSqlite(db(), nome) : tabellaPostgres(db(), nome, false);
}

void PercorsoQt::eseguiInterno(const QString &sql)
{
    inviaSospesi();
    QSqlQuery q = nuovaQuery();
    eseguiTesto(q, sql);
}

void PercorsoQt::eseguiControllo(const QString &sql)
{
    inviaSospesi();
    QSqlQuery q(db()); // not forward-only: the driver then runs every statement of the text
    eseguiTesto(q, sql);
}

int PercorsoQt::esegui(const Traduzione &t)
{
    QSqlQuery q = nuovaQuery();
    eseguiQuery(q, true, &t.sql);
    return q.numRowsAffected();
}

void PercorsoQt::eseguiQuery(QSqlQuery &q, bool scrive, const QString *sql)
{
    inviaSospesi();
    const bool protetta = m_punti && m_livello > 0;
    // Rolling back to the savepoint undoes only the failed statement as long as nothing was
    // written since it was set: a new one is needed only after a write.
    if (protetta && m_puntoIstruzione.back() == PuntoIstruzione::Scritto) {
        eseguiControllo(QStringLiteral("RELEASE SAVEPOINT %1; SAVEPOINT %1").arg(QLatin1String(kPuntoIstruzione)));
        m_puntoIstruzione.back() = PuntoIstruzione::Pulito;
    }
    // A write given as text sets the next savepoint in the same round trip; the driver answers
    // with the first statement's result (its failure stops the rest of the text).
    const bool dopo = protetta && scrive && sql;
    if (dopo)
        q.setForwardOnly(false); // the driver then takes every result of the text
    if (sql ? q.exec(dopo ? *sql + QStringLiteral("; RELEASE SAVEPOINT %1; SAVEPOINT %1").arg(QLatin1String(kPuntoIstruzione)) : *sql)
            : q.exec()) {
        if (protetta && scrive && !dopo)
            m_puntoIstruzione.back() = PuntoIstruzione::Scritto;
        dopoRiuscita(q, scrive);
        return;
    }
    const GuastoMotore g = guastoDi(q);
    dopoGuasto(q);
    if (protetta) {
        q.finish();
        try {
            eseguiInterno(QStringLiteral("ROLLBACK TO SAVEPOINT ") + QLatin1String(kPuntoIstruzione));
        } catch (const AppError &) {
            // The failure reported is the statement's.
        }
    }
    sollevaGuasto(g);
}

EsitoProprio PercorsoQt::esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive)
{
    QSqlQuery &q = *istr.query;
    std::copy(valori.begin(), valori.end(), valoriLegati(q, static_cast<qsizetype>(valori.size())));
    EsitoProprio e;
    try {
        eseguiQuery(q, scrive, nullptr);
        e.modificate = q.numRowsAffected();
        if (colonne > 0 && q.next()) {
            e.riga = true;
            e.valori.reserve(static_cast<size_t>(colonne));
            for (int k = 0; k < colonne; ++k) e.valori.push_back(q.value(k));
        }
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
    return e;
}

void PercorsoQt::preparaPropria(IstruzionePropria &istr)
{
    istr.query = std::make_unique<QSqlQuery>(nuovaQuery());
    if (!istr.query->prepare(istr.sql))
        sollevaGuasto(guastoDi(*istr.query));
}

void PercorsoQt::leggiRighe(const Traduzione &t, LettoreRighe &lettore)
{
    QSqlQuery q = nuovaQuery();
    eseguiQuery(q, false, &t.sql);
    const QSqlRecord r = q.record();
    std::shared_ptr<FormaRecordset> nessuna; // described at every read
    // SQLite's declared types say nothing of a value: only PostgreSQL's columns are typed.
    const bool tipizzate = motore() == MotoreDb::PostgreSQL;
    lettore.colonne(r.count(), nessuna, [&](int i) { return r.fieldName(i); },
                    [&](int i) { return tipizzate ? r.field(i).metaType() : QMetaType(); });
    const int n = r.count();
    while (q.next()) {
        QVariant *riga = lettore.riga();
        for (int i = 0; i < n; ++i)
            riga[i] = q.value(i);
    }
    q.finish();
}

void PercorsoQt::iniziaLivello()
{
    // With statement savepoints each level starts with its own, in the same round trip.
    const QString punto = m_punti ? QStringLiteral("; SAVEPOINT ") + QLatin1String(kPuntoIstruzione) : QString();
    if (m_livello == 0) {
        if (motore() == MotoreDb::SQLite) {
            eseguiTransazione(QStringLiteral("BEGIN IMMEDIATE"));
        } else if (m_punti) {
            eseguiControllo(QStringLiteral("BEGIN") + punto);
        } else {
            QSqlDatabase d = db();
            if (!d.transaction())
                sollevaGuasto(guastoDb());
        }
        m_puntoIstruzione.clear();
    } else if (m_punti) {
        eseguiControllo(QStringLiteral("SAVEPOINT sp%1").arg(m_livello + 1) + punto);
    } else {
        eseguiTransazione(QStringLiteral("SAVEPOINT sp%1").arg(m_livello + 1));
    }
    m_puntoIstruzione.push_back(PuntoIstruzione::Pulito);
    ++m_livello;
}

void PercorsoQt::confermaLivello()
{
    if (m_livello > 1) {
        eseguiTransazione(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_livello));
        --m_livello;
        // The level's statement savepoint went with it; the level's writes now stand after the
        // savepoint of the level above.
        m_puntoIstruzione.pop_back();
        if (m_puntoIstruzione.back() == PuntoIstruzione::Pulito) m_puntoIstruzione.back() = PuntoIstruzione::Scritto;
        return;
    }
    if (motore() == MotoreDb::SQLite) {
        // A commit refused while other users read keeps the transaction open: the caller may
        // retry or roll back.
        eseguiTransazione(QStringLiteral("COMMIT"));
    } else {
        QSqlDatabase d = db();
        if (!d.commit()) {
            const GuastoMotore g = guastoDb();
            d.rollback();
            m_livello = 0;
            ++m_annullamenti;
            sollevaGuasto(g);
        }
    }
    m_livello = 0;
}

void PercorsoQt::annullaLivello()
{
    if (m_livello > 1) {
        const QString sp = QStringLiteral("sp%1").arg(m_livello);
        --m_livello;
        m_puntoIstruzione.pop_back();
        eseguiTransazione(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        eseguiTransazione(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        return;
    }
    m_livello = 0;
    if (motore() == MotoreDb::SQLite) {
        QSqlQuery q = nuovaQuery();
        q.exec(QStringLiteral("ROLLBACK")); // fails only when SQLite has already rolled back
    } else {
        QSqlDatabase d = db();
        if (!d.rollback())
            sollevaGuasto(guastoDb());
    }
}

QString PercorsoQt::sessioneServer()
{
    if (motore() != MotoreDb::PostgreSQL)
        return {};
    const QString sql = QStringLiteral("SELECT pid, backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()");
    try {
        QSqlQuery q = nuovaQuery();
        eseguiQuery(q, false, &sql);
        if (!q.next() || q.value(1).isNull())
            return {};
        return q.value(0).toString() + QLatin1Char(':') + digestAvvio(q.value(1));
    } catch (const AppError &) {
        return {};
    }
}

std::optional<bool> PercorsoQt::sessioneAttiva(const QString &sessione)
{
    const QStringList parti = sessione.split(QLatin1Char(':'));
    bool numero = false;
    const qlonglong pid = parti.value(0).toLongLong(&numero);
    if (motore() != MotoreDb::PostgreSQL || parti.size() != 2 || !numero || pid <= 0)
        return std::nullopt;
    const QString sql = QStringLiteral("SELECT backend_start::text FROM pg_stat_activity WHERE pid = %1").arg(pid);
    try {
        QSqlQuery q = nuovaQuery();
        eseguiQuery(q, false, &sql);
        if (!q.next())
            return false;
        // another login's session may hide its start: the process number is all there is
        return q.value(0).isNull() || digestAvvio(q.value(0)) == parti.at(1);
    } catch (const AppError &) {
        return std::nullopt;
    }
}
