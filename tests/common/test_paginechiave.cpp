// A query read a page at a time by its key, on both engines: every row once and in the key's
// order whatever the size of a page, rows with a Null in their key among them (order lines
// without levels, joined to their levels).
#include "companyfixture.h"
#include "connessionedb.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "gestrecordset.h"
#include "paginechiave.h"
#include "scratchdb.h"

#include <gtest/gtest.h>

namespace {

class PagineChiavi : public ::testing::TestWithParam<MotoreDb> {};

const QString kCampi = QStringLiteral("OrdVenDett.NumRif, OrdVenDett.RigLiv, OrdVenLiv.Livello1, OrdVenLiv.Livello2");
const QString kDaWhere = QStringLiteral(
    " FROM OrdVenDett LEFT JOIN OrdVenLiv ON OrdVenDett.Anno = OrdVenLiv.Anno AND OrdVenDett.NumRif = OrdVenLiv.NumRif"
    " AND OrdVenDett.RigLiv = OrdVenLiv.RigLiv Where OrdVenDett.Anno = 2024");

ChiavePagine chiave()
{
    return ChiavePagine({{QStringLiteral("OrdVenDett.NumRif"), 3},
                         {QStringLiteral("OrdVenDett.RigLiv"), 3},
                         {QStringLiteral("OrdVenLiv.Livello1"), 8},
                         {QStringLiteral("OrdVenLiv.Livello2"), 8}});
}

// The rows read through pages of `righe`, each as its key, and the pages' sizes.
QStringList letteAPagine(int32_t righe, std::vector<int32_t> *pagine = nullptr)
{
    GestRecordset rs;
    PagineChiave p(rs, QString(), kCampi, kDaWhere, chiave(), righe, dbOpenSnapshot);
    QStringList lette;
    while (p.Prossima()) {
        const QString &a = p.Alias();
        if (pagine)
            pagine->push_back(rs.RecordCount(a));
        for (; !rs.Eof(a); rs.MoveNext(a)) {
            QStringList campi;
            for (const char16_t *c : {u"OrdVenDett.NumRif", u"OrdVenDett.RigLiv", u"OrdVenLiv.Livello1", u"OrdVenLiv.Livello2"})
                campi << (rs.ValoreCampo(a, c).isNull() ? QStringLiteral("-") : rs.ValoreCampo(a, c).text());
            lette << campi.join(QLatin1Char('|'));
        }
        EXPECT_FALSE(p.Alias().isEmpty());
    }
    EXPECT_FALSE(p.Prossima());
    return lette;
}

TEST_P(PagineChiavi, EveryRowOnceInKeyOrderWhateverThePage)
{
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    ContestoDiProva contesto;
    contesto.creaDitta(*db, suite::FixtureOptions{.orders = 4, .linesPerOrder = 3, .customers = 4, .articles = 10});

    const QStringList intere = letteAPagine(100000);
    // Lines without levels (a Null in the key) beside lines of several levels.
    ASSERT_GT(intere.filter(QStringLiteral("|-|-")).size(), 0) << intere.join(QLatin1Char('\n')).toStdString();
    ASSERT_LT(intere.filter(QStringLiteral("|-|-")).size(), intere.size());
    for (int32_t righe = 1; righe <= 7; ++righe)
        EXPECT_EQ(letteAPagine(righe), intere) << "righe " << righe;
    // A page as long as the rows: the next finds none.
    std::vector<int32_t> pagine;
    EXPECT_EQ(letteAPagine(static_cast<int32_t>(intere.size()), &pagine), intere);
    EXPECT_EQ(pagine, std::vector<int32_t>{static_cast<int32_t>(intere.size())});
}

INSTANTIATE_TEST_SUITE_P(Engines, PagineChiavi, kBothEngines, engineParamName);

} // namespace
