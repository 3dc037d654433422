#include "connessione.h"

Connessione::Connessione(QString nome, QString nomeQt, MotoreDb motore)
    : m_nome(std::move(nome)), m_nomeQt(std::move(nomeQt)), m_motore(motore)
{
    m_percorso = creaPercorso(m_nomeQt, m_motore);
    m_catalogo = std::make_unique<CatalogoDb>([p = m_percorso.get()](const QString &tabella) { return p->tabella(tabella); });
    m_traduttore = std::make_unique<TraduttoreSql>(m_motore, *m_catalogo);
    m_percorso->quandoSchemaAltrove([this] { schemaCambiatoAltrove(); });
}

Connessione::~Connessione()
{
    const bool aperta = m_percorso->livello() > 0;
    m_percorso.reset(); // its statements must be gone before the handle closes
    m_traduttore.reset();
    m_catalogo.reset();
    {
        QSqlDatabase d = db();
        if (d.isOpen()) {
            if (aperta) d.rollback();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(m_nomeQt);
}

int Connessione::esegui(const QString &sql, bool passante)
{
    if (passante) {
        QSqlQuery q = nuovaQuery();
        eseguiIstruzione(q, true, &sql);
        return q.numRowsAffected();
    }
    const auto t = m_traduttore->traduci(sql);
    if (!t->schema && t->tipo != TipoIstruzione::Altro)
        return m_percorso->esegui(*t);
    QSqlQuery q = nuovaQuery();
    eseguiIstruzione(q, true, &t->sql);
    const int righe = q.numRowsAffected();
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

void Connessione::impostaAttesaBlocchi(int ms)
{
    m_attesaMs = ms;
    m_percorso->impostaAttesaBlocchi(ms);
}
