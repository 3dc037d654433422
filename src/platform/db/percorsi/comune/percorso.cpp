#include "percorso.h"

#include "apperror.h"
#include "dialetto.h"
#include "traduttoresql.h"

Percorso::Percorso(QString nomeQt, MotoreDb motore) : m_nomeQt(std::move(nomeQt)), m_motore(motore) {}

Percorso::~Percorso()
{
    m_proprie.clear();
    m_senzaRighe.clear();
    {
        QSqlDatabase d = db();
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(m_nomeQt);
}

void Percorso::inizia()
{
    if (m_livello == 0) ++m_transazioni;
    iniziaLivello();
}

void Percorso::conferma()
{
    if (m_livello > 0) confermaLivello();
}

void Percorso::annulla()
{
    if (m_livello == 0)
        return;
    ++m_annullamenti;
    annullaLivello();
}

void Percorso::chiudi()
{
    if (m_livello == 0)
        return;
    try {
        annullaTransazione();
    } catch (const AppError &) {
        // closing drops it all the same
    }
    m_livello = 0;
}

QSqlQuery Percorso::nuovaQuery() const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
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
    if (ricorda && lettore.righe() == 0) m_senzaRighe[t.sql] = lettore.forma();
}

IstruzionePropria &Percorso::propria(const QString &sql)
{
    auto it = m_proprie.find(sql);
    if (it == m_proprie.end())
        it = m_proprie.emplace(sql, preparaPropria(sql)).first;
    return *it->second;
}

bool Percorso::verifica(IstruzionePropria &istr, const std::vector<QVariant> &valori) { return esegui(istr, valori, 1, true).riga; }

const Dialetto &Percorso::dialetto() const { return ::dialetto(m_motore); }

void Percorso::schemaCambiato()
{
    m_proprie.clear();
    m_senzaRighe.clear();
    dimenticaIstruzioni();
    ++m_generazione;
}

void Percorso::schemaCambiatoAltrove() { m_senzaRighe.clear(); }
