/*
 * Routes each statement by its first word. SELECT, INSERT, UPDATE and DELETE are parsed into a
 * tree and written again by the engine's dialect. Anything else passes through as text, after a
 * check that it holds a single statement. TraduttoreSql::traduci wraps traduciJet with a cache
 * keyed by the statement text, emptied whenever the catalogue's version changes or the cache
 * reaches 1024 entries. colonneRisultato spells a translation's select items out into single
 * columns.
 */
#include "traduttoresql.h"

#include "errori.h"
#include "scrittoresql.h"

namespace {

// Skips leading spaces, then takes letters only, so "SELECT*" gives "SELECT" and "(select" gives
// an empty view, which no keyword matches.
QStringView primaParola(QStringView sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    qsizetype j = i;
    while (j < sql.size() && sql[j].isLetter()) ++j;
    return sql.mid(i, j - i);
}

bool parola(QStringView p, const char *k) { return p.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; }

// A statement that goes as written must be one statement: a ";" outside quotes ends it.
void unaSola(QStringView sql)
{
    // The closing character awaited while inside quotes or brackets; null while outside them.
    QChar virgolette;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!virgolette.isNull()) {
            if (c == virgolette) virgolette = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            virgolette = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        } else if (c == QLatin1Char(';')) {
            // Only non-blank text after the semicolon is refused, so a trailing ";" passes; "DROP
            // TABLE T; DROP TABLE U" throws at position 13, the 1-based index after the ";".
            if (!sql.mid(i + 1).trimmed().isEmpty())
                throw erroreSintassi(QStringLiteral("testo inatteso alla posizione %1").arg(i + 1));
        }
    }
}

} // namespace

std::vector<ColonnaRisultato> colonneRisultato(const Traduzione &t)
{
    std::vector<ColonnaRisultato> out;
    for (const VoceRisultato &v : t.voci) {
        if (!v.tutte) {
            out.push_back(v.colonna);
            continue;
        }
        // For "T.*" each catalogue column becomes one result column; it carries the item's
        // qualifier and source, and the table itself is its base for writes.
        for (const ColonnaCatalogo &c : v.tutte->colonne()) {
            ColonnaRisultato r;
            r.qualificatore = v.colonna.qualificatore;
            r.fonte = v.colonna.fonte;
            r.nome = c.nome;
            r.tabellaBase = v.tutte->nome();
            r.colonnaBase = c.nome;
            r.tipo = c.tipo;
            r.nonNullo = c.nonNullo;
            out.push_back(std::move(r));
        }
    }
    return out;
}

Traduzione traduciJet(QStringView sql, MotoreDb motore, Catalogo &catalogo)
{
    const QStringView p = primaParola(sql);
    if (!parola(p, "select") && !parola(p, "insert") && !parola(p, "update") && !parola(p, "delete")) {
        // Schema statements and anything else go as written.
        unaSola(sql);
        Traduzione t;
        t.sql = sql.toString();
        t.schema = parola(p, "create") || parola(p, "drop") || parola(p, "alter");
        return t;
    }
    const Albero a = analizza(sql);
    return dialetto(motore).scrivi(a, catalogo);
}

std::shared_ptr<const Traduzione> TraduttoreSql::traduci(const QString &sql)
{
    // A changed catalogue can change how names and types translate, so every cached translation is
    // dropped before the lookup.
    if (m_catalogo.versione() != m_versioneCatalogo) {
        m_cache.clear();
        m_versioneCatalogo = m_catalogo.versione();
    }
    const auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return it->second;
    auto t = std::make_shared<const Traduzione>(traduciJet(sql, m_motore, m_catalogo));
    // The cache is cleared whole rather than evicting one entry; the new translation is still
    // stored afterwards.
    if (m_cache.size() >= 1024)
        m_cache.clear();
    m_cache.emplace(sql, t);
    return t;
}
