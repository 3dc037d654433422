// The totals of a line over its levels, through evasord_run on a SQLite file and on PostgreSQL:
// whatever order the database returns the levels in, the document line and the movement row
// store the levels' own sum, the same on every engine and every run.
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

class SommeLivelli : public ::testing::TestWithParam<MotoreDb> {};

// Two lines of ART00005 at 0.10 a piece, their levels written out of their key order: S 1, M 2
// (0.10 + 0.20) and S 1, M 2, L 3 (0.10 + 0.20 + 0.30). Summed as binary doubles the first gives
// 0.30000000000000004 in any order, the second 0.6 or 0.6000000000000001 by the order.
TEST_P(SommeLivelli, ALineTakesTheExactSumOfItsLevels)
{
    struct Modo {
        const char *nome;
        QStringList argomenti;
        QString righe;
    };
    const Modo modi[] = {{"ddt", {}, "DdtDett WHERE TipoRiga = 'A'"},
                         {"fattura", {"--tipo-evasione", "FAT"}, "FatDett WHERE TipoRiga = 'A'"},
                         {"corrispettivo", {"--corrispettivo"}, "MovMagDett WHERE Articolo IS NOT NULL"}};
    for (const Modo &modo : modi) {
        SCOPED_TRACE(modo.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        if (modo.argomenti.contains(QStringLiteral("--corrispettivo")))
            r.esegui(QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'"));
        suite::OrderInput o;
        o.cliente = 6;
        o.righe = {{.articolo = art(5), .prezzo = 0.1, .livelli = {{"S", "ROSSO", 1}, {"M", "ROSSO", 2}}},
                   {.articolo = art(5), .prezzo = 0.1, .livelli = {{"S", "BLU", 1}, {"M", "BLU", 2}, {"L", "BLU", 3}}}};
        r.ordine(o);

        QString giornale;
        EXPECT_EQ(r.eseguiRun(modo.argomenti, &giornale), 0) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains("Elaborazione terminata")) << giornale.toStdString();
        // compared in the database: the text of a double shows 15 digits, not the stored one
        EXPECT_EQ(r.righe("SELECT Qta FROM " + modo.righe + " AND ValTotale = 0.3 AND ValEuro = 0.3"
                          " UNION ALL SELECT Qta FROM " + modo.righe + " AND ValTotale = 0.6 AND ValEuro = 0.6"),
                  (QStringList{"3", "6"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SommeLivelli, kBothEngines, engineParamName);

} // namespace
