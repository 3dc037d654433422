/*
 * Builds the benchmarks' databases, one per engine, and keeps them in two file-level optionals.
 * prepara fills a Banco: it makes a scratch database and opens a raw Qt connection under a name of
 * its own. Through that connection it creates the suite's schema and the two read tables, whose
 * rows the engine generates itself. banco hands the prepared Banco to a benchmark, or null;
 * eseguiGrezzo and tipoSchema serve the raw side. preparaBanchi must run before any benchmark and
 * chiudiBanchi after all of them. Coppia's destructor turns the times it gathered into counters.
 */
#include "banco.h"

#include "connessioniqt.h"
#include "suiteschema.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace {

// Both stay empty until preparaBanchi runs; the PostgreSQL one also stays empty when
// EVASORD_PG_HOST is empty or unset, and banco then returns null for it.
std::optional<Banco> gSqlite, gPostgres;

void creaTabelleLettura(const Banco &b)
{
    const bool sq = b.sqlite();
    // Both text types compare case-insensitively: NOCASE on SQLite, citext on PostgreSQL.
    const QString t = sq ? QStringLiteral("VARCHAR(40) COLLATE NOCASE") : QStringLiteral("citext");
    // SQLite keeps an amount as its ten-thousandths (see the schema).
    const QString cur = sq ? QStringLiteral("CURRENCY_E4") : QStringLiteral("numeric(19,4)");
    const QString dbl = sq ? QStringLiteral("DOUBLE") : QStringLiteral("double precision");
    // The arg call fills %1 with the text type, %2 with the double type and %3 with the currency
    // type, in that order; the key is (Anno, NumRif).
    eseguiGrezzo(b, QStringLiteral("CREATE TABLE Testate (Anno SMALLINT, NumRif INTEGER, Cliente %1, Descrizione %1, Moneta %1, "
                                   "DataRif DATE, Cambio %2, Totale %3, Stato %1, PRIMARY KEY (Anno, NumRif))")
                        .arg(t, dbl, cur));
    eseguiGrezzo(b, QStringLiteral("CREATE TABLE Righe (Anno SMALLINT, NumRif INTEGER, RigLiv INTEGER, Articolo %1, Descrizione %1, "
                                   "UM %1, Qta %2, QtaEvasa %2, Prezzo %3, Importo %3, DataCons DATE, Iva %1, FlagStato %1, "
                                   "PRIMARY KEY (Anno, NumRif, RigLiv))")
                        .arg(t, dbl, cur));
}

// Headers and lines, ten lines a header, made by the engine itself.
void riempiTabelleLettura(const Banco &b, int righe)
{
    // Each header has ten lines, so 100,000 lines give 10,000 headers, NumRif 1 to 10,000; a
    // line's NumRif, 1 + i / 10, then always has its header.
    const int testate = righe / 10;
    if (b.sqlite()) {
        // The recursive series yields 0 up to %1 inclusive, so %1 is the row count minus one.
        const QString serie = QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) ");
        // Totale is written in ten-thousandths, so 10002500 + i * 10000 is the same amount as
        // 1000.25 + i in the PostgreSQL branch; for i = 3 that is 10032500.
        eseguiGrezzo(b, serie.arg(testate - 1) +
                            QStringLiteral("INSERT INTO Testate SELECT 2024, i + 1, 'C' || (i % 97), 'Ordine numero ' || i, 'EUR', "
                                           "date('2024-03-01', '+' || (i % 28) || ' days'), 1.0, 10002500 + i * 10000, 'A' FROM s"));
        // Line i belongs to header 1 + i / 10 with RigLiv 1 + i % 10; Articolo takes the last five
        // characters of '0000' plus i % 500, so i = 123 gives ART00123. Prezzo 125000 is 12.5.
        eseguiGrezzo(b, serie.arg(righe - 1) +
                            QStringLiteral("INSERT INTO Righe SELECT 2024, 1 + i / 10, 1 + i % 10, 'ART' || substr('0000' || (i % 500), -5), "
                                           "'Articolo di prova ' || i, 'PZ', 1 + i % 7, 0, 125000, 125000 * (1 + i % 7), '2024-04-10', "
                                           "'22', '0' FROM s"));
        // Returns early, so ANALYZE runs only on PostgreSQL.
        return;
    }
    eseguiGrezzo(b, QStringLiteral("INSERT INTO Testate SELECT 2024, i + 1, 'C' || (i % 97), 'Ordine numero ' || i, 'EUR', "
                                   "DATE '2024-03-01' + (i % 28), 1.0, 1000.25 + i, 'A' FROM generate_series(0, %1) i")
                        .arg(testate - 1));
    eseguiGrezzo(b, QStringLiteral("INSERT INTO Righe SELECT 2024, 1 + i / 10, 1 + i % 10, 'ART' || lpad((i % 500)::text, 5, '0'), "
                                   "'Articolo di prova ' || i, 'PZ', 1 + i % 7, 0, 12.5, 12.5 * (1 + i % 7), DATE '2024-04-10', "
                                   "'22', '0' FROM generate_series(0, %1) i")
                        .arg(righe - 1));
    // Refreshes the planner's statistics after the bulk load, before any read is timed.
    eseguiGrezzo(b, QStringLiteral("ANALYZE"));
}

