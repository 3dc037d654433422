// The picking window "Selezione ordini da evadere" of the real program worked from the keyboard
// as a clerk works it, on a SQLite file and on PostgreSQL: the flags switched without the mouse,
// the grid keys pressed while a cell is being typed, the keys after a message of a cell's rules
// and the summary row of a line with levels, numbers no document can carry refused in their
// cell, a refused line named with the keys on it, a description line that takes no quantity,
// Ctrl+V on a cell and the rate of a group in a foreign currency.
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

// The keys from a grid to "&Prosegui >>>", pressed: the grids after it, then "&Nascondi
// Livelli" and "&Annulla" ("&Visualizza", greyed, takes no keys).
QStringList prosegui(int griglia)
{
    QStringList tasti;
    for (int i = griglia; i < 2 + 3; ++i)
        tasti << "Tab";
    tasti << "Space";
    return tasti;
}

// The same the other way round: F10 on to the order grid, then Shift+Tab to the window's last
// control.
QStringList proseguiDagliOrdini(int griglia)
{
    QStringList tasti;
    for (int i = griglia; i > 0 && i < 3; ++i)
        tasti << "F10";
    tasti << "Shift+Tab" << "Space";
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

class PrelievoDaTastiera : public ::testing::TestWithParam<MotoreDb> {};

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
    r.risposte({"aperta"}); // the warning stays up until Esc closes it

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
    EXPECT_TRUE(r.attendiConteggio("SELECT COUNT(*) FROM OrdVenEvaDett WHERE Livello1 = '*liv' AND QtaDaEva = 2", 1))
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

// Left and Right leave a flag or a number being typed with the value taken, as Up and Down do:
// "S" under "Sel.", Right, "S" under "Tutto" picks the order whole; 4 under "Da Evad.", Right,
// "S" under "A Saldo", Left back, closes the line on its 4; 2 on the next line, Left.
TEST_P(PrelievoDaTastiera, LeftAndRightLeaveAFlagOrANumberBeingTyped)
{
    struct Caso {
        const char *nome;
        QStringList tasti;
        QStringList righe, stati;
    };
    const Caso casi[] = {
        {"flags of the order", QStringList{"S", "Right", "S", "Return", "F10"} + proseguiDagliOrdini(1),
         {"ART00001 10", "ART00002 3"}, {"1 10 E", "2 3 E"}},
        {"quantities and A Saldo",
         QStringList{"S", "Return", "F10",          // order 1 picked, to "Da Evad." of its first line
                     "4", "Right", "S", "Left",     // ART00001: 4, closed
                     "Down", "2", "Left"}           // ART00002: 2
             + proseguiDagliOrdini(1),
         {"ART00001 4", "ART00002 2"}, {"1 4 E", "2 2 P"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        ordineConSpese(r);
        EXPECT_EQ(r.esegui(Richiesta{}.manuale(c.tasti)), QStringList{"Elaborazione terminata"});
        EXPECT_EQ(r.righe("SELECT Articolo, Qta FROM DdtDett WHERE TipoRiga <> 'D' ORDER BY RigDet"), c.righe);
        EXPECT_EQ(r.righe("SELECT RigDet, QtaEvasa, StatoRiga FROM OrdVenDett ORDER BY RigDet"), c.stati);
        nienteInSospeso(r);
    }
}

// A line sold by the metre, of pieces 2.5 m long, with the quantity from dimensions on: F8 on
// its "Da Evad." opens "Calcola quantità da dimensione" as a double click does, also from the
// cell being typed (its 7 is taken, then replaced); 4 pieces and Enter make 4 x 2.5 = 10 m.
TEST_P(PrelievoDaTastiera, F8OpensTheDimensionsDialog)
{
    for (const QStringList &tasti : {QStringList{"F8", "4", "Return"}, QStringList{"7", "F8", "4", "Return"}}) {
        SCOPED_TRACE(tasti.join(",").toStdString());
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        r.parametroPersonale("Vendite", "QtaDaDimen", "S");
        r.parametroPersonale("Vendite", "QtaDaDimUML", "ML");
        r.parametroPersonale("Vendite", "QtaDaDimUMQ", "MQ");
        r.parametroPersonale("Vendite", "QtaDaDimUMC", "MC");
        suite::OrderInput o;
        o.cliente = 6;
        o.righe = {{.articolo = art(2), .qta = 20, .prezzo = 3, .extra = {{"UM", "ML"}, {"Lunghezza", 2500.0}}}};
        r.ordine(o);

        QStringList picking = QStringList{"S", "Return", "F10"} + tasti; // order 1 picked, to "Da Evad."
        picking << proseguiDagliOrdini(1);
        EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)), QStringList{"Elaborazione terminata"});
        EXPECT_EQ(r.righe("SELECT Articolo, UM, Qta, ValTotale FROM DdtDett WHERE TipoRiga <> 'D'"),
                  QStringList{"ART00002 ML 10 30"});
        EXPECT_EQ(r.righe("SELECT QtaEvasa, StatoRiga FROM OrdVenDett"), QStringList{"10 P"});
        nienteInSospeso(r);
    }
}

