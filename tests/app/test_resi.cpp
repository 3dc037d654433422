// Return lines (a negative quantity with a negative amount, as the suite's order entry writes a
// customer's return), through evasord_run on a SQLite file and on PostgreSQL: delivered whole
// into a delivery note, an invoice or a cash sale, with or without levels, the order line and
// its levels count them as fulfilled and their commitment is released, as a positive line's is.
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

class Resi : public ::testing::TestWithParam<MotoreDb> {};

const QString kImpegni = QStringLiteral(
    "SELECT Articolo, Livello1, Livello2, QtaImpCli, ValImpCli FROM ArticoliProg WHERE Anno = 2024 AND "
    "Articolo IN ('ART00003', 'ART00005') AND (QtaImpCli <> 0 OR ValImpCli <> 0) ORDER BY Articolo, Livello1");

// Order 1 of customer 6, all returns: ART00003 -2 x 12.50 (-25.00), ART00005 in levels S/ROSSO -2
// and M/BLU -1 at 20.00 (-40.00, -20.00). Order 2 of customer 2, open and not run, commits
// ART00003 10 (125.00), ART00005 S/ROSSO 5 (100.00) and M/BLU 3 (60.00); the returns' own
// commitments are booked on the same progressives, as the order entry books them.
void ordiniConResi(EvasioneReale &r)
{
    // an amount as the engine stores it: SQLite keeps its ten-thousandths
    const auto euro = [&](int importo) {
        return QString::number(r.motore() == MotoreDb::SQLite ? importo * 10000 : importo);
    };
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(3), .qta = -2, .prezzo = 12.5},
               {.articolo = art(5), .prezzo = 20, .livelli = {{"S", "ROSSO", -2}, {"M", "BLU", -1}}}};
    r.ordine(o);
    o.cliente = 2;
    o.righe = {{.articolo = art(3), .qta = 10, .prezzo = 12.5},
               {.articolo = art(5), .prezzo = 20, .livelli = {{"S", "ROSSO", 5}, {"M", "BLU", 3}}}};
    r.ordine(o);
    r.esegui("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli - 2, ValImpCli = ValImpCli - " + euro(25) +
             " WHERE Anno = 2024 AND Articolo = 'ART00003'");
    r.esegui("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli - 2, ValImpCli = ValImpCli - " + euro(40) +
             " WHERE Anno = 2024 AND Articolo = 'ART00005' AND Livello1 = 'S' AND Livello2 = 'ROSSO'");
    r.esegui("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli - 1, ValImpCli = ValImpCli - " + euro(20) +
             " WHERE Anno = 2024 AND Articolo = 'ART00005' AND Livello1 = 'M' AND Livello2 = 'BLU'");
}

TEST_P(Resi, AReturnLineIsFulfilledWholeAndItsCommitmentReleased)
{
    struct Modo {
        const char *nome;
        QStringList argomenti;
        QString righe, livelli; // the document's lines and levels, "" for a cash sale's
    };
    const QStringList soloIlPrimo{"--numero-da", "1", "--numero-a", "1"};
    const Modo modi[] = {{"ddt", soloIlPrimo, "DdtDett", "DdtLiv"},
                         {"fattura", soloIlPrimo + QStringList{"--tipo-evasione", "FAT"}, "FatDett", "FatLiv"},
                         {"corrispettivo", soloIlPrimo + QStringList{"--corrispettivo"}, "", ""}};
    for (const Modo &modo : modi) {
        SCOPED_TRACE(modo.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        if (QString(modo.righe).isEmpty())
            r.esegui(QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'"));
        ordiniConResi(r);
        ASSERT_EQ(r.righe(kImpegni), (QStringList{"ART00003 ~\u00e7~ ~\u00e7~ 8 100", "ART00005 M BLU 2 40",
                                                  "ART00005 S ROSSO 3 60"}));

        QString giornale;
        EXPECT_EQ(r.eseguiRun(modo.argomenti, &giornale), 0) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains("Elaborazione terminata")) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("Errore")) << giornale.toStdString();

        if (!modo.righe.isEmpty()) {
            EXPECT_EQ(r.righe("SELECT Articolo, Qta, ValTotale, QtaProv, RigaRifProv FROM " + modo.righe +
                              " WHERE TipoRiga = 'A' ORDER BY RigDet"),
                      (QStringList{"ART00003 -2 -25 -2 1", "ART00005 -3 -60 -3 2"}));
            EXPECT_EQ(r.righe("SELECT Livello1, Qta, ValTotale, QtaProv FROM " + modo.livelli + " ORDER BY Livello1"),
                      (QStringList{"M -1 -20 -1", "S -2 -40 -2"}));
        } else {
            EXPECT_EQ(r.righe("SELECT Articolo, Qta, ValTotale FROM MovMagDett WHERE Articolo IS NOT NULL ORDER BY RigReg"),
                      (QStringList{"ART00003 -2 -25", "ART00005 -3 -60"}));
            EXPECT_EQ(r.righe("SELECT Livello1, Qta, ValTotale FROM MovMagLiv ORDER BY Livello1"),
                      (QStringList{"M -1 -20", "S -2 -40"}));
        }
        // the returns fulfilled whole, the order closed
        EXPECT_EQ(r.righe("SELECT RigDet, Qta, QtaEvasa, StatoRiga FROM OrdVenDett WHERE NumRif = 1 ORDER BY RigDet"),
                  (QStringList{"1 -2 -2 E", "2 -3 -3 E"}));
        EXPECT_EQ(r.righe("SELECT Livello1, Qta, QtaEvasa, StatoRiga FROM OrdVenLiv WHERE NumRif = 1 ORDER BY Livello1"),
                  (QStringList{"M -1 -1 E", "S -2 -2 E"}));
        EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 E", "2 null"}));
        // only the open order's commitments are left
        EXPECT_EQ(r.righe(kImpegni), (QStringList{"ART00003 ~\u00e7~ ~\u00e7~ 10 125", "ART00005 M BLU 3 60",
                                                  "ART00005 S ROSSO 5 100"}));
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});

        // nothing of it is left for a later run
        EXPECT_EQ(r.eseguiRun(modo.argomenti, &giornale), 4) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains("Non ci sono Ordini vendita nell'intervallo")) << giornale.toStdString();
    }
}

// A balance-only run closes the returns without delivering them: nothing is written but their
// state, and what they still commit goes back as a positive line's remainder does.
TEST_P(Resi, ABalanceOnlyRunClosesAReturnAndReleasesItsCommitment)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordiniConResi(r);

    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--numero-da", "1", "--numero-a", "1", "--solo-a-saldo"}, &giornale), 0)
        << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT RigDet, Qta, QtaEvasa, StatoRiga FROM OrdVenDett WHERE NumRif = 1 ORDER BY RigDet"),
              (QStringList{"1 -2 0 E", "2 -3 0 E"}));
    EXPECT_EQ(r.righe("SELECT Livello1, Qta, QtaEvasa, StatoRiga FROM OrdVenLiv WHERE NumRif = 1 ORDER BY Livello1"),
              (QStringList{"M -1 0 E", "S -2 0 E"}));
    EXPECT_EQ(r.righe(kImpegni), (QStringList{"ART00003 ~\u00e7~ ~\u00e7~ 10 125", "ART00005 M BLU 3 60",
                                              "ART00005 S ROSSO 5 100"}));
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
}

INSTANTIATE_TEST_SUITE_P(Engines, Resi, kBothEngines, engineParamName);

} // namespace
