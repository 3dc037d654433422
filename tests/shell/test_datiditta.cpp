/*
 * Tests how CaricaDatiDitta and InizProgramma fill the company globals from the menu server's
 * answers, on a small SQLite company made by the fixture for each test. Each test changes one or
 * more server settings through ContestoDiProva before loading, then checks the globals, the order
 * of the questions asked, or the conversion error raised. The terminal name PC2 and the working
 * date set in SetUp are what the Massimizzato and date checks compare against. MostraVersione is
 * checked separately, through the calls it records on the installed connection window.
 */
#include "companyfixture.h"
#include "connessionedb.h"
#include "contesto.h"
#include "contestoaiuto.h"
#include "contestodiprova.h"
#include "datiditta.h"
#include "finestraconnessionediprova.h"
#include "menuclient.h"
#include "scratchdb.h"
#include "scrivifile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const suite::FixtureOptions kDittaPiccola{.orders = 2, .customers = 4, .articles = 8};

class DatiDitta : public ::testing::Test {
protected:
    void SetUp() override
    {
        MenuConfig cfg;
        cfg.terminale = "PC2";
        cfg.dataLavoro = Date::fromYmd(2024, 5, 17);
        c = std::make_unique<ContestoDiProva>(cfg);
        db = ScratchDb::create(MotoreDb::SQLite);
        c->creaDitta(*db, kDittaPiccola);
    }
    std::unique_ptr<ContestoDiProva> c;
    std::unique_ptr<ScratchDb> db;
};

TEST_F(DatiDitta, LoadsTheCompanyOfTheFixture)
{
    // Loading is expected to clear gbChiusuraDaMenu, so it is set beforehand to make the reset
    // visible.
    gbChiusuraDaMenu = true;
    CaricaDatiDitta();
    EXPECT_EQ(gtDataLavoro, Date::fromYmd(2024, 5, 17));
    EXPECT_EQ(gsDescAzie, "Ditta dimostrativa S.r.l.");
    EXPECT_EQ(giNumDecQtaFmt, 3);
    EXPECT_EQ(giNumDecQta, 3);
    EXPECT_EQ(gsMonetaDitta, "Euro");
    EXPECT_EQ(gsCodLira, "L.");
    EXPECT_EQ(gsCambioLiraEuro, "1936,27");
    EXPECT_EQ(giNumDecPrzLire, 0);
    EXPECT_EQ(giNumDecImpLire, 0);
    EXPECT_EQ(giNumDecPrzEuro, 2);
    EXPECT_EQ(giNumDecImpEuro, 2);
    EXPECT_EQ(glColErrore, 255);
    EXPECT_EQ(glColNormale, static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(glColBackGotFocus, 0xFFFF80);
    EXPECT_EQ(glColBackLostFocus, static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(glColBackForm, 0);
    EXPECT_EQ(gsStatoFinestra, "");
    EXPECT_EQ(gsArrotIvaEuro, "A");
    EXPECT_EQ(gsTastierinoVirgola, "");
    EXPECT_EQ(gsDecodHelpAbil, "N");
    EXPECT_FALSE(gbDecodHelpPersKey);
    EXPECT_EQ(gsFormatData, "dd/mm/yyyy");
    ASSERT_TRUE(ggDbDao);
    EXPECT_TRUE(ggDbDao->Database().EsisteTabella("Monete"));
    ASSERT_TRUE(ggContestoAiuto);
    EXPECT_TRUE(ggContestoAiuto->obAbilitato);
    // The help context must share the very same menu client object, not another one.
    EXPECT_EQ(ggContestoAiuto->ogMenuClient.get(), ggMenuClient.get());
    EXPECT_FALSE(gbChiusuraDaMenu);
}

TEST_F(DatiDitta, AsksTheMenuServerInItsOrder)
{
    InizProgramma();
    const QString p = QString::fromUtf8("Personal.Tutti.§");
    // The exact order of questions is fixed, including Mag.NumDecQta asked twice; personal
    // settings carry the Personal.Tutti.§ prefix.
    EXPECT_EQ(c->domande(),
              (QStringList{"DataLavoro", "DescAzie", "Mag.NumDecQta", "Ditta.Moneta", "Ditta.CodLira", "Ditta.CodEuro",
                           "Ditta.OperCambio", "Ditta.CambioLiraEuro", "Mag.NumDecQta", "ColBackGotFocus",
                           "ColBacklostFocus", p + "ColBackForm", p + "Massimizzato", "NomeTerminale",
                           p + "ArrotIvaEuro", p + "TastierinoVirgola", p + "DecodHelpAbil", p + "DecodHelpPersKey",
                           "SqlLogin", "SqlPwd", p + "ArrUnitIntermedio"}));
}

TEST_F(DatiDitta, EmptyCurrencySettingsTakeTheirDefaults)
{
    // Empty text and an empty Variant are both treated as unset, and each currency and focus
    // colour setting then takes its default.
    c->parametro("Ditta.Moneta", "");
    c->parametro("Ditta.CodLira", Variant());
    c->parametro("Ditta.CodEuro", "");
    c->parametro("Ditta.OperCambio", "");
    c->parametro("Ditta.CambioLiraEuro", "");
    c->parametro("ColBackGotFocus", "");
    c->parametro("ColBacklostFocus", Variant());
    CaricaDatiDitta();
    EXPECT_EQ(gsMonetaDitta, "Euro");
    EXPECT_EQ(gsCodLira, "L.");
    EXPECT_EQ(gsCodEuro, "Euro");
    EXPECT_EQ(gsOperCambio, "/");
    EXPECT_EQ(gsCambioLiraEuro, "1936,27");
    EXPECT_EQ(glColBackGotFocus, 0xFFFF80);
    EXPECT_EQ(glColBackLostFocus, static_cast<int32_t>(0x80000005u));
}

TEST_F(DatiDitta, ColoursAndDecimalsAreNumbers)
{
    // A held 0 is a valid colour and must not be mistaken for an unset value.
    c->parametro("ColBackGotFocus", "0");
    // Only the leading number is read, with a decimal comma: 12,6 rounds to 13 and the word after
    // it is ignored.
    c->personale("Tutti", "ColBackForm", "12,6 grigio");
    CaricaDatiDitta();
    EXPECT_EQ(glColBackGotFocus, 0); // black, not the default
    EXPECT_EQ(glColBackForm, 13);

    c->personale("Tutti", "ColBackForm", "");
    CaricaDatiDitta();
    EXPECT_EQ(glColBackForm, 0);

    // Each bad value must make the load raise AppError number 13, so an empty Mag.NumDecQta raises
    // instead of taking a default; the good value is saved first and put back so the next case
    // starts from a working configuration.
    for (const auto &[chiave, valore] : {std::pair{"Mag.NumDecQta", ""}, std::pair{"ColBackGotFocus", "rosso"},
                                         std::pair{"ColBacklostFocus", "x"}}) {
        SCOPED_TRACE(chiave);
        const Variant buono = c->menu().responder().config().parametri.at(chiave);
        c->parametro(chiave, valore);
        try {
            CaricaDatiDitta();
            ADD_FAILURE() << "no conversion error";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), 13);
        }
        c->parametro(chiave, buono);
    }
}

