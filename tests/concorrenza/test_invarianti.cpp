// The checks of the concurrent runs hold on the company as the fixture builds it, and each
// names the fault it is there for.
#include "invarianti.h"

#include "companyfixture.h"
#include "connessionedb.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "scratchdb.h"

#include <gtest/gtest.h>

namespace {

// Each test works on its own scratch database on the engine it is given, with a company of 30
// orders, 6 customers and 16 articles.
class Invarianti : public ::testing::TestWithParam<MotoreDb> {
protected:
    // A test is skipped, not failed, when no scratch database can be made on this engine.
    void SetUp() override
    {
        nuovaDitta();
        if (IsSkipped() || !db)
            GTEST_SKIP();
    }
    // Drops the previous context and database before making new ones, so each call, including each
    // case of EachFaultIsNamed, starts from an untouched company. When the database cannot be
    // made, no company is built and callers must check db.
    void nuovaDitta()
    {
        contesto.reset();
        db.reset();
        contesto = std::make_unique<ContestoDiProva>();
        db = ScratchDb::create(GetParam());
        if (db)
            contesto->creaDitta(*db, suite::FixtureOptions{.orders = 30, .customers = 6, .articles = 16});
    }
    // Runs the statement on the company connection, not through db, and ignores its result.
    void esegui(const QString &sql) { ggDbAzienda->Esegui(gsNomeConn, sql); }

    std::unique_ptr<ContestoDiProva> contesto;
    std::unique_ptr<ScratchDb> db;
};

TEST_P(Invarianti, TheFixtureHoldsThem)
{
    // The snapshot is taken before any change; verificaInvarianti checks the company against it.
    const OrdiniPrima prima = fotografaOrdini();
    EXPECT_EQ(verificaInvarianti(prima, 2024), QStringList{});
    EXPECT_EQ(righeRimaste(), QStringList{});
    // Every 10th order is partly fulfilled; none is fulfilled in full.
    EXPECT_EQ(ordiniEvasi(2024), QList<int>{});
}

TEST_P(Invarianti, EachFaultIsNamed)
{
    struct Caso {
        const char *guasto;
        QStringList sql;
        QString atteso;
    };
    // Order 1's first line: article line 1 of the fixture.
    const QList<Caso> casi = {
        {"a second document line for an order line",
         {"Insert Into DdtTest (Anno, NumRif) Values (2024, 1)",
          "Insert Into DdtDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, TipoProv, AnnoRifProv, NumRifProv, RigaRifProv, "
          "QtaProv) Values (2024, 1, 1, 1, 'A', 'O', 2024, 1, 1, 1)"},
         QStringLiteral("riga ordine 2024/1 riga 1: evasa 0 in piu', nei documenti 1")},
        {"a header left without lines", {"Insert Into FatTest (Anno, NumRif) Values (2024, 1)"},
         QStringLiteral("FatTest 2024/1 senza righe")},
        {"a number given up",
         {"Insert Into DdtTest (Anno, NumRif) Values (2024, 1)", "Insert Into DdtTest (Anno, NumRif) Values (2024, 3)",
          "Insert Into DdtDett (Anno, NumRif, RigLiv, RigDet, TipoRiga) Values (2024, 1, 1, 1, 'D')",
          "Insert Into DdtDett (Anno, NumRif, RigLiv, RigDet, TipoRiga) Values (2024, 3, 1, 1, 'D')"},
         QStringLiteral("DdtTest: numero 2024/2 saltato")},
        {"a movement number given up",
         {"Insert Into MovMagTes (Anno, NumReg) Values (2024, 2)"},
         QStringLiteral("MovMagTes: numero 2024/1 saltato")},
        {"a committed quantity lost",
         {"Update ArticoliProg Set QtaImpCli = QtaImpCli + 1 Where Anno = 2024 And Articolo = 'ART00001'"},
         QStringLiteral("progressivo ART00001")},
        {"an order closed with open lines", {"Update OrdVenTest Set Stato = 'E' Where Anno = 2024 And NumRif = 2"},
         QStringLiteral("ordine 2024/2 'E' con righe aperte")},
    };
    // Each case gets a fresh company, so one case's damage never shows up in another.
    for (const Caso &c : casi) {
        nuovaDitta();
        const OrdiniPrima prima = fotografaOrdini();
        // In the "number given up" case, delivery notes 1 and 3 each get one description line.
        // Only the gap at 2 should be reported, and the lines keep the "without lines" check
        // quiet.
        for (const QString &sql : c.sql)
            esegui(sql);
        const QStringList guasti = verificaInvarianti(prima, 2024);
        // Exactly one fault is expected: a damage that also trips a second check fails here.
        EXPECT_EQ(guasti.size(), 1) << c.guasto << ": " << guasti.join(QStringLiteral(" | ")).toStdString();
        // The isEmpty guard keeps first() from being called on an empty list when nothing was
        // found.
        EXPECT_TRUE(!guasti.isEmpty() && guasti.first().startsWith(c.atteso))
            << c.guasto << ": " << guasti.join(QStringLiteral(" | ")).toStdString();
    }
}

// Every test of the suite runs once on each engine.
INSTANTIATE_TEST_SUITE_P(Engines, Invarianti, kBothEngines, engineParamName);

} // namespace
