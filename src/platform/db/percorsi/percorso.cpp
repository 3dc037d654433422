/*
 * Holds what every database route shares: the depth of nested transactions with their counts,
 * prepared statements cached by their text, and the remembered shape of reads that gave no rows.
 * The public calls check the level or a cache, then hand the work to the route's own virtual
 * steps. creaPercorso picks the route from the engine and the handle Qt's driver exposes.
 */
#include "percorso.h"

#include "dialetto.h"
#include "esecuzione.h"
#include "percorsolibpq.h"
#include "percorsoodbc.h"
#include "percorsoqt.h"
#include "percorsosqlite.h"
#include "traduttoresql.h"

#include <QSqlDriver>

Percorso::Percorso(QString nomeQt, MotoreDb motore) : m_nomeQt(std::move(nomeQt)), m_motore(motore) {}

Percorso::~Percorso() = default;

void Percorso::inizia()
{
    // Only the outermost start counts as a transaction; the inner ones are nested levels.
    if (m_livello == 0) ++m_transazioni;
    iniziaLivello();
}

void Percorso::conferma()
{
    if (m_livello > 0) confermaLivello();
}

void Percorso::annulla()
{
    // With no transaction open there is nothing to undo, and nothing is counted.
    if (m_livello == 0)
        return;
    ++m_annullamenti;
    annullaLivello();
}

QSqlQuery Percorso::nuovaQuery() const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    // High precision keeps numeric values as exact text rather than turning them into doubles.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

void Percorso::leggi(const Traduzione &t, LettoreRighe &lettore)
{
    const bool ricorda = t.senzaRighe && ricordaSenzaRighe();
    if (ricorda) {
        const auto it = m_senzaRighe.find(t.sql);
        if (it != m_senzaRighe.end() && it->second) {
            lettore.colonne(-1, it->second, {}, {});
            return;
        }
    }
    leggiRighe(t, lettore);
    // A text that gave no rows keeps its shape, so its next read hands that shape back with -1
    // columns and never reaches the server.
    if (ricorda && lettore.righe() == 0) m_senzaRighe[t.sql] = lettore.forma();
}

IstruzionePropria &Percorso::propria(const QString &sql)
{
    auto it = m_proprie.find(sql);
    if (it == m_proprie.end()) {
        auto istr = std::make_unique<IstruzionePropria>();
        istr->sql = sql;
        preparaPropria(*istr);
        it = m_proprie.emplace(sql, std::move(istr)).first;
    }
    return *it->second;
}

const Dialetto &Percorso::dialetto() const { return ::dialetto(m_motore); }

void Percorso::schemaCambiato()
{
    m_proprie.clear();
    m_senzaRighe.clear();
    dimenticaIstruzioni();
    ++m_generazione;
}

// A change made by another program leaves the prepared statements in place; only the remembered
// empty results are dropped.
void Percorso::schemaCambiatoAltrove() { m_senzaRighe.clear(); }

std::unique_ptr<Percorso> creaPercorso(const QString &nomeQt, MotoreDb motore)
{
    const QSqlDatabase d = QSqlDatabase::database(nomeQt, false);
    const QVariant h = d.driver()->handle();
    if (motore == MotoreDb::SQLite) {
        if (sqlite3 *s = handleSqlite(d)) return std::make_unique<PercorsoSqlite>(nomeQt, s);
        return std::make_unique<PercorsoQt>(nomeQt, motore, false);
    }
    if (d.driverName() != QLatin1String("QPSQL")) {
        // Qt's ODBC driver gives its connection handle, on which the record sets read.
        void *c = h.isValid() && h.metaType().sizeOf() == sizeof(void *) ? *static_cast<void *const *>(h.constData()) : nullptr;
        return std::make_unique<PercorsoOdbc>(nomeQt, c);
    }
    // Qt's own client gives libpq's connection, which the library's statements share with it.
    if (h.isValid() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0))
        if (pg_conn *c = *static_cast<pg_conn *const *>(h.constData())) return std::make_unique<PercorsoLibpq>(nomeQt, c);
    // Qt's own client without libpq's handle, so the route runs with statement savepoints on.
    return std::make_unique<PercorsoQt>(nomeQt, motore, true);
}
