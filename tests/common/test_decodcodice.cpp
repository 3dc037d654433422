// The silent decode of codes on the company fixture, the inactive-article rule and the split of
// account codes.
#include "aiutodiprova.h"
#include "companyfixture.h"
#include "contestodiprova.h"
#include "decodcodice.h"
#include "dividiconto.h"
#include "listacampi.h"
#include "rowwriter.h"
#include "scratchdb.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>

namespace {

// Each test runs once per engine in kBothEngines. SetUp builds a company with 1 order, 4 customers
// and 8 articles on a scratch database, and skips the test when that engine's database cannot be
// created.
class DecodCodiceTest : public ::testing::TestWithParam<MotoreDb> {
protected:
    void SetUp() override
    {
        db = ScratchDb::create(GetParam());
        // The skip comes before creaDitta, so a missing engine never reaches the fixture build.
        if (IsSkipped() || !db)
            GTEST_SKIP();
        c.creaDitta(*db, suite::FixtureOptions{.orders = 1, .customers = 4, .articles = 8});
        installaAiutoDiProva();
        // gsNoDecInattivi caches the NoDecInattivi setting. Clearing it here and in TearDown makes
        // each test read the setting afresh, and the inactive-article test counts those reads.
        gsNoDecInattivi.clear();
    }
    void TearDown() override { gsNoDecInattivi.clear(); }

    // The insert goes through its own connection named "righe". The inner block ends the
    // QSqlDatabase handle before removeDatabase, because Qt warns when a connection is removed
    // while a handle to it is still alive.
    void inserisci(const QString &tabella, const suite::FieldValues &valori)
    {
        {
            QSqlDatabase q = db->open(QStringLiteral("righe"));
            suite::insertRow(q, tabella, valori);
            q.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("righe"));
    }
    // descrizione is set to "prima" before every call, so each assertion proves DecodCodice wrote
    // it; for example it is "" after a miss. The result is returned as an integer, and the tests
    // read -1 as not found.
    int16_t decodifica(const QString &tipo, const QString &codice, Variant *campi = nullptr, const QString &filtro = {})
    {
        descrizione = "prima";
        return DecodCodice(tipo, Variant(codice), descrizione, std::nullopt, 0, 8, QString(), 0, campi, filtro).toInteger();
    }

