/*
 * Implements the bookkeeping shared by every route. It counts transaction levels and calls the
 * subclass's level commands only when they apply. It caches its own prepared statements by text,
 * and the result shapes of sets known to have no rows. It compares written and read values.
 * Subclasses supply the engine's commands through the protected virtuals, and a change of schema
 * clears both caches together.
 */
#include "percorso.h"

#include "apperror.h"
#include "currency.h"
#include "dialetto.h"
#include "errori.h"
#include "esecuzione.h"
#include "traduttoresql.h"

Percorso::Percorso(QString nomeQt, MotoreDb motore) : m_nomeQt(std::move(nomeQt)), m_motore(motore) {}

Percorso::~Percorso()
{
    // The kept statements go first, as they may hold queries on the connection that is closed and
    // removed next.
    m_proprie.clear();
    m_senzaRighe.clear();
    {
        // The handle lives in its own scope, so that it is released before removeDatabase runs.
        QSqlDatabase d = db();
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(m_nomeQt);
}

void Percorso::inizia()
{
    // Only the outermost begin counts a new transaction; inner levels are savepoints.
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
    // Only a rollback of an open level is counted; the count feeds segnoLettura.
    ++m_annullamenti;
    annullaLivello();
}

void Percorso::chiudi()
{
    if (m_livello == 0)
        return;
    // A failed rollback on close is swallowed, and the level is still reset to 0.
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
    // Forward-only and high precision mean rows are read once, in order, with decimals kept as
    // text.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

void Percorso::leggi(const Traduzione &t, LettoreRighe &lettore)
{
    // A shape is stored only for a statement that was translated as rowless and read zero rows.
    // After that, the same text is answered from the cache with n = -1 and never reaches the
    // server.
    const bool ricorda = t.senzaRighe && ricordaSenzaRighe();
    if (ricorda) {
        const auto it = m_senzaRighe.find(t.sql);
        if (it != m_senzaRighe.end() && it->second) {
            lettore.colonne(-1, it->second, {}, {});
            return;
        }
    }
    try {
        leggiRighe(t, lettore);
    } catch (const AppError &e) {
        throw inLettura(e);
    }
    // The shape is cached only after a successful read that gave no rows; a set that returned rows
    // is never cached.
    if (ricorda && lettore.righe() == 0) m_senzaRighe[t.sql] = lettore.forma();
}

IstruzionePropria &Percorso::propria(const QString &sql)
{
    auto it = m_proprie.find(sql);
    // The first request for a text prepares it; later requests with the same text return the same
    // object until schemaCambiato clears the cache.
    if (it == m_proprie.end())
        it = m_proprie.emplace(sql, preparaPropria(sql)).first;
    return *it->second;
}

EsitoProprio Percorso::leggiPropria(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne)
{
    try {
        return esegui(istr, valori, colonne, false);
    } catch (const AppError &e) {
        throw inLettura(e);
    }
}

// The check runs as a write, so the row is held as a write would hold it, and only whether a row
// came back is kept.
bool Percorso::verifica(IstruzionePropria &istr, const std::vector<QVariant> &valori) { return esegui(istr, valori, 1, true).riga; }

const Dialetto &Percorso::dialetto() const { return ::dialetto(m_motore); }

void Percorso::schemaCambiato()
{
    m_proprie.clear();
    m_senzaRighe.clear();
    dimenticaIstruzioni();
    // The generation rises so that holders of an IstruzionePropria can tell their references are
    // stale.
    ++m_generazione;
}

void Percorso::schemaCambiatoAltrove() { m_senzaRighe.clear(); }

uint64_t Percorso::segnoLettura() const
{
    const int64_t cambiate = righeCambiate();
    // Outside a transaction, or where the route cannot count changed rows, the result is 0,
    // meaning nothing can be told.
    if (m_livello == 0 || cambiate < 0)
        return 0;
    // Each count only grows: their sum stays the same only while none of them moves.
    return 1 + m_transazioni + m_annullamenti + static_cast<uint64_t>(cambiate);
}

bool Percorso::stessoValore(const QVariant &scritto, const QVariant &letto, TipoCampo tipo) const
{
    const bool a = valoreLegatoNullo(scritto), b = valoreLegatoNullo(letto);
    // Two nulls match, including typed nulls; a null never matches a value.
    if (a || b) return a == b;
    const auto intero = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UInt:
        case QMetaType::UShort: return true;
        default: return false;
        }
    };
    // Integers compare across widths, so Int 5 and LongLong 5 match.
    if (intero(scritto) && intero(letto)) return scritto.toLongLong() == letto.toLongLong();
    if (scritto.typeId() != letto.typeId()) return false;
    switch (scritto.typeId()) {
    case QMetaType::QString:
        if (tipo == TipoCampo::Valuta) {
            const auto x = Currency::parse(scritto.toString()), y = Currency::parse(letto.toString());
            // Currency texts compare by the units they parse to; a text that does not parse never
            // matches.
            return x && y && x->units() == y->units();
        }
        return scritto.toString() == letto.toString();
    case QMetaType::Double: return scritto.toDouble() == letto.toDouble();
    case QMetaType::QDate: return scritto.toDate() == letto.toDate();
    case QMetaType::Bool: return scritto.toBool() == letto.toBool();
    // Every other type, including date-times, is never taken as equal.
    default: return false;
    }
}
