// The expenses and the stamp duty of documents made by real runs of the program, on a SQLite file
// and on PostgreSQL: a percentage expense charged once on the goods of the whole document, however
// many orders it holds and however many runs fill it; a stamp expense of the payment terms paid
// once, as stamp duty. Every expected value is worked out by hand (prices net of VAT, euro).
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

const QString kTotali = QStringLiteral("TotMerce, TotSpese, TotImpon, TotIva, TotDocum, ImponRitAcc");

// An order of customer 6 ("BB30": no stamp duty, no bank charge) of one line at 22 % or 10 %,
// with packing "IMB" at 2 % of the goods (a code added to the document for every order) and
// the further expenses given.
int32_t ordineConImballo(EvasioneReale &r, suite::LineInput riga, std::vector<suite::ExpenseInput> altre = {})
{
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {std::move(riga)};
    o.spese = std::move(altre);
    o.spese.push_back({.spesa = "IMB", .percentuale = 2});
    return r.ordine(o);
}

void nienteInSospeso(EvasioneReale &r)
{
    for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;
}

class SpeseDocumenti : public ::testing::TestWithParam<MotoreDb> {};

// Two orders into one note, then a third order into the same open note by a later run: one
// packing row, charged on all the goods of the note each time the note is totalled.
TEST_P(SpeseDocumenti, APercentageExpenseIsChargedOnceOnTheWholeNote)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordineConImballo(r, {.articolo = art(1), .qta = 10, .prezzo = 38.25}, {{.spesa = "TRA", .importo = 15}}); // 382.50
    ordineConImballo(r, {.articolo = art(2), .qta = 3, .prezzo = 75.5});                                     // 226.50
    ordineConImballo(r, {.articolo = art(3), .qta = 4, .prezzo = 12.5});                                     // 50.00 at 10 %

    // orders 1 and 2: goods 382.50 + 226.50 = 609.00; transport 15.00 (once per note) and packing
    // 2 % of 609.00 = 12.18, expenses 27.18; taxable at 22 % 636.18, VAT 139.9596 = 139.96;
    // total 776.14
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--numero-da", "1", "--numero-a", "2"}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest"), QStringList{"1 609 27.18 636.18 139.96 776.14 0"});
    EXPECT_EQ(r.righe("SELECT NumRif, Riga, Spesa, Importo, Percentuale, Iva FROM DdtSpese ORDER BY Riga"),
              (QStringList{"1 1 TRA 15 0 22", "1 2 IMB 0 2 22"}));

    // order 3 joins the open note: goods 659.00, packing 2 % of 659.00 = 13.18 on the same row,
    // expenses 28.18; at 22 % 609.00 + 28.18 = 637.18, VAT 140.1796 = 140.18; at 10 % 50.00,
    // VAT 5.00; taxable 687.18, VAT 145.18, total 832.36
    const QStringList testi = r.esegui(Richiesta{});
    EXPECT_TRUE(testi.contains("Elaborazione terminata")) << testi.join(" | ").toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest"), QStringList{"1 659 28.18 687.18 145.18 832.36 0"});
    EXPECT_EQ(r.righe("SELECT NumRif, Riga, Spesa, Importo, Percentuale, Iva FROM DdtSpese ORDER BY Riga"),
              (QStringList{"1 1 TRA 15 0 22", "1 2 IMB 0 2 22"}));
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 E", "2 E", "3 E"}));
    nienteInSospeso(r);
}

