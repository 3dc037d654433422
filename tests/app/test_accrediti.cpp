// Documents whose total is zero or below (a customer's returns, alone or beside as much sold),
// made by evasord_run on a SQLite file and on PostgreSQL: there is nothing to collect, so no
// collection charge, no stamp on bank receipts or bills, and the e-invoice stamp fields empty;
// the same documents with the goods sold keep their charge and stamps. Every figure is worked
// out by hand (prices net of VAT, euro).
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

const QString kTotali = QStringLiteral("TotMerce, TotSpese, TotImpon, TotIva, TotDocum, ImponRitAcc");

class Accrediti : public ::testing::TestWithParam<MotoreDb> {};

struct Caso {
    const char *nome;
    int cliente;
    std::vector<suite::LineInput> righe;
    QString totali;      // the header's six totals
    QStringList spese;   // NumRif, Riga, Spesa, Importo, Iva of the expense rows
    QString bolloFe;     // NumRif, FENumeroBollo, FEImportoBollo of an invoice
};

// Customer 3 pays by three bank receipts at 30, 60 and 90 days ("RB306090", collection charge
// "INC" of 2.50 a receipt at VAT "E15", excluded) and bears stamp duty: a receipt up to 129.11
// takes a stamp of 1.81. Customer 8 pays by one bill at 60 days ("TR60"), its stamp 12 per
// thousand of the bill, rounded up to the cent, at least the second bracket's 2.07.
const suite::LineInput kResoRicevute{.articolo = art(1), .qta = -4, .prezzo = 25};
const suite::LineInput kVenditaRicevute{.articolo = art(1), .qta = 4, .prezzo = 25};
const suite::LineInput kResoTratta{.articolo = art(2), .qta = -10, .prezzo = 100};
const suite::LineInput kVenditaTratta{.articolo = art(2), .qta = 10, .prezzo = 100};

// The invoice of the case made by evasord_run: its totals, expense rows and e-invoice stamp fields,
// and nothing left behind.
void fattura(MotoreDb motore, const Caso &k)
{
    SCOPED_TRACE(k.nome);
    EvasioneReale r(motore);
    if (!r.pronta())
        return;
    r.esegui("UPDATE PianoConti SET Bolli = 'S' WHERE Gruppo = '14' AND Mastro = '01' AND Conto = '0008'");
    suite::OrderInput o;
    o.cliente = k.cliente;
    o.fattDocumento = "OCF";
    o.righe = k.righe;
    r.ordine(o);

    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--tipo-ordine", "OCF"}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT " + kTotali + " FROM FatTest"), QStringList{k.totali});
    EXPECT_EQ(r.righe("SELECT NumRif, Riga, Spesa, Importo, Iva FROM FatSpese ORDER BY Riga"), k.spese);
    EXPECT_EQ(r.righe("SELECT NumRif, FENumeroBollo, FEImportoBollo FROM FatTestFe"), QStringList{k.bolloFe});
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"E"});
    for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;
}

TEST_P(Accrediti, AnInvoiceWithNothingToCollectGetsNoChargeNorStamp)
{
    const Caso casi[] = {
        // -4 x 25.00 = -100.00, VAT 22 % -22.00: -122.00, and nothing more
        {"reso, ricevute bancarie", 3, {kResoRicevute}, "-100 0 -100 -22 -122 0", {}, "1  null"},
        // +100.00 and -100.00: goods 0, VAT 0, total 0
        {"reso e vendita, ricevute bancarie", 3, {kVenditaRicevute, kResoRicevute}, "0 0 0 0 0 0", {}, "1  null"},
        // -10 x 100.00 = -1,000.00, VAT -220.00: -1,220.00, no stamp on the bill
        {"reso, tratta", 8, {kResoTratta}, "-1000 0 -1000 -220 -1220 0", {}, "1  null"},
        // the twins sold: 100.00 + 22.00 + the charge 3 x 2.50 = 129.50 over three receipts of
        // 43.17 and their stamps, 3 x 1.81 = 5.43: 134.93
        {"vendita, ricevute bancarie", 3, {kVenditaRicevute}, "100 7.5 100 22 134.93 0", {"1 1 INC 7.5 E15"},
         "1 SI 5.43"},
        // 1,000.00 + 220.00 = 1,220.00; its bill's stamp 12 per thousand = 14.64: 1,234.64
        {"vendita, tratta", 8, {kVenditaTratta}, "1000 0 1000 220 1234.64 0", {}, "1 SI 14.64"},
    };
    for (const Caso &k : casi)
        fattura(GetParam(), k);
}

// The stamp on exempt amounts depends on the exempt amounts alone, as on any document: a credit
// whose exempt lines pass the threshold of the stamp settings (77.47) bears it, and its e-invoice
// fields say so; its total below zero still takes off the collection charge and the receipts'
// stamps. Customer 3 (bank receipts, stamp duty) returns 8 x 25.00 = -200.00 at 22 % beside a
// line exempt under art. 10.
TEST_P(Accrediti, ACreditBearsTheStampOnItsExemptAmounts)
{
    const suite::LineInput reso{.articolo = art(1), .qta = -8, .prezzo = 25};
    const Caso casi[] = {
        // +100.00 exempt beside -200.00 taxable: goods -100.00, VAT -44.00, -144.00; the stamp
        // 2.00 (code E15, excluded from the taxable) brings it to -142.00
        {"esente oltre la soglia", 3, {reso, {.articolo = art(3), .qta = 1, .prezzo = 100, .iva = "E10"}},
         "-100 0 -200 -44 -142 0", {}, "1 SI 2"},
        // +50.00 exempt, below the threshold: goods -150.00, VAT -44.00, -194.00 and no stamp
        {"esente sotto la soglia", 3, {reso, {.articolo = art(3), .qta = 1, .prezzo = 50, .iva = "E10"}},
         "-150 0 -200 -44 -194 0", {}, "1  null"},
    };
    for (const Caso &k : casi)
        fattura(GetParam(), k);
}

// A delivery note bears the stamps of its customer's terms in its total, as its invoice will:
// none on a note of returns.
TEST_P(Accrediti, ADeliveryNoteOfReturnsBearsNoStamp)
{
    const Caso casi[] = {
        {"reso", 3, {kResoRicevute}, "-100 0 -100 -22 -122 0", {}, {}},
        // 122.00 over three receipts of 40.67, each stamped 1.81: 127.43
        {"vendita", 3, {kVenditaRicevute}, "100 0 100 22 127.43 0", {}, {}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        suite::OrderInput o;
        o.cliente = k.cliente;
        o.righe = k.righe;
        r.ordine(o);

        QString giornale;
        EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT " + kTotali + " FROM DdtTest"), QStringList{k.totali});
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtSpese"), QStringList{"0"});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Accrediti, kBothEngines, engineParamName);

} // namespace