void prepara(std::optional<Banco> &b, MotoreDb e, int righeLettura)
{
    // emplace replaces any Banco already held in the optional.
    b.emplace();
    b->motore = e;
    b->db = ScratchDb::create(e);
    b->connetti = b->db->companyName();
    // Each engine needs its own connection name so that both raw connections can stay open
    // together.
    b->nomeGrezza = e == MotoreDb::SQLite ? QStringLiteral("banco_sqlite") : QStringLiteral("banco_pg");
    QSqlDatabase db = b->grezza();
    suite::Schema::suite().create(db, e);
    creaTabelleLettura(*b);
    riempiTabelleLettura(*b, righeLettura);
}

} // namespace

// Finds the named connection without opening it; only when none is registered does it open one and
// set it up. Later calls reuse that connection, so prepara must have set db first.
QSqlDatabase Banco::grezza() const
{
    QSqlDatabase c = QSqlDatabase::database(nomeGrezza, false);
    if (!c.isValid()) {
        c = db->open(nomeGrezza);
        // With HighPrecision, Qt returns numeric columns without converting them to double, so no
        // digits are lost.
        c.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ConnessioniQt::prepara(c);
    }
    return c;
}

const Banco *banco(int64_t motore)
{
    // 0 selects SQLite; any other value selects PostgreSQL.
    const std::optional<Banco> &b = motore == 0 ? gSqlite : gPostgres;
    return b ? &*b : nullptr;
}

void eseguiGrezzo(const Banco &b, const QString &sql)
{
    QSqlQuery q(b.grezza());
    if (!q.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

TipoCampo tipoSchema(const QString &tabella, const QString &campo)
{
    // A field missing from the table stops the program.
    const suite::FieldDef *f = suite::Schema::suite().tableOrThrow(tabella).field(campo);
    if (!f) qFatal("%s.%s non esiste", qPrintable(tabella), qPrintable(campo));
    switch (f->type) {
    case suite::FieldType::Text: return TipoCampo::Testo;
    case suite::FieldType::Memo: return TipoCampo::Memo;
    // Boolean fields map to Intero, the same as Integer.
    case suite::FieldType::Integer: case suite::FieldType::Boolean: return TipoCampo::Intero;
    case suite::FieldType::Long: return TipoCampo::Lungo;
    case suite::FieldType::Double: return TipoCampo::Doppio;
    case suite::FieldType::Currency: return TipoCampo::Valuta;
    case suite::FieldType::Date: return TipoCampo::Data;
    case suite::FieldType::DateTime: return TipoCampo::DataOra;
    }
    return TipoCampo::Sconosciuto;
}

void preparaBanchi(int righeLettura)
{
    prepara(gSqlite, MotoreDb::SQLite, righeLettura);
    if (!qEnvironmentVariableIsEmpty("EVASORD_PG_HOST")) prepara(gPostgres, MotoreDb::PostgreSQL, righeLettura);
}

void chiudiBanchi()
{
    for (std::optional<Banco> *b : {&gSqlite, &gPostgres}) {
        if (!*b) continue;
        // The name is copied first because reset destroys the Banco. The temporary QSqlDatabase on
        // the next line ends with its statement, so no handle is left open when removeDatabase
        // runs.
        const QString nome = (*b)->nomeGrezza;
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
        b->reset();
    }
}

// kAvgIterations divides each sum by the number of iterations. With 100 iterations, 2 s raw and 3
// s library give grezza_ms 20, libreria_ms 30 and rapporto 1.5; rapporto is 0 when no raw time was
// recorded.
Coppia::~Coppia()
{
    using benchmark::Counter;
    m_st.counters["grezza_ms"] = Counter(m_grezza * 1000.0, Counter::kAvgIterations);
    m_st.counters["libreria_ms"] = Counter(m_libreria * 1000.0, Counter::kAvgIterations);
    m_st.counters["rapporto"] = m_grezza > 0 ? m_libreria / m_grezza : 0.0;
}
