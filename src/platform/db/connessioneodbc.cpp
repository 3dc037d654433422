#include "connessione.h"

#include "esecuzione.h"
#include "letterali.h"

namespace {

// A statement of more values than this is one of a kind: not worth a name on the server.
constexpr size_t kMaxValori = 1000;
// The texts of a program are few; a bound keeps one that builds texts without end in check.
constexpr size_t kMaxPreparate = 512;

// The value as a literal of EXECUTE, which the server turns into the type the statement gave
// its place: a text quoted (its type taken from where it stands, as the literal's was), a number
// as written.
QString letterale(const ValoreLegato &v)
{
    if (v.testo) return letteraleTesto(v.stringa);
    if (v.decimale) return v.stringa;
    return QString::number(v.numero);
}

// The type the server gave the literal in the text: a quoted one none of its own, a decimal
// numeric, a whole number by its magnitude.
QLatin1String tipo(const ValoreLegato &v)
{
    if (v.testo) return QLatin1String("unknown");
    if (v.decimale) return QLatin1String("numeric");
    return QLatin1String(v.numero > INT32_MIN && v.numero <= INT32_MAX ? "integer" : "bigint");
}

} // namespace

void Connessione::eseguiOdbc(QSqlQuery &q, const QString &sql, bool argomenti, bool scrive)
{
    const QString testo = testoOdbc(sql, argomenti, nullptr);
    eseguiIstruzione(q, scrive, &testo);
}

QString Connessione::testoOdbc(const QString &sql, bool argomenti, PreparataOdbc **preparata)
{
    if (preparata) *preparata = nullptr;
    if (!m_prepariOdbc) return sql;
    const TestoLegato t = legaLetterali(sql, argomenti, true);
    // PREPARE takes one statement; a ";" left in the text would run what follows it at once.
    if (t.valori.size() > kMaxValori || t.sql.contains(QLatin1Char(';'))) return sql;
    QString tipi;
    for (const ValoreLegato &v : t.valori) {
        if (!tipi.isEmpty()) tipi += QLatin1String(", ");
        tipi += tipo(v);
    }
    // A statement prepared with other types of values is another statement.
    const QString chiave = tipi + QLatin1Char('\n') + t.sql;
    auto it = m_odbc.find(chiave);
    if (it == m_odbc.end()) {
        // A text whose literals are not all bound (a list of keys, a time) may not come again: it
        // is named on the server when it comes a second time.
        if (!m_visteOdbc.contains(chiave)) {
            if (m_visteOdbc.size() >= kMaxPreparate) m_visteOdbc.clear();
            m_visteOdbc.insert(chiave);
            return sql;
        }
        m_visteOdbc.erase(chiave);
        if (m_odbc.size() >= kMaxPreparate) dimenticaOdbc();
        it = m_odbc.emplace(chiave, PreparataOdbc{}).first;
    }
    PreparataOdbc &p = it->second;
    if (p.testuale) return sql;
    if (p.nome.isEmpty()) {
        const QString nome = QStringLiteral("evasord_o%1").arg(++m_contatoreOdbc);
        const QString prepara = QLatin1String("PREPARE ") + nome +
                                (tipi.isEmpty() ? QString() : QLatin1Char('(') + tipi + QLatin1Char(')')) +
                                QLatin1String(" AS ") + numeraSegnaposto(t.sql, static_cast<int>(t.valori.size()));
        try {
            // A failure inside a transaction is undone by the driver's statement savepoint alone;
            // a prepared statement outlives the transaction it was made in.
            QSqlQuery qp = nuovaQuery();
            eseguiIstruzione(qp, false, &prepara);
            p.nome = nome;
        } catch (const AppError &) {
            // A literal whose type the server reads from the literal itself (a text standing alone
            // in a select list, a function's argument), or a statement that fails anyway: it goes
            // as written, which reports its own failure.
            p.testuale = true;
            return sql;
        }
    }
    if (preparata) *preparata = &p;
    QString esegui = QLatin1String("EXECUTE ") + p.nome;
    if (!t.valori.empty()) {
        esegui += QLatin1Char('(');
        for (size_t k = 0; k < t.valori.size(); ++k) {
            if (k > 0) esegui += QLatin1String(", ");
            esegui += letterale(t.valori[k]);
        }
        esegui += QLatin1Char(')');
    }
    return esegui;
}

void Connessione::dimenticaOdbc()
{
    // Only the library's own: the driver names the statements it prepares for itself too.
    QString testo;
    for (const auto &[t, p] : m_odbc)
        if (!p.nome.isEmpty()) testo += (testo.isEmpty() ? QString() : QStringLiteral("; ")) + QLatin1String("DEALLOCATE ") + p.nome;
    m_odbc.clear();
    m_visteOdbc.clear();
    if (testo.isEmpty()) return;
    try {
        eseguiControllo(testo);
    } catch (const AppError &) {
        // a statement left on the server only takes its memory
    }
}

void Connessione::dimenticaOdbc(PreparataOdbc &p)
{
    const QString nome = p.nome;
    p.nome.clear();
    p.colonne.clear();
    p.forma.reset();
    schemaCambiatoAltrove();
    if (nome.isEmpty()) return;
    try {
        eseguiControllo(QLatin1String("DEALLOCATE ") + nome);
    } catch (const AppError &) {
        // a statement left on the server only takes its memory
    }
}
