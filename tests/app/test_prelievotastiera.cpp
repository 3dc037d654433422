// The picking window "Selezione ordini da evadere" of the real program worked from the keyboard
// as a clerk works it, on a SQLite file and on PostgreSQL: the flags switched without the mouse,
// the grid keys pressed while a cell is being typed, the keys after a message of a cell's rules
// and the summary row of a line with levels.
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

// The keys from a grid to "&Prosegui >>>", pressed: the grids after it, then "&Nascondi
// Livelli", "&Visualizza" and "&Annulla".
QStringList prosegui(int griglia)
{
    QStringList tasti;
    for (int i = griglia; i < 2 + 4; ++i)
        tasti << "Tab";
    tasti << "Space";
    return tasti;
}

void nienteInSospeso(EvasioneReale &r)
{
    for (const char *tabella : {"OrdVenEvaTest", "OrdVenEvaDett", "OrdVenEvaSpese", "LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;
}

// An order of customer 6: ART00001 10 x 38.25 and ART00002 3 x 75.50, with its transport and
// packing.
void ordineConSpese(EvasioneReale &r)
{
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(1), .qta = 10, .prezzo = 38.25}, {.articolo = art(2), .qta = 3, .prezzo = 75.5}};
    o.spese = {{.spesa = "TRA", .importo = 15}, {.spesa = "IMB", .percentuale = 2}};
    r.ordine(o);
}

// An order of customer 6 of one line with levels: ART00005 S/ROSSO 2 and M/BLU 3 x 20.00.
void ordineConLivelli(EvasioneReale &r)
{
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(5), .prezzo = 20, .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3}}}};
    r.ordine(o);
}

class PrelievoDaTastiera : public ::testing::TestWithParam<Engine> {};

// Space on "Sel." picks the order, Space on "A Saldo" closes a line, Space and "S" on the
// expenses' "Sel." pick the transport and the packing: what a click on each does.
TEST_P(PrelievoDaTastiera, SpaceAndTheLetterSwitchTheFlagsAsAClickDoes)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordineConSpese(r);

    QStringList picking{"Space", "F10",          // order 1 picked, to "Da Evad." of its first line
                        "F9", "Down",            // ART00001 whole
                        "Right", "Space",        // ART00002 closed, nothing delivered
                        "F10", "Space", "Down", "S"}; // the transport and the packing
    picking << prosegui(2);
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)), QStringList{"Elaborazione terminata"});

    EXPECT_EQ(r.righe("SELECT Articolo, Qta, ValTotale FROM DdtDett WHERE TipoRiga <> 'D'"), QStringList{"ART00001 10 382.5"});
    EXPECT_EQ(r.righe("SELECT Spesa FROM DdtSpese ORDER BY Spesa"), (QStringList{"IMB", "TRA"}));
    EXPECT_EQ(r.righe("SELECT RigDet, QtaEvasa, StatoRiga FROM OrdVenDett ORDER BY RigDet"), (QStringList{"1 10 E", "2 0 E"}));
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"E"});
    nienteInSospeso(r);
}

// "N" on an expense not picked and Space twice leave it out; "S" typed under "Sel." of the order
// and F10 straight after it pick the order and open its lines; 4 typed into "Da Evad." and F10
// straight after it keep the 4.
TEST_P(PrelievoDaTastiera, AGridKeyInACellBeingTypedTakesTheTypedValueFirst)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordineConSpese(r);

    QStringList picking{"S", "F10",                 // order 1 picked, to its first line
                        "4", "F10",                 // ART00001: 4, to the expenses
                        "N", "Down", "Space", "Space", // neither expense picked
                        "F10"};                     // back to the order grid
    picking << prosegui(0);
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)), QStringList{"Elaborazione terminata"});

    // 4 x 38.25 = 153.00
    EXPECT_EQ(r.righe("SELECT Articolo, Qta, ValTotale FROM DdtDett WHERE TipoRiga <> 'D'"), QStringList{"ART00001 4 153"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtSpese"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT RigDet, QtaEvasa FROM OrdVenDett ORDER BY RigDet"), (QStringList{"1 4", "2 0"}));
    nienteInSospeso(r);
}

