// A picking run stopped inside its order keeps for the recovery what the clerk picked: the
// order's lock and the user's staging, so that the recovery delivers the quantities picked and
// nothing else. A picking window that died while its user picked keeps its orders' locks until
// the user's next picking takes them back, whatever recovery the user runs meanwhile.
#include "evasionereale.h"

#include "menuservercontrol.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString kNonCompletata = QStringLiteral("L'evasione del gruppo di ordini non è stata completata");
const QString kRipristino = QStringLiteral("Elaborazione interrotta: lanciare il programma di ripristino per completare "
                                           "i documenti e gli ordini rimasti in sospeso.");

class PrelievoFermato : public ::testing::TestWithParam<MotoreDb> {};

// Order 1 of customer 6, three lines picked in part: ART00001 4 of 10, ART00002 2 of 3, ART00003
// 5 of 8. ART00002's progressive row cannot be written when the run gets to it: on PostgreSQL
// another connection holds it past the run's wait for locks and every retry; on a SQLite file,
// which has no row of its own to hold, the database refuses the write. The run stops inside the
// order, after its first line; the recovery then delivers the two lines left as they were
// picked, and a later automatic run only the rest.
TEST_P(PrelievoFermato, TheRecoveryDeliversWhatWasPickedBeforeTheStop)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(1), .qta = 10, .prezzo = 38.25},
               {.articolo = art(2), .qta = 3, .prezzo = 75.5},
               {.articolo = art(3), .qta = 8, .prezzo = 12.5}};
    r.ordine(o);
    const QStringList picking{"S", "Return", "F10",             // order 1 picked, to its first line
                              "4", "Return", "Down",            // ART00001: 4 of 10
                              "2", "Return", "Down",            // ART00002: 2 of 3
                              "5", "Return",                    // ART00003: 5 of 8
                              "Tab", "Tab", "Tab", "Tab", "Space"}; // "&Prosegui >>>"

    const QString tenuto = QStringLiteral("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli WHERE Articolo = 'ART00002'");
    QStringList testi;
    {
        QSqlDatabase altra;
        if (GetParam() == MotoreDb::PostgreSQL) {
            altra = r.connessione(QStringLiteral("altrui"));
            ASSERT_TRUE(altra.transaction());
            QSqlQuery q(altra);
            ASSERT_TRUE(q.exec(tenuto)) << q.lastError().text().toStdString();
        } else {
            r.rifiutaScritture(QStringLiteral("ArticoliProg"), QStringLiteral("UPDATE"),
                               QStringLiteral("NEW.Articolo = 'ART00002'"));
        }
        const std::unique_ptr<ProgrammaDiProva> p = r.avvia(Richiesta{}.manuale(picking, 0));
        ASSERT_TRUE(p);
        EXPECT_TRUE(MenuServerControl::waitFor([&] {
            return !p->testiDialoghi().filter(kNonCompletata).isEmpty() || !p->menu().programRunning();
        })) << p->testiDialoghi().join(" | ").toStdString();
        testi = p->testiDialoghi();
        p->menu().command("fine");
        EXPECT_EQ(p->attendiFine(), 0);
        if (altra.isValid()) {
            altra.rollback();
            altra.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("altrui"));
    if (GetParam() == MotoreDb::SQLite)
        r.accettaScritture(QStringLiteral("ArticoliProg"));
    EXPECT_EQ(testi.filter(kNonCompletata).size(), 1) << testi.join(" | ").toStdString();
    EXPECT_EQ(testi.filter(kRipristino).size(), 1) << testi.join(" | ").toStdString();

    // Stopped after the first line: ART00001's 4 delivered, the other two lines taken by the
    // run. The order's lock and what was picked of it stay for the recovery.
    EXPECT_EQ(r.righe("SELECT Articolo, Qta FROM DdtDett WHERE TipoRiga = 'A'"), QStringList{"ART00001 4"});
    EXPECT_EQ(r.righe("SELECT RigDet, QtaEvasa, FlagStato FROM OrdVenDett ORDER BY RigDet"),
              (QStringList{"1 4 0", "2 0 4", "3 0 4"}));
    EXPECT_EQ(r.righe("SELECT Tipo, Anno, NumReg FROM LockGest WHERE Tipo = 'O'"), QStringList{"O 2024 1"});
    EXPECT_EQ(r.righe("SELECT RigDet, QtaDaEva FROM OrdVenEvaDett ORDER BY RigDet"), (QStringList{"1 4", "2 2", "3 5"}));

    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(QStringLiteral("Ripristino terminato"))) << giornale.toStdString();

    // The note as an undisturbed picking makes it: 4 x 38.25 = 153.00, 2 x 75.50 = 151.00 (VAT
    // 22 %, 304.00 taxable, 66.88 VAT) and 5 x 12.50 = 62.50 (VAT 10 %, 6.25): goods 366.50, VAT
    // 73.13, total 439.63.
    EXPECT_EQ(r.righe("SELECT Articolo, Qta, ValTotale, QtaProv FROM DdtDett WHERE TipoRiga = 'A' ORDER BY RigDet"),
              (QStringList{"ART00001 4 153 4", "ART00002 2 151 2", "ART00003 5 62.5 5"}));
    EXPECT_EQ(r.righe("SELECT NumRif, TotMerce, TotSpese, TotImpon, TotIva, TotDocum FROM DdtTest"),
              QStringList{"1 366.5 0 366.5 73.13 439.63"});
    EXPECT_EQ(r.righe("SELECT RigDet, Qta, QtaEvasa, StatoRiga, FlagStato FROM OrdVenDett ORDER BY RigDet"),
              (QStringList{"1 10 4 P 0", "2 3 2 P 0", "3 8 5 P 0"}));
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"P"});
    // still committed: 6 x 38.25 = 229.50, 1 x 75.50, 3 x 12.50 = 37.50
    EXPECT_EQ(r.righe("SELECT Articolo, QtaImpCli, ValImpCli FROM ArticoliProg WHERE QtaImpCli <> 0 OR ValImpCli <> 0"
                      " ORDER BY Articolo"),
              (QStringList{"ART00001 6 229.5", "ART00002 1 75.5", "ART00003 3 37.5"}));
    for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;

    // A later automatic run delivers what was not picked, and only that (into the same open note).
    EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, Articolo, Qta FROM DdtDett WHERE TipoRiga = 'A' ORDER BY NumRif, RigDet"),
              (QStringList{"1 ART00001 4", "1 ART00002 2", "1 ART00003 5", "1 ART00001 6", "1 ART00002 1",
                           "1 ART00003 3"}));
    EXPECT_EQ(r.righe("SELECT RigDet, QtaEvasa, StatoRiga FROM OrdVenDett ORDER BY RigDet"),
              (QStringList{"1 10 E", "2 3 E", "3 8 E"}));
}

