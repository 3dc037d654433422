// The posting of a movement into the product progressives through its re-posting: loads,
// issues, the opening balance, counters, transfers, dates, valuation of issues at cost, rows
// that move no stock, level rows, and the un-posting that takes it all back, on both engines.
#include "magazzinoprova.h"

#include "connessionedb.h"
#include "contesto.h"

#include <cmath>

namespace {

// Adds nothing to MagazzinoDiProva: each test writes master rows and a movement through its
// helpers, re-posts with riaggiorna, and reads the figures back through prog and, for costs,
// costi.
class Posting : public MagazzinoDiProva {};

// Euro to lire at the fixed 1936.27, rounded to the whole lira with std::round: 25 euro is
// 48406.75, so 48407; 6 euro is 11617.62, so 11618.
double lire(double euro)
{
    return std::round(euro * 1936.27);
}

TEST_P(Posting, ALoadCreatesTheProgressiveRowAndMovesTheWorkRows)
{
    articolo("P1");
    causale("CAR", {});
    movimento(1, "CAR");
    riga(1, 1, "P1", 10, 25.0);
    riga(1, 2, "P1", 2, 6.0);

    // Both rows load P1 into warehouse 01 through causal CAR's defaults: 10 + 2 = 12 pieces worth
    // 25 + 6 = 31 euro.
    const EsitoPosting esito = riaggiorna(1);
    EXPECT_TRUE(esito.riuscito()) << esito.descrizione.toStdString();
    EXPECT_EQ(esito.righeNonEseguite, 0);

    const Valori p = prog("01", "P1");
    EXPECT_DOUBLE_EQ(p["QtaCarico"], 12);
    EXPECT_DOUBLE_EQ(p["ValCarico"], 31);
    // The expected lire add the rows' own rounded lire, 48407 + 11618 = 60025, one more than
    // lire(31) = 60024, so the total must not be converted afresh from the euro sum.
    EXPECT_DOUBLE_EQ(p["ValCaricoLire"], lire(25) + lire(6));
    EXPECT_DOUBLE_EQ(p["QtaScarico"], 0);
    EXPECT_DOUBLE_EQ(p["QtaIniziale"], 0);
    // The load takes the header's default date, 15 March 2024; with no issue yet, the last-issue
    // date stays Null.
    EXPECT_EQ(valore("Select DataUltCarico from ArticoliProg Where Articolo = 'P1'").toDate(),
              Date::fromYmd(2024, 3, 15));
    EXPECT_TRUE(valore("Select DataUltScarico from ArticoliProg Where Articolo = 'P1'").isNull());

    // The work rows are in the movement, with every field, and gone from the work table.
    EXPECT_EQ(conta("Select * from MovMagDettApp"), 0);
    EXPECT_EQ(
        conta("Select * from MovMagDett Where Anno = 2024 And NumReg = 1 And FlagStato = '0' And Articolo = 'P1'"), 2);
    EXPECT_DOUBLE_EQ(valore("Select ValEuro from MovMagDett Where RigLiv = 2").toDouble(), 6.0);
    EXPECT_EQ(valore("Select UM from MovMagDett Where RigLiv = 2").text(), "PZ");

    // The outside stock services were asked exactly once, AggValoriScarico for 2024 movement 1.
    EXPECT_EQ(richieste, (QStringList{"AggValoriScarico 2024 1 [] []"}));
    // viste recorded clessidre true then false, once each, no dialog was shown, and the progress
    // display ends hidden with the posting's title.
    EXPECT_EQ(viste->clessidre, (std::vector<bool>{true, false}));
    EXPECT_TRUE(dialoghi->mostrati().empty());
    EXPECT_EQ(viste->registrato.titolo, " Aggiornamento Movimenti");
    EXPECT_FALSE(viste->registrato.visibile);
}

TEST_P(Posting, IssuesValuedAtCostAndTakenBackExactly)
{
    // unitario traced per case: C with no average figures falls back to 50 / 10 = 5; C with
    // ValMedioC 26 over QtaMedioC 4 gives 6.5; P takes MedioPonderale 7.25; U takes CostoUltimo
    // 8.1, or 5 when that is 0.
    struct Caso {
        const char *valorizza;
        double qtaMedioC, valMedioC, medioPonderale, costoUltimo;
        double unitario; // the value per piece the issue of 3 is valued at
    };
    // An opening of 10 pieces worth 50 euro is the fallback when the causal's cost is 0.
    const Caso casi[] = {
        {"C", 0, 0, 0, 0, 5.0},   {"C", 4, 26, 0, 0, 6.5}, {"P", 0, 0, 7.25, 0, 7.25},
        {"U", 0, 0, 0, 8.1, 8.1}, {"U", 0, 0, 0, 0, 5.0},
    };
    // n names the article V n, the causal S n and movement n, so no two cases share a progressive
    // row.
    int n = 0;
    for (const Caso &c : casi) {
        ++n;
        const QString art = QStringLiteral("V%1").arg(n);
        articolo(art);
        inserisci("ArticoliProg", {{"Anno", 2024},
                                   {"Magazzino", "01"},
                                   {"Articolo", art},
                                   {"Livello1", "~ç~"},
                                   {"Livello2", "~ç~"},
                                   {"QtaIniziale", 10.0},
                                   {"ValIniziale", 50.0},
                                   {"ValInizialeLire", lire(50)}});
        inserisci("ArticoliCosti", {{"Anno", 2024},
                                    {"Articolo", art},
                                    {"Livello1", "~ç~"},
                                    {"Livello2", "~ç~"},
                                    {"QtaMedioC", c.qtaMedioC},
                                    {"ValMedioC", c.valMedioC},
                                    {"ValMedioCLire", lire(c.valMedioC)},
                                    {"MedioPonderale", c.medioPonderale},
                                    {"MedioPonderaleLire", lire(c.medioPonderale)},
                                    {"CostoUltimo", c.costoUltimo},
                                    {"CostoUltimoLire", lire(c.costoUltimo)}});
        const QString cau = QStringLiteral("S%1").arg(n);
        causale(cau, {{"CarScar", "S"}, {"Prov", "M"}, {"Dest", "C"}, {"ValorizzScarico", c.valorizza}});
        movimento(n, cau);
        riga(n, 1, art, 3, 36.0);
        ASSERT_TRUE(riaggiorna(n).riuscito()) << c.valorizza;

        Valori p = prog("01", art);
        EXPECT_DOUBLE_EQ(p["QtaScarico"], 3) << c.valorizza;
        // ValScarico takes the row's own 36 whatever the valuation; only ValScaUC and the moved
        // row's ValScarico carry the cost, e.g. 3 × 6.5 = 19.5 in the second case.
        EXPECT_DOUBLE_EQ(p["ValScarico"], 36) << c.valorizza;
        EXPECT_NEAR(p["ValScaUC"], 3 * c.unitario, 1e-9) << c.valorizza << " " << n;
        EXPECT_NEAR(valore(QStringLiteral("Select ValScarico from MovMagDett Where NumReg = %1").arg(n)).toDouble(),
                    c.unitario, 1e-9);

        // The costs change meanwhile: taking the issue back takes off what it added.
        esegui(QStringLiteral("Update ArticoliCosti Set MedioPonderale = 99, CostoUltimo = 99 Where Articolo = '%1'")
                   .arg(art));
        // With the costs now 99, a reversal recomputed from them would take off 3 × 99 = 297 in
        // the P and U cases; ValScaUC back at 0 shows the un-posting takes off exactly what the
        // issue added, and the movement's rows are deleted too.
        ASSERT_TRUE(riaggiorna(n, true).riuscito());
        p = prog("01", art);
        EXPECT_DOUBLE_EQ(p["QtaScarico"], 0);
        EXPECT_DOUBLE_EQ(p["ValScarico"], 0);
        EXPECT_NEAR(p["ValScaUC"], 0, 1e-9) << c.valorizza << " " << n;
        EXPECT_DOUBLE_EQ(p["QtaIniziale"], 10);
        EXPECT_EQ(conta(QStringLiteral("Select * from MovMagDett Where NumReg = %1").arg(n)), 0);
    }
}

TEST_P(Posting, ALoadValuedAtCostLowersTheIssuesAtCost)
{
    articolo("P1");
    inserisci("ArticoliCosti", {{"Anno", 2024},
                                {"Articolo", "P1"},
                                {"Livello1", "~ç~"},
                                {"Livello2", "~ç~"},
                                {"CostoUltimo", 4.0},
                                {"CostoUltimoLire", lire(4)}});
    causale("CAU", {{"ValorizzScarico", "U"}});
    causale("CAM", {{"ValorizzScarico", "U"}, {"Segno", "-"}});
    movimento(1, "CAU");
    riga(1, 1, "P1", 5, 30.0);
    // CAU is the default load valued at last cost: loading 5 with CostoUltimo 4 lowers ValScaUC by
    // 5 × 4 = 20, and the moved row keeps the unit cost 4.
    ASSERT_TRUE(riaggiorna(1).riuscito());
    Valori p = prog("01", "P1");
    EXPECT_DOUBLE_EQ(p["QtaCarico"], 5);
    EXPECT_DOUBLE_EQ(p["ValScaUC"], -20);
    EXPECT_DOUBLE_EQ(valore("Select ValScarico from MovMagDett Where NumReg = 1").toDouble(), 4.0);

    // A load with sign "-" lowers the loads and raises the issues at cost.
    movimento(2, "CAM");
    riga(2, 1, "P1", 2, 12.0);
    ASSERT_TRUE(riaggiorna(2).riuscito());
    p = prog("01", "P1");
    EXPECT_DOUBLE_EQ(p["QtaCarico"], 3);
    EXPECT_DOUBLE_EQ(p["ValCarico"], 18);
    // The sign "-" load of 2 leaves 5 − 2 = 3 pieces, 30 − 12 = 18 euro, and ValScaUC at −20 + 2 ×
    // 4 = −12.
    EXPECT_DOUBLE_EQ(p["ValScaUC"], -12);
}

TEST_P(Posting, OpeningBalancesAndCounters)
{
    articolo("P1");
    causale("INI", {{"TipoMov", "V"}, {"Prov", "F"}, {"Dest", "M"}});
    causale("IN2", {{"TipoMov", "V"}, {"QualeProgrQta", 2}});
    causale("CNT", {{"CarScar", "N"}, {"Prov", "M"}, {"Dest", "F"}, {"QualeProgrQta", 3}, {"Segno", "+"}});
    causale("SC2", {{"CarScar", "S"}, {"Prov", "M"}, {"Dest", "C"}, {"QualeProgrQta", 2}, {"Segno", "+"}});

    // Two openings of the same warehouse: the second replaces the first.
    movimento(1, "INI");
    riga(1, 1, "P1", 10, 40.0);
    ASSERT_TRUE(riaggiorna(1).riuscito());
    movimento(2, "INI");
    riga(2, 1, "P1", 7, 35.0);
    // Had the second opening added to the first, the figures would be 17 and 75; they are 7 and
    // 35, and an opening never counts as a load.
    ASSERT_TRUE(riaggiorna(2).riuscito());
    Valori p = prog("01", "P1");
    EXPECT_DOUBLE_EQ(p["QtaIniziale"], 7);
    EXPECT_DOUBLE_EQ(p["ValIniziale"], 35);
    EXPECT_DOUBLE_EQ(p["QtaCarico"], 0);

    // The opening of counter 2 leaves the opening figures alone.
    movimento(3, "IN2");
    riga(3, 1, "P1", 4, 1.0);
    ASSERT_TRUE(riaggiorna(3).riuscito());
    // A counter-only causal moves counter 3 alone (warehouse as source, sign "+": down).
    movimento(4, "CNT");
    riga(4, 1, "P1", 6, 1.0);
    ASSERT_TRUE(riaggiorna(4).riuscito());
    // An issue with counter 2 and sign "+" raises the issues and lowers the counter.
    movimento(5, "SC2");
    riga(5, 1, "P1", 1.5, 9.0);
    ASSERT_TRUE(riaggiorna(5).riuscito());

    // Each causal moved only its own figure: counter 2's opening 4, counter 3 down by 6, the issue
    // of 1.5 both as QtaScarico and as −1.5 on counter 2, while loads and counter 1 stay 0.
    p = prog("01", "P1");
    EXPECT_DOUBLE_EQ(p["QtaIniziale"], 7);
    EXPECT_DOUBLE_EQ(p["ProgrQtaIniz2"], 4);
    EXPECT_DOUBLE_EQ(p["ProgrQta3"], -6);
    EXPECT_DOUBLE_EQ(p["QtaScarico"], 1.5);
    EXPECT_DOUBLE_EQ(p["ProgrQta2"], -1.5);
    EXPECT_DOUBLE_EQ(p["QtaCarico"], 0);
    EXPECT_DOUBLE_EQ(p["ProgrQta1"], 0);
}

TEST_P(Posting, ATransferIssuesFromTheSourceAndLoadsTheDestination)
{
    articolo("P1");
    causale("TRA", {{"CarScar", "S"}, {"Prov", "M"}, {"Dest", "M"}});
    movimento(1, "TRA", {{"MagazzinoProv", "01"}, {"MagazzinoDest", "02"}});
    riga(1, 1, "P1", 5, 10.0);
    // One row posts twice: 5 issued from source 01 and 5 loaded into destination 02, neither
    // warehouse getting the other side.
    ASSERT_TRUE(riaggiorna(1).riuscito());
    EXPECT_DOUBLE_EQ(prog("01", "P1")["QtaScarico"], 5);
    EXPECT_DOUBLE_EQ(prog("01", "P1")["QtaCarico"], 0);
    EXPECT_DOUBLE_EQ(prog("02", "P1")["QtaCarico"], 5);
    EXPECT_DOUBLE_EQ(prog("02", "P1")["QtaScarico"], 0);
}

TEST_P(Posting, DatesOnlyMoveForwardAndEmptyFiguresCountAsZero)
{
    articolo("P1");
    // A row written by another program: no dates, no quantities.
    inserisci("ArticoliProg", {{"Anno", 2024},
                               {"Magazzino", "01"},
                               {"Articolo", "P1"},
                               {"Livello1", "~ç~"},
                               {"Livello2", "~ç~"},
                               {"QtaIniziale", Variant::null()},
                               {"QtaCarico", Variant::null()},
                               {"ValCarico", Variant::null()}});
    causale("CAR", {});
    movimento(1, "CAR", {{"DataReg", Date::fromYmd(2024, 5, 2)}});
    riga(1, 1, "P1", 4, 8.0);
    ASSERT_TRUE(riaggiorna(1).riuscito());
    movimento(2, "CAR", {{"DataReg", Date::fromYmd(2024, 4, 1)}});
    riga(2, 1, "P1", 1, 2.0);
    ASSERT_TRUE(riaggiorna(2).riuscito());
    // Movement 2, dated 1 April, comes after movement 1's 2 May yet still adds: the Null QtaCarico
    // and ValCarico start from 0, giving 4 + 1 = 5 pieces and 8 + 2 = 10 euro, while the last load
    // date stays 2 May.
    EXPECT_DOUBLE_EQ(prog("01", "P1")["QtaCarico"], 5);
    EXPECT_DOUBLE_EQ(prog("01", "P1")["ValCarico"], 10);
    EXPECT_EQ(valore("Select DataUltCarico from ArticoliProg Where Articolo = 'P1'").toDate(),
              Date::fromYmd(2024, 5, 2));
}

TEST_P(Posting, RowsThatMoveNoStockAreSkippedAndStillMoved)
{
    articolo("NOMAG", {{"ArtMag", "N"}});
    articolo("VUOTO", {{"ArtMag", Variant::null()}});
    causale("CAR", {});
    causale("ORD", {{"TipoMov", "O"}});
    movimento(1, "CAR");
    riga(1, 1, "NOMAG", 3, 3.0);
    riga(1, 2, "VUOTO", 3, 3.0);
    movimento(2, "ORD");
    riga(2, 1, "VUOTO", 4, 4.0);
    ASSERT_TRUE(riaggiorna(1).riuscito());
    ASSERT_TRUE(riaggiorna(2).riuscito());
    // NOMAG, with ArtMag "N", never gets a progressive row; VUOTO, with ArtMag Null, is posted as
    // a stock article. Movement 2's causal has TipoMov "O", so VUOTO's load stays 3, not 3 + 4,
    // yet all three rows leave the work table.
    EXPECT_TRUE(prog("01", "NOMAG").vuoto());
    EXPECT_DOUBLE_EQ(prog("01", "VUOTO")["QtaCarico"], 3);
    EXPECT_EQ(conta("Select * from MovMagDett"), 3);
    EXPECT_EQ(conta("Select * from MovMagDettApp"), 0);
}

TEST_P(Posting, AnArticleWithLevelsIsPostedThroughItsLevelRows)
{
    articolo("LV", {{"LivGruppo1", "TAGLIE"}});
    causale("CAR", {});
    movimento(1, "CAR");
    riga(1, 1, "LV", 4, 40.0);
    livello(1, 1, "S", "ROSSO", 3, 30.0);
    livello(1, 1, "M", "BLU", 1, 10.0);
    // A level row without its line is out of reach: neither posted nor moved.
    livello(1, 9, "L", "BLU", 5, 50.0);
    const EsitoPosting esito = riaggiorna(1);
    ASSERT_TRUE(esito.riuscito()) << esito.descrizione.toStdString();

    // LV has a level group, so its line posts nothing under the empty levels and each level row
    // posts under its own pair: S/ROSSO 3 pieces, M/BLU 10 euro.
    EXPECT_TRUE(prog("01", "LV").vuoto());
    EXPECT_DOUBLE_EQ(prog("01", "LV", "S", "ROSSO")["QtaCarico"], 3);
    EXPECT_DOUBLE_EQ(prog("01", "LV", "M", "BLU")["ValCarico"], 10);
    EXPECT_TRUE(prog("01", "LV", "L", "BLU").vuoto());
    // The level rows moved carry their line's article.
    EXPECT_EQ(conta("Select * from MovMagLiv Where Articolo = 'LV' And FlagStato = '0'"), 2);
    EXPECT_EQ(conta("Select * from MovMagDett Where Articolo = 'LV'"), 1);
    EXPECT_EQ(conta("Select * from MovMagLivApp Where RigLiv = 9"), 1);
    EXPECT_EQ(conta("Select * from MovMagLivApp Where RigLiv = 1"), 0);
}

TEST_P(Posting, UnpostingRestoresTheProgressivesExactly)
{
    articolo("P1");
    articolo("P2");
    articolo("LV", {{"LivGruppo1", "TAGLIE"}});
    causale("CAR", {{"ValorizzScarico", "U"}, {"AggMedioCar", "S"}, {"AggMedioPon", "S"}, {"AcqVen", "A"}});
    causale("VEN", {{"CarScar", "S"},
                    {"Prov", "M"},
                    {"Dest", "C"},
                    {"ValorizzScarico", "P"},
                    {"QualeProgrQta", 1},
                    {"AcqVen", "V"}});
    movimento(1, "CAR");
    riga(1, 1, "P1", 10, 22.5);
    riga(1, 2, "P2", 4, 9.99);
    riga(1, 3, "LV", 2, 5.0);
    livello(1, 3, "S", "ROSSO", 2, 5.0);
    ASSERT_TRUE(riaggiorna(1).riuscito());
    // Five rows, taken after the load: P1, P2, LV's S/ROSSO level, and the cost rows of P1 and P2.
    const auto fotografia = [&] {
        return std::vector<Valori>{prog("01", "P1"), prog("01", "P2"), prog("01", "LV", "S", "ROSSO"), costi("P1"),
                                   costi("P2")};
    };
    const std::vector<Valori> prima = fotografia();

    // VEN issues part of each article, valued by MedioPonderale with QualeProgrQta 1; P1's 3.333
    // pieces worth 11.11 are non-round figures.
    movimento(2, "VEN");
    riga(2, 1, "P1", 3.333, 11.11);
    riga(2, 2, "P2", 1, 3.0);
    riga(2, 3, "LV", 1, 2.5);
    livello(2, 3, "S", "ROSSO", 1, 2.5);
    ASSERT_TRUE(riaggiorna(2).riuscito());
    EXPECT_DOUBLE_EQ(prog("01", "P1")["QtaScarico"], 3.333);

    // Un-posting the issue (and deleting it) brings back every figure.
    ASSERT_TRUE(riaggiorna(2, true).riuscito());
    const std::vector<Valori> dopo = fotografia();
    // Only fields present in the first snapshot are compared, each within 1e-9; a field missing
    // afterwards stops the test at once.
    for (size_t i = 0; i < prima.size(); ++i) {
        for (const auto &[nome, v] : prima[i].campi) {
            ASSERT_TRUE(dopo[i].campi.count(nome)) << nome.toStdString();
            EXPECT_NEAR(dopo[i].campi.at(nome), v, 1e-9) << i << " " << nome.toStdString();
        }
    }
    // The un-posting also deleted movement 2's rows and level rows.
    EXPECT_EQ(conta("Select * from MovMagDett Where NumReg = 2"), 0);
    EXPECT_EQ(conta("Select * from MovMagLiv Where NumReg = 2"), 0);
}

// Progressive values beyond what a floating-point number holds to the ten-thousandth (2^53 of
// them, about 900 billion) move exactly: an issue of 3 worth 36.00, valued at its last cost of
// 8.10, onto values of 922,337,203,585,577.5807, each stored at the price decimals (2).
TEST_P(Posting, ValuesBeyondWhatADoubleHoldsArePostedExactly)
{
    articolo("P1");
    // In ten-thousandths this value is 9223372035855775807, within a billion of the largest signed
    // 64-bit integer, 9223372036854775807.
    const QString grande = QStringLiteral("922337203585577.5807");
    inserisci("ArticoliProg", {{"Anno", 2024}, {"Magazzino", "01"}, {"Articolo", "P1"}, {"Livello1", "~ç~"},
                               {"Livello2", "~ç~"}});
    // Written as SQL text, so the literal's digits reach the database without passing through a
    // double.
    esegui("Update ArticoliProg Set ValScarico = " + grande + ", ValScaUC = " + grande + " Where Articolo = 'P1'");
    inserisci("ArticoliCosti",
              {{"Anno", 2024}, {"Articolo", "P1"}, {"Livello1", "~ç~"}, {"Livello2", "~ç~"}, {"CostoUltimo", 8.1}});
    causale("VEN", {{"CarScar", "S"}, {"Prov", "M"}, {"Dest", "C"}, {"ValorizzScarico", "U"}});
    movimento(1, "VEN");
    riga(1, 1, "P1", 3, 36.0);
    const EsitoPosting esito = riaggiorna(1);
    ASSERT_TRUE(esito.riuscito()) << esito.descrizione.toStdString();

    // Reads the field as currency and returns its units in ten-thousandths: ...613.58 comes back
    // as ...6135800.
    const auto unita = [&](const char *campo) {
        return valore(QStringLiteral("Select %1 from ArticoliProg Where Articolo = 'P1'").arg(QLatin1String(campo)))
            .toCurrency()
            .units();
    };
    // ...577.5807 + 36.00 = ...613.5807, at two decimals ...613.58
    EXPECT_EQ(unita("ValScarico"), 9223372035856135800);
    // ...577.5807 + 3 x 8.10 = ...601.8807, at two decimals ...601.88
    EXPECT_EQ(unita("ValScaUC"), 9223372035856018800);
}

// Runs every test above once per engine in kBothEngines, each named by engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, Posting, kBothEngines, engineParamName);

} // namespace