// 30 typed on a line of 24: the warning is a window of its own, which takes the keys while it
// is up; answered, the keys are back on the line, so Down saves the 30 and goes to the next
// line, where 5 is typed.
TEST_P(PrelievoDaTastiera, AfterAWarningTheKeysAreBackOnTheCell)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(1), .qta = 24, .prezzo = 38.25}, {.articolo = art(2), .qta = 10, .prezzo = 75.5}};
    r.ordine(o);
    r.risposte({"attesa:30000"}); // the warning stays up until Esc closes it

    QStringList picking{"S", "Return", "F10",       // order 1 picked, to its first line
                        "3", "0", "Return",         // 30 of 24: the warning
                        "Escape",                   // answered
                        "Down", "5", "Return"};     // ART00002: 5
    picking << prosegui(1);
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)),
              (QStringList{"Attenzione: si sta evadendo più dell'ordinato", "Elaborazione terminata"}));

    EXPECT_EQ(r.righe("SELECT Articolo, Qta FROM DdtDett WHERE TipoRiga <> 'D' ORDER BY RigDet"),
              (QStringList{"ART00001 30", "ART00002 5"}));
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest"), QStringList{"1 P"});
    nienteInSospeso(r);
}

// A level of a line typed with the levels on show, then "&Nascondi Livelli": the line's summary
// row shows what its levels will deliver, 2 of M/BLU.
TEST_P(PrelievoDaTastiera, ASummaryRowShowsWhatItsLevelsWillDeliver)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordineConLivelli(r);

    std::unique_ptr<ProgrammaDiProva> p = r.avvia(Richiesta{}.manuale({"S", "Return", "F10", // order 1 picked
                                                                       "2", "Return", "Down", // M/BLU: 2
                                                                       "Tab", "Tab", "Space"}, // "&Nascondi Livelli"
                                                                      0));
    ASSERT_TRUE(p);
    EXPECT_TRUE(r.attendiConteggio("SELECT COUNT(*) FROM OrdVenEvaDett WHERE Livello1 = '*liv' AND QtaDaEva = 2", 1, 15000))
        << r.righe("SELECT Livello1, QtaDaEva FROM OrdVenEvaDett ORDER BY Livello1").join(" | ").toStdString();
    EXPECT_EQ(r.righe("SELECT Livello1, QtaDaEva FROM OrdVenEvaDett WHERE Livello1 <> '*liv' ORDER BY Livello1"),
              (QStringList{"M 2", "S 0"}));

    p->menu().command("fine");
    EXPECT_EQ(p->attendiFine(), 0);
    nienteInSospeso(r);
}

// The levels picked one by one (4 of M/BLU's 3, 1 of S/ROSSO's 2), then hidden: the summary
// row shows their 5, and the same 5 typed on it again leaves the levels as they were picked.
TEST_P(PrelievoDaTastiera, TheTotalOfItsLevelsTypedOnASummaryRowKeepsThem)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordineConLivelli(r);

    QStringList picking{"S", "Return", "F10",                            // order 1 picked
                        "4", "Return", "Down", "1", "Return", "Up",       // M/BLU 4, S/ROSSO 1
                        "Tab", "Tab", "Space",                            // "&Nascondi Livelli"
                        "Shift+Tab", "Shift+Tab", "Shift+Tab", "F10",     // the summary row
                        "5", "Virgola", "0", "0", "Return", "Tab"};      // its 5 again
    picking << prosegui(2);
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)),
              (QStringList{"Attenzione: si sta evadendo più dell'ordinato", "Elaborazione terminata"}));

    EXPECT_EQ(r.righe("SELECT Livello1, Qta FROM DdtLiv ORDER BY Livello1"), (QStringList{"M 4", "S 1"}));
    nienteInSospeso(r);
}

INSTANTIATE_TEST_SUITE_P(Engines, PrelievoDaTastiera, kBothEngines, engineParamName);

} // namespace