    ContestoDiProva c;
    std::unique_ptr<ScratchDb> db;
    QString descrizione;
};

TEST_P(DecodCodiceTest, FoundOrNotFoundTheFieldListHoldsValues)
{
    // listaNomi builds a list of field names. After a hit, each entry holds the record's value for
    // that field: both causals of DDT read "VEN".
    Variant campi = listaNomi({"MagCausale", "MagCausaleRientro"});
    EXPECT_NE(decodifica("FattDocumento", "DDT", &campi), -1);
    EXPECT_EQ(descrizione, "Documento di trasporto");
    EXPECT_EQ(testiLista(campi), (QStringList{"VEN", "VEN"}));

    // On a miss the description is cleared and every entry of the list becomes "<Empty>".
    campi = listaNomi({"FattDocEvasione", "MagCausaleRientro", "RegimeMargine", "Tipo"});
    EXPECT_EQ(decodifica("FattDocumento", "NONCE", &campi), -1);
    EXPECT_EQ(descrizione, "");
    EXPECT_EQ(testiLista(campi), (QStringList{"<Empty>", "<Empty>", "<Empty>", "<Empty>"})); // never the names

    // The lowercase "ven" still finds the causal, so the lookup ignores case.
    EXPECT_NE(decodifica("MagCausale", "ven"), -1); // no field list
    EXPECT_EQ(descrizione, "Vendita");
}

TEST_P(DecodCodiceTest, InactiveArticlesAreHiddenOnlyWhenAskedAndANullFlagIsActive)
{
    // This row has a null Inattivo next to the fixture's inactive article, to show that a null
    // flag counts as active.
    inserisci("Articoli", {{"Articolo", "NULLO"}, {"Descrizione", "Senza flag"}, {"Inattivo", Variant::null()}});
    const QString inattivo = suite::articleCode(8); // the fixture's last article is inactive

    // With the setting "N", even the inactive article decodes.
    c.personale("Articoli", "NoDecInattivi", "N");
    EXPECT_NE(decodifica("Articolo", inattivo), -1);

    // The cache is emptied so the "S" written on the next line is the value read.
    gsNoDecInattivi.clear();
    c.personale("Articoli", "NoDecInattivi", "S");
    EXPECT_EQ(decodifica("Articolo", inattivo), -1);
    EXPECT_NE(decodifica("Articolo", "NULLO"), -1);
    EXPECT_EQ(descrizione, "Senza flag");
    // A caller's filter is combined with the setting, and article 1 still passes both.
    EXPECT_NE(decodifica("Articolo", suite::articleCode(1), nullptr, "ArtMag = 'S'"), -1);
    // Other lookups are not filtered; the setting is read once.
    c.personale("Articoli", "NoDecInattivi", "N");
    // The setting is now "N", but the cache still holds "S", so the inactive article stays hidden.
    EXPECT_EQ(decodifica("Articolo", inattivo), -1);
    // There are exactly 2 reads: one after the clear in SetUp and one after the clear before "S".
    EXPECT_EQ(c.chiaviLette().count(MenuConfig::chiavePersonale("Articoli", "NoDecInattivi")), 2);
}

TEST_P(DecodCodiceTest, ANullInternalFlagIsNotInternal)
{
    // Added next to the fixture's DDT and DDTI, this document has a null Interno.
    inserisci("FattDocumenti", {{"FattDocumento", "DDTN"}, {"Descrizione", "Ddt senza flag"}, {"Tipo", "B"},
                                {"Segno", "+"}, {"Interno", Variant::null()}});
    // CondizioneFlagNonS builds the condition that the flag is not "S". The cases below show that
    // a null flag passes it and the internal DDTI does not.
    const QString filtro = "(tipo='B' or tipo='F') and Segno = '+' and" + CondizioneFlagNonS("Interno");
    EXPECT_NE(decodifica("FattDocumento", "DDTN", nullptr, filtro), -1);
    EXPECT_NE(decodifica("FattDocumento", "DDT", nullptr, filtro), -1);
    EXPECT_EQ(decodifica("FattDocumento", "DDTI", nullptr, filtro), -1); // internal
}

INSTANTIATE_TEST_SUITE_P(Engines, DecodCodiceTest, kBothEngines, engineParamName);

// The lowercase "s" counts as enabled. The cache is cleared after personale so the new value is
// read.
TEST(FiltroArticoliAttivi, TheConditionIsAppendedWithAnd)
{
    ContestoDiProva c;
    c.personale("Articoli", "NoDecInattivi", "s");
    gsNoDecInattivi.clear();
    QString vuoto;
    FiltroArticoliAttivi(vuoto);
    // On an empty filter the condition stands alone. A non-empty filter gets it after " And ".
    EXPECT_EQ(vuoto, " (Inattivo Is Null Or ucase(Inattivo)<>'S') ");
    QString f = "ArtMag = 'S'";
    FiltroArticoliAttivi(f);
    EXPECT_EQ(f, "ArtMag = 'S' And  (Inattivo Is Null Or ucase(Inattivo)<>'S') ");

    // A new context brings back the default "N". The filter is left untouched and the cache is
    // filled with "N".
    ContestoDiProva senza; // the default "N"
    gsNoDecInattivi.clear();
    QString g = "x";
    FiltroArticoliAttivi(g);
    EXPECT_EQ(g, "x");
    EXPECT_EQ(gsNoDecInattivi, "N");
    gsNoDecInattivi.clear();
}

TEST(DividiConto, ThreePartsWithOrWithoutSeparators)
{
    // g, m and s start as "x" so each case proves every output is written, even when empty.
    // Traced: gruppo is up to two characters, mastro the next part up to two, and sottoconto the
    // rest kept whole. Separators are optional, so "14010001" splits like "14-01-0001", "14-1"
    // gives mastro "1", and "58-01-ABC-9" leaves "ABC-9" intact.
    struct Caso {
        const char *conto, *gruppo, *mastro, *sottoconto;
    } casi[] = {
        {"14-01-0001", "14", "01", "0001"}, {"14010001", "14", "01", "0001"}, {"14-01-", "14", "01", ""},
        {"1401", "14", "01", ""},           {"14", "14", "", ""},             {"1", "1", "", ""},
        {"", "", "", ""},                   {"14-1", "14", "1", ""},          {"58-01-ABC-9", "58", "01", "ABC-9"},
    };
    for (const Caso &c : casi) {
        QString g = "x", m = "x", s = "x";
        DividiConto(c.conto, g, m, s);
        EXPECT_EQ(g, c.gruppo) << c.conto;
        EXPECT_EQ(m, c.mastro) << c.conto;
        EXPECT_EQ(s, c.sottoconto) << c.conto;
    }
}

} // namespace
