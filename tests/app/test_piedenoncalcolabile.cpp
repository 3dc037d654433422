// An order whose VAT or percentage expense would be beyond the amounts the program manages (VAT
// code "X1" at 1,000,000,000,000 %, or the packing "IMB" at as much of the goods, as a rate typed
// without its decimal point could be): the footer of its document could not be computed, and the
// document would wait for a recovery that meets the same error. With evasord_run on a SQLite file
// and on PostgreSQL, the order is refused by name before anything of it is written; the user runs
// again at once, and once the rate is corrected the order is fulfilled. Prices net of VAT, euro.
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

const QString kTotali = QStringLiteral("TotMerce, TotSpese, TotImpon, TotIva, TotDocum, ImponRitAcc");
const QString kIvaX1 = QStringLiteral("IVA oltre il limite gestito (codice X1, aliquota 1.000.000.000.000%)");
const QString kAliquotaCorretta = QStringLiteral("UPDATE TabIva SET Aliquota = 22 WHERE Iva = 'X1'");

// Everything a refused order could have changed: its lines, state and expenses, and the
// committed quantities and values of the articles.
QStringList ordini(EvasioneReale &r)
{
    return r.righe("SELECT NumRif, RigDet, Qta, QtaEvasa, StatoRiga, FlagStato FROM OrdVenDett ORDER BY NumRif, RigDet")
           + r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif")
           + r.righe("SELECT NumRif, Riga, Spesa, Importo FROM OrdVenSpese ORDER BY NumRif, Riga")
           + r.righe("SELECT Articolo, Livello1, QtaImpCli, ValImpCli, ValImpCliLire FROM ArticoliProg"
                     " ORDER BY Articolo, Livello1, Livello2");
}

void nienteInSospeso(EvasioneReale &r)
{
    for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
        EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;
}

class PiedeNonCalcolabile : public ::testing::TestWithParam<MotoreDb> {};

TEST_P(PiedeNonCalcolabile, AnOrderWhoseFooterWouldOverflowIsRefusedBeforeAnythingIsWritten)
{
    struct Caso {
        const char *nome;
        bool notaAperta;           // an earlier run left customer 6 an open note of 100.00 at 22 %
        suite::OrderInput ordine;  // customer 6's
        QString rifiuto;           // what the refusal says after the order's name
        QStringList note;          // NumRif and the six totals of the notes after the refusals
        QString correzione;        // the rate corrected
        QStringList noteCorrette;  // the notes then
    };
    suite::OrderInput riga;
    riga.cliente = 6;
    riga.righe = {{.articolo = art(1), .qta = 1, .prezzo = 100000, .iva = "X1"}};
    suite::OrderInput spesa;
    spesa.cliente = 6;
    spesa.righe = {{.articolo = art(2), .qta = 1, .prezzo = 100, .iva = "22"}};
    spesa.spese = {{.spesa = "TRA", .importo = 100000, .iva = "X1"}};
    suite::OrderInput imballo;
    imballo.cliente = 6;
    imballo.righe = {{.articolo = art(1), .qta = 1, .prezzo = 100000, .iva = "22"}};
    imballo.spese = {{.spesa = "IMB", .percentuale = 1e12}};
    const Caso casi[] = {
        // 100,000.00 at 1e12 % is a VAT of 1e15, beyond 9,000 billion; at 22 %: 22,000.00
        {"riga", false, riga, "riga 1: " + kIvaX1, {}, kAliquotaCorretta, {"1 100000 0 100000 22000 122000 0"}},
        // the transport of 100,000.00 at X1; at 22 %: goods 100.00, VAT 22.00 + 22,000.00
        {"spesa", false, spesa, "spesa TRA: " + kIvaX1, {}, kAliquotaCorretta, {"1 100 100000 100100 22022 122122 0"}},
        // 1e12 % of 100,000.00 is 1e15; at 2 %: 2,000.00, taxable 102,000.00, VAT 22,440.00
        {"spesa a percentuale", false, imballo,
         "spesa IMB: importo oltre il limite gestito (percentuale 1.000.000.000.000%)", {},
         "UPDATE OrdVenSpese SET Percentuale = 2", {"1 100000 2000 102000 22440 124440 0"}},
        // the open note keeps its line and totals; at 22 % the order joins it: goods 100,100.00,
        // VAT 22.00 + 22,000.00
        {"nota aperta", true, riga, "riga 1: " + kIvaX1, {"1 100 0 100 22 122 0"}, kAliquotaCorretta,
         {"1 100100 0 100100 22022 122122 0"}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        r.esegui("INSERT INTO TabIva (Iva, TipoIva, Aliquota, DescrizioneBreve) VALUES ('X1', 'I', 1e12, 'Errata')");
        QString giornale;
        int32_t numero = 1;
        if (k.notaAperta) {
            suite::OrderInput prima;
            prima.cliente = 6;
            prima.righe = {{.articolo = art(3), .qta = 1, .prezzo = 100, .iva = "22"}};
            r.ordine(prima);
            EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
            numero = 2;
        }
        EXPECT_EQ(r.ordine(k.ordine), numero);
        const QStringList ordiniPrima = ordini(r);
        const QString rifiuto = QStringLiteral("Ordine n.rif %1 anno 2024 non evaso, ").arg(numero) + k.rifiuto;

        // refused each time, and the next run is not held back by the first
        for (int volta = 1; volta <= 2; ++volta) {
            EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << volta << giornale.toStdString();
            EXPECT_TRUE(giornale.contains(rifiuto)) << volta << giornale.toStdString();
            EXPECT_TRUE(giornale.contains("[msgCom] Elaborazione terminata")) << volta << giornale.toStdString();
            EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest ORDER BY NumRif"), k.note);
            EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett WHERE NumRifProv = " + QString::number(numero)),
                      QStringList{"0"});
            EXPECT_EQ(ordini(r), ordiniPrima);
            nienteInSospeso(r);
        }

        r.esegui(k.correzione);
        EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest ORDER BY NumRif"), k.noteCorrette);
        EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest WHERE NumRif = " + QString::number(numero)), QStringList{"E"});
        nienteInSospeso(r);
    }
}

