/*
 * Joins a route to a catalogue that reads tables through it and a translator built on that
 * catalogue; esegui picks between the route's own execution and a plain query. Any schema change,
 * made here or reported by the route, empties both caches.
 */
#include "connessione.h"

#include "errori.h"
#include "percorso.h"

Connessione::Connessione(QString nome, std::unique_ptr<Percorso> percorso)
    : m_nome(std::move(nome)), m_motore(percorso->motore()), m_percorso(std::move(percorso))
{
    m_catalogo = std::make_unique<CatalogoDb>([p = m_percorso.get()](const QString &tabella) { return p->tabella(tabella); });
    m_traduttore = std::make_unique<TraduttoreSql>(m_motore, *m_catalogo);
    // The route calls back into this object when another program changes the schema; the lambda
    // captures this.
    m_percorso->quandoSchemaAltrove([this] { schemaCambiatoAltrove(); });
}

Connessione::~Connessione()
{
    m_percorso->chiudi();
    m_percorso.reset(); // closes the connection
    m_traduttore.reset();
    m_catalogo.reset();
}

QSqlDatabase Connessione::db() const { return m_percorso->db(); }

QSqlQuery Connessione::nuovaQuery() const { return m_percorso->nuovaQuery(); }

void Connessione::eseguiIstruzione(QSqlQuery &q, bool scrive, const QString *sql)
{
    try {
        m_percorso->eseguiQuery(q, scrive, sql);
    } catch (const AppError &e) {
        // A failed write keeps the route's error unchanged; a failed read is raised again as
        // inLettura maps it.
        if (scrive) throw;
        throw inLettura(e);
    }
}

void Connessione::inizia() { m_percorso->inizia(); }

void Connessione::conferma() { m_percorso->conferma(); }

void Connessione::annulla() { m_percorso->annulla(); }

int Connessione::livello() const { return m_percorso->livello(); }

uint64_t Connessione::annullamenti() const { return m_percorso->annullamenti(); }

uint64_t Connessione::transazioni() const { return m_percorso->transazioni(); }

void Connessione::impostaAttesaBlocchi(int ms) { m_percorso->impostaAttesaBlocchi(ms); }

bool Connessione::schemaCambiatoDaAltri() { return m_percorso->schemaCambiatoDaAltri(); }

uint64_t Connessione::generazione() const { return m_percorso->generazione(); }

int Connessione::esegui(const QString &sql, bool passante)
{
    if (passante) {
        QSqlQuery q = nuovaQuery();
        eseguiIstruzione(q, true, &sql);
        return q.numRowsAffected();
    }
    const auto t = m_traduttore->traduci(sql);
    // Translated data statements that touch no schema go to the route's own execution and return
    // its count; schema statements and those of kind Altro run as a plain query.
    if (!t->schema && t->tipo != TipoIstruzione::Altro)
        return m_percorso->esegui(*t);
    QSqlQuery q = nuovaQuery();
    eseguiIstruzione(q, true, &t->sql);
    const int righe = q.numRowsAffected();
    // The cached tables and translations are dropped after a schema statement, so the next use
    // reads them again.
    if (t->schema)
        schemaCambiato();
    return righe;
}

void Connessione::schemaCambiato()
{
    m_percorso->schemaCambiato();
    m_catalogo->svuota();
    m_traduttore->svuota();
}

void Connessione::schemaCambiatoAltrove()
{
    m_percorso->schemaCambiatoAltrove();
    m_catalogo->svuota();
    m_traduttore->svuota();
}
