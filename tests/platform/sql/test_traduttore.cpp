// The translator's output for the constructs of the suite's dialect, and its errors.
#include "catalogoprova.h"
#include "erroreprova.h"
#include "errori.h"
#include "traduttoresql.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from a catalogue of four tables. Their column types and key columns shape the
// translation, such as casts, collation and keyed updates.
class Traduttore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // t builds one catalogue column from a name, a type and the flag nn, which is false unless
        // given.
        const auto t = [](const char *n, TipoCampo tipo, bool nn = false) { return ColonnaCatalogo{QString::fromLatin1(n), tipo, nn}; };
        // The trailing list gives the positions of the key columns. For OrdVenLiv, {0, 1, 2, 3, 4}
        // becomes the tuple (Anno, NumRif, RigLiv, Livello1, Livello2) in the keyed update.
        cat.aggiungi(QStringLiteral("FatTest"), {t("Anno", TipoCampo::Intero, true), t("NumRif", TipoCampo::Lungo, true),
                                                  t("Stato", TipoCampo::Testo), t("Moneta", TipoCampo::Testo),
                                                  t("DataRif", TipoCampo::Data), t("DataOraEvas", TipoCampo::DataOra)},
                     {0, 1});
        cat.aggiungi(QStringLiteral("OrdVenDett"), {t("Anno", TipoCampo::Intero, true), t("NumRif", TipoCampo::Lungo, true),
                                                     t("RigLiv", TipoCampo::Lungo, true), t("FlagStato", TipoCampo::Testo),
                                                     t("Articolo", TipoCampo::Testo), t("Qta", TipoCampo::Doppio),
                                                     t("Descrizione", TipoCampo::Testo)},
                     {0, 1, 2});
        cat.aggiungi(QStringLiteral("OrdVenLiv"), {t("Anno", TipoCampo::Intero, true), t("NumRif", TipoCampo::Lungo, true),
                                                    t("RigLiv", TipoCampo::Lungo, true), t("Livello1", TipoCampo::Testo, true),
                                                    t("Livello2", TipoCampo::Testo, true), t("FlagStato", TipoCampo::Testo),
                                                    t("Qta", TipoCampo::Doppio)},
                     {0, 1, 2, 3, 4});
        cat.aggiungi(QStringLiteral("Articoli"), {t("Articolo", TipoCampo::Testo, true), t("Descrizione", TipoCampo::Testo)}, {0});
    }
    // sq and pg translate the same Jet text for SQLite and PostgreSQL and keep only the SQL. A
    // translation error escapes as an exception for numeroErrore to catch.
    QString sq(const char *sql) { return traduciJet(QString::fromUtf8(sql), MotoreDb::SQLite, cat).sql; }
    QString pg(const char *sql) { return traduciJet(QString::fromUtf8(sql), MotoreDb::PostgreSQL, cat).sql; }
    CatalogoProva cat;
};