TEST_F(DatiDitta, MassimizzatoNamesTheTerminal)
{
    struct Caso {
        Variant elenco;
        const char *stato;
    };
    // With the terminal PC2, the list is compared without regard to letter case after a comma is
    // appended, and it matches when it ends with "PC2,"; "tutti" matches only on its own. A match
    // sets the state "2", anything else leaves it empty.
    const Caso casi[] = {
        {Variant("pc1,pc2"), "2"},  // other letter case
        {Variant("PC2"), "2"},      // comma added
        {Variant("tutti"), "2"},
        {Variant("Tutti,"), "2"},
        {Variant("XPC2,"), "2"},    // a longer name with the same ending matches too
        {Variant("pc1,pc3"), ""},
        {Variant("PC22"), ""},
        {Variant("tutti,pc1"), ""},
        {Variant(""), ""},
        {Variant(), ""},            // not held: the empty default
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.elenco.text().toStdString());
        // The empty case removes the key altogether, so the unset default is tested rather than a
        // held empty value.
        if (k.elenco.isEmpty())
            c->menu().responder().setConfig([&] {
                MenuConfig cfg = c->menu().responder().config();
                cfg.parametri.erase(MenuConfig::chiavePersonale("Tutti", "Massimizzato"));
                return cfg;
            }());
        else
            c->personale("Tutti", "Massimizzato", k.elenco);
        CaricaDatiDitta();
        EXPECT_EQ(gsStatoFinestra, k.stato);
    }
}

TEST_F(DatiDitta, UserOptionsWithTheirDefaults)
{
    // Every option here is personal to all users; DecodHelpPersKey given as a lower-case "s" still
    // turns the flag on.
    c->personale("Tutti", "ArrotIvaEuro", ""); // held empty: empty, not "A"
    c->personale("Tutti", "TastierinoVirgola", "S");
    c->personale("Tutti", "DecodHelpAbil", "C");
    c->personale("Tutti", "DecodHelpPersKey", "s");
    c->personale("Tutti", "ArrUnitIntermedio", "S");
    InizProgramma();
    EXPECT_EQ(gsArrotIvaEuro, "");
    EXPECT_EQ(gsTastierinoVirgola, "S");
    EXPECT_EQ(gsDecodHelpAbil, "C");
    EXPECT_TRUE(gbDecodHelpPersKey);
    EXPECT_TRUE(gbArrUnitIntermedio);
}

TEST_F(DatiDitta, DateFormatFromTheChosenIniFirst)
{
    QTemporaryDir dir;
    scriviFile(dir.filePath("suite.ini"), "[Configurazioni]\nFormatData=yyyy-mm-dd\n");
    scriviFile(dir.filePath("ditta1.ini"), "[Configurazioni]\nFormatData=dd.mm.yy\n");
    // With no chosen ini the format comes from gsFileIni; once gsIniScelta names ditta1.ini,
    // written beside suite.ini, its format wins.
    gsFileIni = dir.filePath("suite.ini");
    CaricaDatiDitta();
    EXPECT_EQ(gsFormatData, "yyyy-mm-dd");
    gsIniScelta = "ditta1.ini";
    CaricaDatiDitta();
    EXPECT_EQ(gsFormatData, "dd.mm.yy");
}

TEST(MostraVersione, FillsTheConnectionWindow)
{
    ContestoDiProva c;
    c.parametro("Versione", "3.2");
    c.parametro("DataVersione", "01/02/2024");
    FinestraConnessioneInstallata f;
    MostraVersione(true, true);
    // Each call on the window is recorded as one string, in call order.
    EXPECT_EQ(f->chiamate, (QStringList{"Carica", "Titolo", "Versione Versione 3.2", "DataVersione del 01/02/2024",
                                        "Immagini con accesso"}));
    f->chiamate.clear();
    // With both flags false the window is not loaded first and the images call carries no access
    // text.
    MostraVersione(false, false);
    EXPECT_EQ(f->chiamate.front(), "Titolo");
    EXPECT_EQ(f->chiamate.back(), "Immagini");
}

} // namespace
