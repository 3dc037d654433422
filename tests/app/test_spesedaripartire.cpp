// Expenses whose VAT is apportioned over the document's VAT codes (the expense master's
// AddebitoIva "R": here the transport "TRA" made so), in documents made by evasord_run on a
// SQLite file and on PostgreSQL: the withholding on such an expense alone, and the sharing of
// the expense beside returns. Every expected value is worked out by hand (prices net of VAT).
// Each run ends with its documents totalled and nothing left for the recovery: the user can run
// again at once.
#include "currency.h"
#include "evasionereale.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString kTotali = QStringLiteral("TotMerce, TotSpese, TotImpon, TotIva, TotDocum, ImponRitAcc");

void nienteInSospeso(EvasioneReale &r)
{
    for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;
}

// The note's totals as stored, to the ten-thousandth, whatever their size (a SQLite file keeps
// ten-thousandths).
QString totaliDellaNota(EvasioneReale &r)
{
    QSqlDatabase d = r.connessione(QStringLiteral("totali"));
    QSqlQuery q(d);
    QStringList totali;
    if (q.exec("SELECT " + kTotali + " FROM DdtTest") && q.next()) {
        for (int i = 0; i < 6; ++i) {
            const QString v = q.value(i).toString();
            totali << (r.motore() == MotoreDb::SQLite ? Currency::fromUnits(v.toLongLong())
                                                       : Currency::parse(v).value_or(Currency::fromLong(-1)))
                          .toString();
        }
    }
    return totali.join(QLatin1Char(' '));
}

// The transport "TRA" made an apportioned expense, and an order of customer 6 ("BB30": no stamp
// duty, no bank charge) to fill.
suite::OrderInput conTrasportoDaRipartire(EvasioneReale &r)
{
    r.esegui("UPDATE Spese SET AddebitoIva = 'R' WHERE Spesa = 'TRA'");
    suite::OrderInput o;
    o.cliente = 6;
    return o;
}

class SpeseDaRipartire : public ::testing::TestWithParam<MotoreDb> {};

