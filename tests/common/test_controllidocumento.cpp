// The checks of a new document's fields: prefixes and registers, margin-scheme registers, the
// financial year of a date, the printed document number.
#include "companyfixture.h"
#include "contestodiprova.h"
#include "controllidocumento.h"
#include "scratchdb.h"

#include <gtest/gtest.h>

namespace {

TEST(CodiceInElenco, OneCharacterFoundInTheListText)
{
    // The fields are the list, the code, whether a blank code is allowed, the expected answer and
    // the code after the call. The code is trimmed and matched to one character of the list
    // without regard to case. A blank code passes only when allowed and comes back empty, and the
    // comma of "A,B" counts as a character like any other.
    struct Caso {
        const char *elenco, *codice;
        bool vuotoAmmesso, valido;
        const char *dopo;
    } casi[] = {
        // a code found is left as the list writes it
        {"ABC", " b ", false, true, "B"}, {"ABC", "AB", false, false, "AB"}, {"ABC", "D", false, false, "D"},
        {"ABC", "  ", true, true, ""},    {"ABC", "", false, false, ""},     {"", "A", false, false, "A"},
        {"", "", true, true, ""},         {"A,B", ",", false, true, ","},    {"abc", "C", false, true, "c"},
    };
    for (const Caso &c : casi) {
        QString codice = QString::fromUtf8(c.codice);
        EXPECT_EQ(CodiceInElenco(c.elenco, codice, c.vuotoAmmesso), c.valido) << c.elenco << " [" << c.codice << "]";
        // The code is passed by reference: a valid one comes back rewritten, while an invalid one,
        // such as "AB", comes back as it went in.
        EXPECT_EQ(codice, c.dopo);
    }
}

TEST(CodiceInElenco, PrefixesAndRegistersComeFromTheCompanyParameters)
{
    ContestoDiProva c;
    // The prefix list comes from Fat.ElePrefDdt and the register list from Ditta.EleRegIvaVen.
    c.parametro("Fat.ElePrefDdt", "BC");
    c.parametro("Ditta.EleRegIvaVen", "AM");
    QString p = " c";
    EXPECT_TRUE(PrefDdtValido(p, false));
    EXPECT_EQ(p, "C");
    // "A" is a register but not a prefix, so each check reads only its own list.
    p = "A";
    EXPECT_FALSE(PrefDdtValido(p, false));
    EXPECT_TRUE(RegIvaVenValido(p, false));
    p = "";
    EXPECT_FALSE(PrefDdtValido(p, false));
    EXPECT_TRUE(RegIvaVenValido(p, true));
    EXPECT_EQ(LeggiElePrefDdt(), "BC");
    EXPECT_EQ(LeggiEleRegIvaVen(), "AM");

    // A fresh context with no parameters: the prefix list reads back empty, so "B" fails even with
    // blanks allowed.
    ContestoDiProva senza;
    p = "B";
    EXPECT_FALSE(PrefDdtValido(p, true));
    EXPECT_EQ(LeggiElePrefDdt(), "");
}

class LibroIva : public ::testing::TestWithParam<MotoreDb> {};

// The fixture's 2024 pair "V", "M" answers true in either case. A register that is not
// margin-scheme, a missing one, another year or a quote character answers false.
TEST_P(LibroIva, OnlyAnExistingMarginSchemeRegisterAnswersTrue)
{
    ContestoDiProva c;
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    c.creaDitta(*db, suite::FixtureOptions{.orders = 1, .customers = 4, .articles = 8});
    EXPECT_TRUE(LeggiLibroIva(2024, "V", "M"));
    EXPECT_TRUE(LeggiLibroIva(2024, "v", "m"));
    EXPECT_FALSE(LeggiLibroIva(2024, "V", "A")); // not a margin-scheme register
    EXPECT_FALSE(LeggiLibroIva(2024, "V", "Z")); // no such register
    EXPECT_FALSE(LeggiLibroIva(2023, "V", "M"));
    EXPECT_FALSE(LeggiLibroIva(2024, "V", "'"));
}

INSTANTIATE_TEST_SUITE_P(Engines, LibroIva, kBothEngines, engineParamName);

TEST(ControllaDataEsercizio, PlacesTheDateInTheCurrentYearOrTheOnesAround)
{
    // The fields are the three parameters, the date, and the expected answer, year and message. A
    // date in the current year, or in the year just before or after, answers 0 with that year, and
    // two years out answers 4 or 5. For a year running 01/07/2020-30/06/2021, 30/06/2022 closes
    // the next year and gives 2021. A missing start date or current year answers 3 with year 0.
    struct Caso {
        const char *annoCorr, *inizio, *fine;
        Date data;
        int16_t esito, anno;
        const char *messaggio;
    } casi[] = {
        {"2020", "01/01/2020", "31/12/2020", Date::fromYmd(2020, 6, 15), 0, 2020, ""},
        {"2020", "01/01/2020", "31/12/2020", Date::fromYmd(2020, 12, 31, 18, 0), 0, 2020, ""},
        {"2020", "01/01/2020", "31/12/2020", Date::fromYmd(2019, 6, 15), 0, 2019, "prima"},
        {"2020", "01/01/2020", "31/12/2020", Date::fromYmd(2019, 1, 1), 0, 2019, "prima"},
        {"2020", "01/01/2020", "31/12/2020", Date::fromYmd(2018, 12, 31), 4, 0,
         "La data di stampa è precedente all' esercizio"},
        {"2020", "01/01/2020", "31/12/2020", Date::fromYmd(2021, 1, 1), 0, 2021, "prima"},
        {"2020", "01/01/2020", "31/12/2020", Date::fromYmd(2022, 1, 2), 5, 0,
         "La data di stampa è successiva all' esercizio"},
        {"2020", "01/07/2020", "30/06/2021", Date::fromYmd(2019, 7, 1), 0, 2019, "prima"},
        {"2020", "01/07/2020", "30/06/2021", Date::fromYmd(2022, 6, 30), 0, 2021, "prima"},
        {"2020", "", "31/12/2020", Date::fromYmd(2020, 6, 15), 3, 0, "prima"},
        {"", "01/01/2020", "31/12/2020", Date::fromYmd(2020, 6, 15), 3, 0, "prima"},
        {"2020", "2020-01-01", "2020-12-31", Date::fromYmd(2020, 2, 1), 0, 2020, ""},
    };
    for (const Caso &k : casi) {
        ContestoDiProva c;
        c.parametro("Mag.AnnoCorr", k.annoCorr);
        c.parametro("Mag.DataInizio", k.inizio);
        c.parametro("Mag.DataFine", k.fine);
        // Year and message start at values the call would not give, so each case shows which
        // outputs are written: the current year clears the message, while a neighbour year leaves
        // it as it was.
        int16_t anno = -1;
        QString messaggio = "prima";
        EXPECT_EQ(ControllaDataEsercizio(Variant(k.data), anno, messaggio).toInteger(), k.esito) << k.data.toString().toStdString();
        EXPECT_EQ(anno, k.anno) << k.data.toString().toStdString();
        EXPECT_EQ(messaggio, QString::fromUtf8(k.messaggio)) << k.data.toString().toStdString();
    }
    ContestoDiProva c;
    c.parametro("Mag.AnnoCorr", "2020");
    c.parametro("Mag.DataInizio", "01/01/2020");
    c.parametro("Mag.DataFine", "31/12/2020");
    int16_t anno = -1;
    QString messaggio;
    // A null date answers 3 and sets the year to 0, the same as a missing parameter.
    EXPECT_EQ(ControllaDataEsercizio(Variant::null(), anno, messaggio).toInteger(), 3);
    EXPECT_EQ(anno, 0);
}

// The prefix is upper-cased after a slash and the number is rounded half up, so 12.5 and "12,6"
// both give 13. With 0, a digit or two-character prefix is dropped; with -1, a digit is kept. "."
// and blanks give the bare number, a trailing blank stays as in "7/X ", and "12/B" is kept as
// text.
TEST(FormattaNumDoc, TheNumberWithItsPrefix)
{
    struct Caso {
        const char *prefisso;
        Variant numero;
        int16_t qualsiasi;
        const char *atteso;
    } casi[] = {
        {"a", Variant(int32_t(123)), 0, "123/A"},  {"1", Variant(int32_t(123)), 0, "123"},
        {"ZA", Variant(int32_t(123)), 0, "123"},   {"", Variant(int32_t(123)), 0, "123"},
        {"Z", Variant(int32_t(123)), 0, "123/Z"},  {"1", Variant(int32_t(123)), -1, "123/1"},
        {".", Variant(int32_t(123)), -1, "123"},   {" . ", Variant(int32_t(123)), -1, "123"},
        {"", Variant(int32_t(123)), -1, "123"},    {"x ", Variant(int32_t(7)), -1, "7/X "},
        {"a", Variant(12.6), 0, "13/A"},           {"a", Variant(12.5), 0, "13/A"},
        {"a", Variant("12,6"), 0, "13/A"},         {"a", Variant("12/B"), 0, "12/B/A"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(FormattaNumDoc(c.prefisso, c.numero, c.qualsiasi), c.atteso) << c.prefisso << " " << c.numero.text().toStdString();
}

} // namespace
