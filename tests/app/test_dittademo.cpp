// The demo company's default run as the README gives it (crea_ditta_demo's company, work date
// 30/06/2024, "OC" orders into delivery notes "DDT", the dollar at 1,085), through evasord_run,
// on a SQLite file and on PostgreSQL.
#include "companyfixture.h"
#include "contesto.h"
#include "evasionereale.h"
#include "gestrecordset.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Rows of the company with every amount to the cent (a whole number without decimals).
QStringList importi(EvasioneReale &r, const QString &sql)
{
    r.righe(QStringLiteral("SELECT COUNT(*) FROM DdtTest")); // the test's connection to the company
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql);
    const Recordset &set = rs.Recordset(a);
    QStringList out;
    for (int i = 0; i < set.RecordCount(); ++i) {
        QStringList riga;
        for (int c = 0; c < set.FieldsCount(); ++c) {
            const Variant v = set.Valore(i, c);
            const double d = v.isNumber() ? v.toDouble() : 0;
            riga << (v.isNull()           ? QStringLiteral("null")
                     : !v.isNumber()      ? v.text()
                     : d == std::floor(d) ? QString::number(d, 'f', 0)
                                          : QString::number(d, 'f', 2));
        }
        out << riga.join(QLatin1Char(' '));
    }
    rs.Chiudi(a);
    return out;
}

class DittaDemo : public ::testing::TestWithParam<Engine> {};

TEST_P(DittaDemo, TheDefaultRunChargesEachNoteOnePackingOnItsGoods)
{
    EvasioneReale r(GetParam(), suite::FixtureOptions{});
    if (!r.pronta())
        return;
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--cambio", "USD=1,085"}, &giornale), 0) << giornale.toStdString();

    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"30"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett"), QStringList{"292"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtLiv"), QStringList{"68"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtSpese"), QStringList{"15"});
    EXPECT_EQ(importi(r, "SELECT SUM(TotDocum) FROM DdtTest"), QStringList{"480153.77"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM OrdVenTest WHERE Stato = 'E'"), QStringList{"48"});
    for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;

    // Note 9 holds orders 24 and 96, each with transport "TRA" (15.00, once per note) and
    // packing "IMB" (2 % of the goods, one row for the note). Goods 7,712.06 at 22 % and
    // 3,552.19 at 10 %: 11,264.25. Packing 2 % of 11,264.25 = 225.285, 225.29; expenses 15.00 +
    // 225.29 = 240.29. At 22 % 7,712.06 + 240.29 = 7,952.35, VAT 1,749.517 = 1,749.52; at 10 %
    // 3,552.19, VAT 355.219 = 355.22. Taxable 11,504.54, VAT 2,104.74, total 13,609.28.
    EXPECT_EQ(importi(r, "SELECT DISTINCT NumRifProv FROM DdtDett WHERE NumRif = 9 AND NumRifProv IS NOT NULL "
                         "ORDER BY NumRifProv"),
              (QStringList{"24", "96"}));
    EXPECT_EQ(importi(r, "SELECT Iva, SUM(ValTotale) FROM DdtDett WHERE NumRif = 9 AND Iva IS NOT NULL GROUP BY Iva "
                         "ORDER BY Iva"),
              (QStringList{"10 3552.19", "22 7712.06"}));
    EXPECT_EQ(importi(r, "SELECT Riga, Spesa, Importo, Percentuale, Iva FROM DdtSpese WHERE NumRif = 9 ORDER BY Riga"),
              (QStringList{"1 TRA 15 0 22", "2 IMB 0 2 22"}));
    EXPECT_EQ(importi(r, "SELECT TotMerce, TotSpese, TotImpon, TotIva, TotDocum FROM DdtTest WHERE NumRif = 9"),
              QStringList{"11264.25 240.29 11504.54 2104.74 13609.28"});

    // Every note: one packing row at most, and its expenses 15.00 of transport when it has it
    // and 2 % of its goods when it has packing.
    EXPECT_EQ(r.righe("SELECT NumRif, Spesa, COUNT(*) FROM DdtSpese GROUP BY NumRif, Spesa HAVING COUNT(*) > 1"),
              QStringList{});
    for (const QString &nota : importi(r, "SELECT NumRif, TotMerce, TotSpese FROM DdtTest ORDER BY NumRif")) {
        const QStringList c = nota.split(u' ');
        const QString numRif = c[0];
        const bool trasporto = !r.righe("SELECT Riga FROM DdtSpese WHERE Spesa = 'TRA' AND NumRif = " + numRif).isEmpty();
        const bool imballo = !r.righe("SELECT Riga FROM DdtSpese WHERE Spesa = 'IMB' AND NumRif = " + numRif).isEmpty();
        const double attese = (trasporto ? 15 : 0) + (imballo ? std::round(c[1].toDouble() * 2) / 100 : 0);
        EXPECT_EQ(c[2], QString::number(attese, 'f', attese == std::floor(attese) ? 0 : 2)) << nota.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DittaDemo, kBothEngines, engineParamName);

} // namespace