// Quantities are read the Italian way: "1.000" is a thousand, "1,5" one and a half, and the
// keypad's decimal key types the comma. A text that is no such number ("1.5", "1o", "abc") is
// refused with a message, and the cell keeps the 1,5 typed before.
TEST_P(PrelievoDaTastiera, AQuantityNotWrittenTheItalianWayIsRefused)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(1), .qta = 2000, .prezzo = 1},
               {.articolo = art(2), .qta = 10, .prezzo = 1},
               {.articolo = art(3), .qta = 10, .prezzo = 1}};
    r.ordine(o);

    QStringList picking{"S", "Return", "F10",                           // order 1 picked, to its first line
                        "1", ".", "0", "0", "0", "Return", "Down",      // ART00001: a thousand
                        "1", "Virgola", "5", "Return",                  // ART00002: 1,5
                        "1", ".", "5", "Return", "1", "o", "Return",    // refused
                        "a", "b", "c", "Return", "Down",                // refused
                        "2", "Num+.", "5", "Return"};                   // ART00003: 2,5 from the keypad
    picking << proseguiDagliOrdini(1);
    const auto rifiuto = [](const QString &testo) {
        return QString::fromUtf8("Quantità da evadere non valida: \"") + testo +
               "\"\r\nUsare la virgola per i decimali (1,5) e il punto solo per le migliaia (1.000)";
    };
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)),
              (QStringList{rifiuto("1.5"), rifiuto("1o"), rifiuto("abc"), "Elaborazione terminata"}));

    EXPECT_EQ(r.righe("SELECT Articolo, Qta FROM DdtDett WHERE TipoRiga <> 'D' ORDER BY RigDet"),
              (QStringList{"ART00001 1000", "ART00002 1.5", "ART00003 2.5"}));
    nienteInSospeso(r);
}

// An order of customer 6 of one line, ART00001 10 x 38.25, in its currency, with further header
// fields.
void ordineDiUnaRiga(EvasioneReale &r, const QString &moneta = {}, suite::FieldValues testata = {})
{
    suite::OrderInput o;
    o.cliente = 6;
    o.moneta = moneta;
    o.righe = {{.articolo = art(1), .qta = 10, .prezzo = 38.25}};
    o.extra = std::move(testata);
    r.ordine(o);
}

// A quantity no document can carry is refused in its cell, in the grid's words, and the cell
// keeps its value: 4 typed then is the note's. On an open order, whose price is typed, a price
// beyond the limit is refused the same way and the line keeps its price.
TEST_P(PrelievoDaTastiera, ANumberNoDocumentCanCarryIsRefusedInItsCell)
{
    const auto oltre = [](const QString &cosa, const QString &testo) {
        return cosa + QString::fromUtf8(" oltre il limite gestito: \"") + testo +
               QString::fromUtf8("\"\r\nIl massimo è 9.000.000.000.000");
    };
    struct Caso {
        const char *nome;
        bool aperto;
        QStringList tasti;
        QStringList testi;
        QString riga;
    };
    const Caso casi[] = {
        {"quantities", false,
         tastiTesto("99999999999999999999") + QStringList{"Return"} + tastiTesto("100.000.000.000.000") +
             QStringList{"Return", "4", "Return"},
         {oltre(QString::fromUtf8("Quantità da evadere"), "99999999999999999999"),
          oltre(QString::fromUtf8("Quantità da evadere"), "100.000.000.000.000"), "Elaborazione terminata"},
         "ART00001 4 38.25"},
        {"price of an open order", true,
         QStringList{"4", "Return", "Right", "Right"} + tastiTesto("1.000.000.000.000.000") + QStringList{"Return", "Left", "Left"},
         {oltre("Valore unitario", "1.000.000.000.000.000"), "Elaborazione terminata"}, "ART00001 4 38.25"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        ordineDiUnaRiga(r, {}, c.aperto ? suite::FieldValues{{"OrdAperto", "S"}} : suite::FieldValues{});
        QStringList picking = QStringList{"S", "Return", "F10"} + c.tasti; // order 1 picked, to its line
        picking << prosegui(1);
        EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)), c.testi);
        EXPECT_EQ(r.righe("SELECT Articolo, Qta, ValUnitario FROM DdtDett WHERE TipoRiga <> 'D'"), QStringList{c.riga});
        nienteInSospeso(r);
    }
}