// The same picked by hand, each order's packing clicked in the expenses grid: one row.
TEST_P(SpeseDocumenti, APercentageExpensePickedForEachOrderIsOneRow)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    ordineConImballo(r, {.articolo = art(1), .qta = 10, .prezzo = 38.25}); // 382.50
    ordineConImballo(r, {.articolo = art(2), .qta = 3, .prezzo = 75.5});   // 226.50

    const QStringList picking{"Right", "S", "Return", "Down",                     // "Tutto" of order 1
                              "S", "Return", "Up",                                // "Tutto" of order 2
                              "F10", "F10",                                       // to the expenses
                              "Clic", "Down", "Clic",                             // both packings picked
                              "F10",                                              // back to the orders
                              "Tab", "Tab", "Tab", "Tab", "Tab", "Space"};        // "&Prosegui >>>"
    EXPECT_EQ(r.esegui(Richiesta{}.manuale(picking)), QStringList{"Elaborazione terminata"});

    // goods 609.00, packing 2 % = 12.18; taxable 621.18 at 22 %, VAT 136.6596 = 136.66; total 757.84
    EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest"), QStringList{"1 609 12.18 621.18 136.66 757.84 0"});
    EXPECT_EQ(r.righe("SELECT NumRif, Riga, Spesa, Importo, Percentuale, Iva FROM DdtSpese ORDER BY Riga"),
              QStringList{"1 1 IMB 0 2 22"});
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 E", "2 E"}));
    nienteInSospeso(r);
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM OrdVenEvaTest"), QStringList{"0"});
}

// Customer 8 pays by one bill at 60 days ("TR60", payment type "TR": bills, stamps added) whose
// terms name the stamp expense "BOL" (kind "T": 2 % of each bill, rounded to the step of 1.00 of
// its lire amount, at least its minimum), and bears stamp duty. An invoice of 1,000.00 at 22 %:
// the stamp row written for the terms is the bill's stamp duty, not an expense as well.
TEST_P(SpeseDocumenti, TheStampExpenseOfTheTermsIsPaidOnceAsStampDuty)
{
    struct Caso {
        const char *nome;
        double minimo; // the stamp expense's ImportoMin
        QString totali, bollo;
    };
    const Caso casi[] = {
        // one bill of 1,000.00 + 220.00 VAT = 1,220.00; its stamp 2 % = 24.40, to the step 24.00,
        // raised to the minimum 77.47; total 1,220.00 + 77.47 = 1,297.47
        {"minimo", 77.47, "1000 0 1000 220 1297.47 0", "77.47"},
        // without a minimum the stamp stays 24.00: 1,244.00 in all
        {"senza minimo", 0, "1000 0 1000 220 1244 0", "24"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        r.esegui("UPDATE Pagamenti SET Spesa = 'BOL' WHERE Pagamento = 'TR60'");
        r.esegui("UPDATE PianoConti SET Bolli = 'S' WHERE Gruppo = '14' AND Mastro = '01' AND Conto = '0008'");
        r.esegui(QStringLiteral("UPDATE Spese SET ImportoMin = %1 WHERE Spesa = 'BOL'").arg(k.minimo));
        r.parametroMenu("Fat.DocOrd", "OCF");
        suite::OrderInput o;
        o.cliente = 8;
        o.fattDocumento = "OCF";
        o.righe = {{.articolo = art(2), .qta = 1, .prezzo = 1000}};
        r.ordine(o);

        const QStringList testi = r.esegui(Richiesta{});
        EXPECT_TRUE(testi.contains("Elaborazione terminata")) << testi.join(" | ").toStdString();
        // the terms' stamp row: 2.00 per bill, marked as the stamp row
        EXPECT_EQ(r.righe("SELECT NumRif, Riga, Spesa, TipoAddebito, Importo, Percentuale, Iva FROM FatSpese"),
                  QStringList{"1 1 BOL T 2 2 E15"});
        EXPECT_EQ(r.righe("SELECT NumRif, Pagamento, Bolli, " + kTotali + " FROM FatTest"),
                  QStringList{"1 TR60 S " + k.totali});
        EXPECT_EQ(r.righe("SELECT NumRif, FENumeroBollo, FEImportoBollo FROM FatTestFe"), QStringList{"1 SI " + k.bollo});
        nienteInSospeso(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SpeseDocumenti, kBothEngines, engineParamName);

} // namespace