TEST_F(Traduttore, JetFormsBecomeTheEnginesOwn)
{
    // Each case holds one Jet statement and the exact text expected from each engine.
    struct Caso { const char *jet, *sqlite, *postgres; };
    // '&' becomes jet_cat on SQLite. On PostgreSQL it becomes concat, wrapped in a CASE that is
    // NULL only when every text column is NULL, and left bare when a literal takes part.
    // #03/05/2024# is read month first. A DataOra column gets a midnight time and TIMESTAMP. Like
    // becomes an anchored case-insensitive regex on PostgreSQL. Text comparisons gain NOCASE or
    // citext, and sorting on a text column adds NULLS FIRST only on PostgreSQL.
    const Caso casi[] = {
        {"Select top 1 NumRif from FatTest where anno = 2024 order by NumRif DESC",
         "SELECT NumRif FROM FatTest WHERE anno = 2024 ORDER BY NumRif DESC LIMIT 1",
         "SELECT NumRif FROM FatTest WHERE anno = 2024 ORDER BY NumRif DESC LIMIT 1"},
        {"Delete * from FatTest  WHERE FatTest.Anno=2024", "DELETE FROM FatTest WHERE FatTest.Anno = 2024",
         "DELETE FROM FatTest WHERE FatTest.Anno = 2024"},
        {"update OrdVenLiv Set OrdVenLiv.FlagStato = '0' WHERE OrdVenLiv.Anno=1",
         "UPDATE OrdVenLiv SET FlagStato = '0' WHERE OrdVenLiv.Anno = 1",
         "UPDATE OrdVenLiv SET FlagStato = '0' WHERE OrdVenLiv.Anno = 1"},
        {"Select Stato & Moneta & 'x' as C from FatTest", "SELECT jet_cat('TTT', Stato, Moneta, 'x') AS C FROM FatTest",
         "SELECT concat(Stato, Moneta, 'x') AS C FROM FatTest"},
        {"Select Stato & Moneta as C from FatTest", "SELECT jet_cat('TT', Stato, Moneta) AS C FROM FatTest",
         "SELECT CASE WHEN Stato IS NULL AND Moneta IS NULL THEN NULL ELSE concat(Stato, Moneta) END AS C FROM FatTest"},
        {"select * from FatTest where isnull(Stato) and not (Moneta is null)",
         "SELECT * FROM FatTest WHERE Stato IS NULL AND NOT (Moneta IS NULL)",
         "SELECT * FROM FatTest WHERE Stato IS NULL AND NOT (Moneta IS NULL)"},
        {"select IIf(Qta Is Null,0,Qta) AS Q, LEN(Articolo) AS L, ucase(Descrizione) AS U from OrdVenDett",
         "SELECT CASE WHEN Qta IS NULL THEN 0 ELSE Qta END AS Q, length(Articolo) AS L, jet_fn(12, 'TT', Descrizione) AS U FROM "
         "OrdVenDett",
         "SELECT CASE WHEN Qta IS NULL THEN CAST(0 AS double precision) ELSE Qta END AS Q, length(Articolo) AS L, "
         "upper(Descrizione) AS U FROM OrdVenDett"},
        {"select * from FatTest where DataRif <= #03/05/2024# and DataOraEvas >= #2024-03-05#",
         "SELECT * FROM FatTest WHERE DataRif <= '2024-03-05' AND DataOraEvas >= '2024-03-05 00:00:00'",
         "SELECT * FROM FatTest WHERE DataRif <= DATE '2024-03-05' AND DataOraEvas >= TIMESTAMP '2024-03-05 00:00:00'"},
        {"select * from FatTest where Moneta Like 'a%_[*]?*'", "SELECT * FROM FatTest WHERE jet_like(Moneta, 'a%_[*]?*')",
         "SELECT * FROM FatTest WHERE Moneta ~* '^a\\%_[*]..*$'"},
        {"select * from FatTest where 'a' = 'A' and ucase(Stato)<>'S'",
         "SELECT * FROM FatTest WHERE 'a' COLLATE NOCASE = 'A' AND jet_fn(12, 'TT', Stato) COLLATE NOCASE <> 'S'",
         "SELECT * FROM FatTest WHERE CAST('a' AS citext) = 'A' AND CAST(upper(Stato) AS citext) <> 'S'"},
        {"select * from FatTest where false", "SELECT * FROM FatTest WHERE 0", "SELECT * FROM FatTest WHERE FALSE"},
        {"select Stato from FatTest order by Moneta", "SELECT Stato FROM FatTest ORDER BY Moneta",
         "SELECT Stato FROM FatTest ORDER BY Moneta NULLS FIRST"},
    };
    // Every case is checked on both engines, and the Jet text is printed with any failure.
    for (const Caso &c : casi) {
        EXPECT_EQ(sq(c.jet).toStdString(), c.sqlite) << c.jet;
        EXPECT_EQ(pg(c.jet).toStdString(), c.postgres) << c.jet;
    }
}