// A negative quantity on a line ordered positive is refused at "&Prosegui >>>" naming the order
// and the line, and the keys are on that line's "Da Evad.": 2 typed there is the note's.
TEST_P(PrelievoDaTastiera, ARefusedNegativeQuantityIsNamedWithTheKeysOnIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(1), .qta = 10, .prezzo = 38.25}, {.articolo = art(2), .qta = 3, .prezzo = 75.5}};
    r.ordine(o);

    QStringList picking{"S", "Return", "F10",           // order 1 picked, to its first line
                        "5", "Return", "Down",          // ART00001: 5
                        "-", "3", "Return"};            // ART00002: -3
    picking << prosegui(1);                             // refused
    picking << QStringList{"2", "Return"} << prosegui(1); // ART00002: 2
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)),
              (QStringList{QString::fromUtf8("Non è possibile evadere Quantità negative\r\nOrdine n.rif 1 anno 2024, riga 2"),
                           "Elaborazione terminata"}));
    EXPECT_EQ(r.righe("SELECT Articolo, Qta FROM DdtDett WHERE TipoRiga <> 'D' ORDER BY RigDet"),
              (QStringList{"ART00001 5", "ART00002 2"}));
    nienteInSospeso(r);
}

// A description line goes into the note as it is: its "Da Evad." takes no quantity (5 typed there
// is not taken, and no warning comes); F9 on the article line below it delivers that line.
TEST_P(PrelievoDaTastiera, ADescriptionLineTakesNoQuantity)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.tipoRiga = "D", .descrizione = "Consegna al piano"}, {.articolo = art(1), .qta = 10, .prezzo = 38.25}};
    r.ordine(o);

    QStringList picking{"S", "Return", "F10", // order 1 picked, to its description line
                        "5", "Return",        // not taken
                        "Down", "F9"};        // ART00001 whole
    picking << prosegui(1);
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)), QStringList{"Elaborazione terminata"});
    EXPECT_EQ(r.righe("SELECT Articolo, Qta FROM DdtDett WHERE TipoRiga <> 'D'"), QStringList{"ART00001 10"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett WHERE TipoRiga = 'D' AND Qta <> 0"), QStringList{"0"});
    nienteInSospeso(r);
}

// Ctrl+C on "Qta Ord." copies its 10, Ctrl+V on "Da Evad." (not being typed) pastes it: the
// line is delivered whole.
TEST_P(PrelievoDaTastiera, CtrlVOnACellPastesIntoIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordineDiUnaRiga(r);

    QStringList picking{"S", "Return", "F10",   // order 1 picked, to "Da Evad." of its line
                        "Left", "Left", "Ctrl+C", // "Qta Ord.": 10 copied
                        "Right", "Right", "Ctrl+V", "Return"};
    picking << prosegui(1);
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)), QStringList{"Elaborazione terminata"});
    EXPECT_EQ(r.righe("SELECT Articolo, Qta FROM DdtDett WHERE TipoRiga <> 'D'"), QStringList{"ART00001 10"});
    nienteInSospeso(r);
}

// The rate box of a group in US dollars reads its rate as the window "Cambi" does: "1.450" is
// refused as a text that reads two ways, the keys back on the box with its text selected, and
// 1450 typed over it is the note's rate.
TEST_P(PrelievoDaTastiera, TheRateOfAGroupIsReadAsTheRateWindowReadsIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordineDiUnaRiga(r, "USD");

    const QStringList alProsegui{"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Space"}; // from the rate box
    QStringList picking = QStringList{"Shift+Tab"} + tastiTesto("1.450") + QStringList{"Tab"} + // the rate box
                          QStringList{"S", "Return", "F10", "F9"};                              // order 1 whole
    picking << prosegui(1);                                                                     // refused
    picking << tastiTesto("1450") << alProsegui;
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)),
              (QStringList{QString::fromUtf8("Il cambio della moneta USD \"1.450\" si può leggere in due modi: 1450 oppure "
                                             "1,45.\r\nScriverlo senza il punto (1450) oppure con la virgola per i decimali "
                                             "(1,45)"),
                           "Elaborazione terminata"}));
    EXPECT_EQ(r.righe("SELECT Moneta, Cambio, TotMerce FROM DdtTest"), QStringList{"USD 1450 382.5"});
    nienteInSospeso(r);
}

INSTANTIATE_TEST_SUITE_P(Engines, PrelievoDaTastiera, kBothEngines, engineParamName);

} // namespace