// The picking window dies (killed) with customer 2's order picked; then the same user's automatic
// run of customer 6 stops on the database's refusal of its note's line, and the recovery finishes
// that run. The dead picking's order is none of that run's: it keeps its lock, which the user's
// next picking takes back, showing the order unpicked.
TEST_P(PrelievoFermato, ADeadPickingsOrdersAreNotTheRecoverysOfAnotherRun)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    // customer 2's order 1, the picking's; customer 6's order 2, the run's
    for (const int cliente : {2, 6}) {
        suite::OrderInput o;
        o.cliente = cliente;
        o.righe = {{.articolo = art(1), .qta = 3, .prezzo = 10}};
        r.ordine(o);
    }

    std::unique_ptr<ProgrammaDiProva> morto = r.avvia(Richiesta{}.manuale({"S", "Return", "F10"}, 0));
    ASSERT_TRUE(morto);
    ASSERT_TRUE(r.attendiConteggio("SELECT COUNT(*) FROM LockGest WHERE Tipo = 'O'", 1));
    morto->menu().killProgram();
    EXPECT_EQ(morto->attendiFine(), -1);
    morto.reset();
    const QString delPrelievo = QStringLiteral("SELECT Tipo, Anno, NumReg, PadreTipo FROM LockGest WHERE Tipo IN ('O', 'V')"
                                               " ORDER BY Tipo");
    const QStringList prelievo = r.righe(delPrelievo);
    ASSERT_EQ(prelievo.size(), 2);
    ASSERT_TRUE(prelievo.front().startsWith(QStringLiteral("O 2024 1 V"))) << prelievo.join(" | ").toStdString();

    r.rifiutaScritture(QStringLiteral("DdtDett"), QStringLiteral("INSERT"), QStringLiteral("NEW.TipoRiga = 'A'"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--cliente-da", "14010006"}, &giornale), 3) << giornale.toStdString();
    r.accettaScritture(QStringLiteral("DdtDett"));
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(QStringLiteral("Ordine 2024/1"))) << giornale.toStdString();

    // the run's order delivered; the picking's still as the dead window left it
    EXPECT_EQ(r.righe("SELECT NumRif, QtaEvasa, StatoRiga FROM OrdVenDett ORDER BY NumRif"), (QStringList{"1 0 null", "2 3 E"}));
    EXPECT_EQ(r.righe(delPrelievo), prelievo);
    for (const char *tabella : {"DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;

    // the user's next picking takes it back: the order shown unpicked, its lock gone
    std::unique_ptr<ProgrammaDiProva> ripreso = r.avvia(Richiesta{}.manuale({}, 0));
    ASSERT_TRUE(ripreso);
    EXPECT_TRUE(r.attendiConteggio("SELECT COUNT(*) FROM OrdVenEvaTest WHERE NumRif = 1 AND Selez = 'N'", 1));
    EXPECT_EQ(r.righe("SELECT Tipo, Utente FROM LockGest ORDER BY Tipo"), QStringList{"V demo"});
    ripreso->menu().command("fine");
    EXPECT_EQ(ripreso->attendiFine(), 0);
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
}

INSTANTIATE_TEST_SUITE_P(Engines, PrelievoFermato, kBothEngines, engineParamName);

} // namespace