TEST_F(Traduttore, UpdateOverAJoinTreeBecomesAKeyedUpdateOfTheTarget)
{
    // The target table is OrdVenLiv, reached through two left joins, and the SET names only its
    // own column.
    const QString t = sq("Update ( (OrdVenDett left join OrdVenLiv on OrdVenDett.Anno = OrdVenLiv.Anno and OrdVenDett.NumRif = "
                         "OrdVenLiv.NumRif and OrdVenDett.RigLiv = OrdVenLiv.RigLiv) left join Articoli on OrdVenDett.Articolo = "
                         "Articoli.Articolo) Set OrdVenLiv.FlagStato = '4' Where OrdVenDett.Anno = 2024 AND OrdVenDett.NumRif = 7 "
                         "AND LEN(OrdVenLiv.Livello1)>0");
    // The whole WHERE goes into the subquery over the original joins, which selects the target's
    // key tuple. The condition on OrdVenLiv alone is also repeated outside it.
    EXPECT_EQ(t.toStdString(), std::string(
                     "UPDATE OrdVenLiv SET FlagStato = '4' WHERE length(OrdVenLiv.Livello1) > 0 AND (Anno, NumRif, RigLiv, "
                     "Livello1, Livello2) IN (SELECT OrdVenLiv.Anno, OrdVenLiv.NumRif, OrdVenLiv.RigLiv, OrdVenLiv.Livello1, "
                     "OrdVenLiv.Livello2 FROM OrdVenDett LEFT JOIN OrdVenLiv ON OrdVenDett.Anno = OrdVenLiv.Anno AND "
                     "OrdVenDett.NumRif = OrdVenLiv.NumRif AND OrdVenDett.RigLiv = OrdVenLiv.RigLiv LEFT JOIN Articoli ON "
                     "OrdVenDett.Articolo = Articoli.Articolo WHERE OrdVenDett.Anno = 2024 AND OrdVenDett.NumRif = 7 AND "
                     "length(OrdVenLiv.Livello1) > 0)"));
    // Values from another table of the join cannot be carried by the rewrite: refused, not guessed.
    EXPECT_EQ(numeroErrore([&] {
                  // The new value comes from Articoli, which the keyed rewrite could not carry, so
                  // the statement raises a syntax error.
                  sq("Update OrdVenDett left join Articoli on OrdVenDett.Articolo = Articoli.Articolo "
                     "Set OrdVenDett.Descrizione = Articoli.Descrizione");
              }),
              ErrDb::Sintassi);
}

TEST_F(Traduttore, ResultFieldsAreNamedByTableAndField)
{
    // The selection mixes two star selections, a computed column and a renamed plain column.
    const Traduzione t = traduciJet(QStringLiteral("Select OrdVenDett.*, Articoli.*, OrdVenDett.Qta * 2 AS Doppia, "
                                                   "OrdVenLiv.Qta AS QtaLiv from (OrdVenDett left join OrdVenLiv on "
                                                   "OrdVenDett.Anno = OrdVenLiv.Anno) left join Articoli on "
                                                   "OrdVenDett.Articolo = Articoli.Articolo"),
                                    MotoreDb::SQLite, cat);
    ASSERT_TRUE(t.colonneNote);
    const std::vector<ColonnaRisultato> c = colonneRisultato(t);
    // There are 7 columns of OrdVenDett, then 2 of Articoli, then Doppia and QtaLiv, making 11.
    // Index 6 is OrdVenDett's Descrizione and index 8 is Articoli's.
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[6].qualificatore, QStringLiteral("OrdVenDett"));
    EXPECT_EQ(c[6].nome, QStringLiteral("Descrizione"));
    EXPECT_EQ(c[8].qualificatore, QStringLiteral("Articoli"));
    EXPECT_EQ(c[8].nome, QStringLiteral("Descrizione"));
    EXPECT_EQ(c[9].nome, QStringLiteral("Doppia"));
    // A computed value has no base table, while a renamed plain column keeps OrdVenLiv as its
    // base.
    EXPECT_TRUE(c[9].tabellaBase.isEmpty());
    EXPECT_EQ(c[10].nome, QStringLiteral("QtaLiv"));
    EXPECT_EQ(c[10].tabellaBase, QStringLiteral("OrdVenLiv"));
}

TEST_F(Traduttore, SchemaStatementsPassAndBadStatementsRaise3075)
{
    // Schema statements pass through unchanged and are flagged as schema, even when they use
    // engine-only syntax such as ::text.
    const Traduzione c = traduciJet(u"CREATE TABLE X (a citext, b numeric(19,4)::text)", MotoreDb::PostgreSQL, cat);
    EXPECT_TRUE(c.schema);
    EXPECT_EQ(c.sql, QStringLiteral("CREATE TABLE X (a citext, b numeric(19,4)::text)"));
    // The bad inputs are an unclosed string, a missing column list, an empty WHERE, a date with
    // day and month both out of range, and two statements in one.
    for (const char *s : {"select * from FatTest where Stato = 'x", "select from", "select * from FatTest where",
                          "select * from FatTest where DataRif = #32/13/2024#", "CREATE TABLE X (a int); DROP TABLE Y"})
        EXPECT_EQ(numeroErrore([&] { sq(s); }), ErrDb::Sintassi) << s;
}

} // namespace