// Customer 6 with withholding 20 %, one line of 100.00 at 22 % not subject to it, the transport
// of 100.00 subject to it.
TEST_P(SpeseDaRipartire, TheWithholdingOnAnApportionedExpenseAloneIsComputed)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    suite::OrderInput o = conTrasportoDaRipartire(r);
    o.extra = {{"PercRitAcc", 20.0}};
    o.righe = {{.articolo = art(1), .qta = 1, .prezzo = 100, .iva = "22"}};
    o.spese = {{.spesa = "TRA", .importo = 100, .extra = {{"SoggRitAcc", "S"}}}};
    r.ordine(o);

    // goods 100.00, the transport 100.00 all to code 22: taxable 200.00, VAT 44.00, total
    // 244.00; the withholding base is the transport, 100.00
    const QStringList fattura{"--tipo-evasione", "FAT"};
    QString giornale;
    EXPECT_EQ(r.eseguiRun(fattura, &giornale), 0) << giornale.toStdString();
    EXPECT_FALSE(giornale.contains("Errore")) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM FatTest"), QStringList{"1 100 100 200 44 244 100"});
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest"), QStringList{"1 E"});
    nienteInSospeso(r);

    // the user runs again: a second order of 50.00 at 22 % joins the open invoice, goods 150.00,
    // taxable 250.00, VAT 55.00, total 305.00, the base still the transport
    o.spese.clear();
    o.righe = {{.articolo = art(2), .qta = 1, .prezzo = 50, .iva = "22"}};
    r.ordine(o);
    EXPECT_EQ(r.eseguiRun(fattura, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM FatTest"), QStringList{"1 150 100 250 55 305 100"});
    nienteInSospeso(r);
}

// One order of customer 6 into a delivery note: lines of 1 (or -1, a return) at the prices and
// VAT codes given, each of its own article, and the transport of 100.00, apportioned. The
// expense goes to the codes whose taxable amount has its sign, in proportion to them.
TEST_P(SpeseDaRipartire, AnApportionedExpenseBesideAReturnGoesToTheCodesOfItsSign)
{
    struct Riga {
        double prezzo;
        const char *iva;
    };
    struct Caso {
        const char *nome;
        std::vector<Riga> righe;
        QString totali;
        bool monetaPerRapporto = false; // the order in a currency of operator "*" at 0.0000001
    };
    const Caso casi[] = {
        // +100 at 10, +300 at 22, -200 at 4: 100/400 of the transport, 25.00, to 10 and 300/400,
        // 75.00, to 22; taxable 125.00 (VAT 12.50), 375.00 (82.50), -200.00 (-8.00): goods
        // 200.00, taxable 300.00, VAT 87.00, total 387.00
        {"reso al 4", {{100, "10"}, {300, "22"}, {-200, "4"}}, "200 100 300 87 387 0"},
        // -200 at 10, +300 at 22, +100 at 4: 75.00 to 22 and 25.00 to 4; taxable -200.00 (VAT
        // -20.00), 375.00 (82.50), 125.00 (5.00): taxable 300.00, VAT 67.50, total 367.50
        {"reso al 10", {{-200, "10"}, {300, "22"}, {100, "4"}}, "200 100 300 67.5 367.5 0"},
        // +1,000,000,000.00 at 22 and at 10, -1,999,999,999.99 at 4: 50.00 and 50.00; taxable
        // 1,000,000,050.00 (VAT 220,000,011.00), the same at 10 (100,000,005.00),
        // -1,999,999,999.99 (-79,999,999.9996, -80,000,000.00): goods 0.01, taxable 100.01, VAT
        // 240,000,016.00, total 240,000,116.01
        {"miliardi", {{1000000000, "22"}, {1000000000, "10"}, {-1999999999.99, "4"}},
         "0.01 100 100.01 240000016 240000116.01 0"},
        // +95,000,000,000.00 at 22, -94,999,999,999.99 at 10: the transport all to 22; taxable
        // 95,000,000,100.00 (VAT 20,900,000,022.00), -94,999,999,999.99 (-9,499,999,999.999,
        // -9,500,000,000.00): goods 0.01, taxable 100.01, VAT 11,400,000,022.00, total
        // 11,400,000,122.01
        {"moneta per rapporto", {{95000000000, "22"}, {-94999999999.99, "10"}},
         "0.01 100 100.01 11400000022 11400000122.01 0", true},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        suite::OrderInput o = conTrasportoDaRipartire(r);
        if (k.monetaPerRapporto) {
            // its euro values are its values x 0.0000001 (the order's twins written as such)
            r.esegui("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Cee, Operatore) "
                     "VALUES ('XPR', 'Moneta per rapporto', 2, 2, 'S', '*')");
            o.moneta = "XPR";
            o.cambio = 10000000;
        }
        int n = 0;
        for (const Riga &riga : k.righe) {
            const double qta = riga.prezzo < 0 ? -1 : 1;
            o.righe.push_back({.articolo = art(++n), .qta = qta, .prezzo = riga.prezzo * qta, .iva = riga.iva});
        }
        o.spese = {{.spesa = "TRA", .importo = 100}};
        r.ordine(o);
        if (k.monetaPerRapporto)
            r.esegui("UPDATE OrdVenTest SET Cambio = 0.0000001");

        QString giornale;
        EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("Errore")) << giornale.toStdString();
        EXPECT_EQ(totaliDellaNota(r), k.totali);
        EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest"), QStringList{"1 E"});
        nienteInSospeso(r);
        // nothing of it waits: the next run of the user starts, and finds nothing to do
        EXPECT_EQ(r.eseguiRun({}, &giornale), 4) << giornale.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SpeseDaRipartire, kBothEngines, engineParamName);

} // namespace