// A note registered by a run that stopped while closing it (the database refused to remove its
// registration), whose VAT code's rate is then typed wrong: the recovery names the note and the
// footer's error and keeps it registered, so every run of the user waits; once the rate is
// corrected the recovery completes it with its totals and the user runs again.
TEST_P(PiedeNonCalcolabile, ARecoveryMeetingAFooterItCannotComputeCompletesItOnceTheDataIsCorrected)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.esegui("INSERT INTO TabIva (Iva, TipoIva, Aliquota, DescrizioneBreve) VALUES ('X1', 'I', 22, 'Errata')");
    suite::OrderInput o;
    o.cliente = 6;
    o.righe = {{.articolo = art(1), .qta = 1, .prezzo = 100000, .iva = "X1"}};
    r.ordine(o);
    r.rifiutaScritture(QStringLiteral("DocDaElab"), QStringLiteral("DELETE"), QString());
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 1) << giornale.toStdString();
    r.accettaScritture(QStringLiteral("DocDaElab"));
    EXPECT_EQ(r.righe("SELECT Anno, NumReg FROM DocDaElab"), QStringList{"2024 1"});

    // 100,000.00 at 1e12 %: a VAT of 1e15, which no amount can hold
    r.esegui("UPDATE TabIva SET Aliquota = 1e12 WHERE Iva = 'X1'");
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 1) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Doc. n.rif 1 anno 2024: errori nel calcolo del piede, totali non scritti"))
        << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Overflow")) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT Anno, NumReg FROM DocDaElab"), QStringList{"2024 1"});
    EXPECT_EQ(r.eseguiRun({}, &giornale), 1) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains("Risultano delle elaborazioni interrotte")) << giornale.toStdString();

    // at 22 %: 100,000.00, VAT 22,000.00
    r.esegui(kAliquotaCorretta);
    EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 0) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest"), QStringList{"1 100000 0 100000 22000 122000 0"});
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"E"});
    nienteInSospeso(r);
    EXPECT_EQ(r.eseguiRun({}, &giornale), 4) << giornale.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, PiedeNonCalcolabile, kBothEngines, engineParamName);

} // namespace
