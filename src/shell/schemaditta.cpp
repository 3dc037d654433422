/*
 * Holds a company database against the suite schema: each required table is looked up through its
 * DAO definition, and each required field of a table found is probed. A lookup that reports the
 * element not found becomes an entry of the lack list, and any other database error reaches the
 * caller. The list then feeds the refusal message, which shows at most ten entries and counts the
 * rest.
 */
#include "schemaditta.h"

#include "apperror.h"
#include "databasedao.h"
#include "errori.h"
#include "suiteschema.h"

#include <optional>

namespace {

// The table's definition, or nullopt when the database has no such table.
std::optional<TabellaDao> tabella(const DatabaseDao &db, const QString &nome)
{
    try {
        return db.TableDefs(nome);
    } catch (const AppError &e) {
        // Only the not-found error means the table is absent; any other error is rethrown, so a
        // failed read is never reported as a missing table.
        if (e.number() != ErrDb::ElementoNonTrovato)
            throw;
        return std::nullopt;
    }
}

bool haCampo(const TabellaDao &t, const QString &nome)
{
    try {
        // The field's definition is fetched only to see whether the lookup raises; what it returns
        // is discarded.
        t.Fields(nome);
        return true;
    } catch (const AppError &e) {
        if (e.number() != ErrDb::ElementoNonTrovato)
            throw;
        return false;
    }
}

} // namespace

SchemaDitta ConfrontaSchemaDitta(const DatabaseDao &db)
{
    SchemaDitta s;
    for (const suite::TableDef &t : suite::Schema::suite().tables()) {
        // Optional tables count neither as required nor as lacking.
        if (t.optional)
            continue;
        ++s.tabelleRichieste;
        const std::optional<TabellaDao> dao = tabella(db, t.name);
        if (!dao) {
            s.mancanze << QStringLiteral("la tabella ") + t.name;
            continue;
        }
        s.tabellePresenti << t.name;
        for (const suite::FieldDef &f : t.fields) {
            // A table found adds one lack for each required field it does not have; optional
            // fields are never probed.
            if (!f.optional && !haCampo(*dao, f.name))
                s.mancanze << QStringLiteral("il campo ") + f.name + QStringLiteral(" della tabella ") + t.name;
        }
    }
    return s;
}

QString TestoMancanzeDatabaseDitta(const QStringList &pMancanze)
{
    // A long list is cut: the first lacks say enough of what to mend.
    constexpr qsizetype kMostrate = 10;
    QString elenco = pMancanze.mid(0, kMostrate).join(QStringLiteral(", "));
    // Example: 13 lacks show the first 10 joined by commas, then " e altri 3".
    if (pMancanze.size() > kMostrate)
        elenco += QStringLiteral(" e altri ") + QString::number(pMancanze.size() - kMostrate);
    // The verb is singular for exactly one lack and plural for any other count.
    return QStringLiteral("Il database della ditta non è aggiornato: ") +
           (pMancanze.size() == 1 ? QStringLiteral("manca ") : QStringLiteral("mancano ")) + elenco +
           QStringLiteral(". L'evasione non è stata eseguita: aggiornare il database della ditta.");
}
