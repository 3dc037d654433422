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
// committed quantities and values of the articles. With `liberi`, a line marker the run leaves
// free ("0") and one never set (Null) read alike: both say the line is free.
QStringList ordini(EvasioneReale &r, bool liberi = false)
{
    const QString marcatore = liberi ? QStringLiteral("IIf(FlagStato Is Null, '0', FlagStato)") : QStringLiteral("FlagStato");
    return r.righe("SELECT NumRif, RigDet, Qta, QtaEvasa, StatoRiga, " + marcatore + " FROM OrdVenDett ORDER BY NumRif, RigDet")
           + r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif")
           + r.righe("SELECT NumRif, Riga, Spesa, Importo FROM OrdVenSpese ORDER BY NumRif, Riga")
           + r.righe("SELECT Articolo, Livello1, QtaImpCli, ValImpCli, ValImpCliLire FROM ArticoliProg"
                     " ORDER BY Articolo, Livello1, Livello2");
}

// VAT code "X1" at `aliquota`; with `notaAperta` an earlier run leaves customer 6 an open note
// of 100.00 at 22 %. The number the test's order will take.
int32_t ditta(EvasioneReale &r, const char *aliquota, bool notaAperta, const std::vector<suite::ExpenseInput> &spese = {})
{
    r.esegui(QStringLiteral("INSERT INTO TabIva (Iva, TipoIva, Aliquota, DescrizioneBreve) VALUES ('X1', 'I', %1, 'Errata')")
                 .arg(QLatin1String(aliquota)));
    if (!notaAperta)
        return 1;
    suite::OrderInput prima;
    prima.cliente = 6;
    prima.righe = {{.articolo = art(3), .qta = 1, .prezzo = 100, .iva = "22"}};
    prima.spese = spese;
    r.ordine(prima);
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    return 2;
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
        const int32_t numero = ditta(r, "1e12", k.notaAperta);
        QString giornale;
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

// The rate of VAT code "X1" made absurd by the database as soon as the run writes a line of a
// note: the run's checks before writing found it right, the footer of the note cannot be
// computed. A new note goes whole, an open note it joined keeps its lines and totals; either way
// the order is given back as it stood and nothing waits for a recovery.
void aliquotaGuastaAllaPrimaRiga(EvasioneReale &r)
{
    const QString cambio = QStringLiteral("UPDATE TabIva SET Aliquota = 1e12 WHERE Iva = 'X1'");
    if (r.motore() == MotoreDb::PostgreSQL) {
        EXPECT_EQ(r.tenta("CREATE FUNCTION guasto_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + cambio +
                          "; RETURN NEW; END $$"),
                  QString());
        EXPECT_EQ(r.tenta("CREATE TRIGGER guasto AFTER INSERT ON DdtDett FOR EACH ROW EXECUTE FUNCTION guasto_f()"),
                  QString());
    } else {
        EXPECT_EQ(r.tenta("CREATE TRIGGER guasto AFTER INSERT ON DdtDett BEGIN " + cambio + "; END"), QString());
    }
}

void aliquotaCorretta(EvasioneReale &r)
{
    r.esegui(r.motore() == MotoreDb::PostgreSQL ? QStringLiteral("DROP TRIGGER guasto ON DdtDett")
                                               : QStringLiteral("DROP TRIGGER guasto"));
    r.esegui(kAliquotaCorretta);
}

TEST_P(PiedeNonCalcolabile, ADocumentWhoseFooterFailsWhileTheRunWritesItIsUndoneAndItsOrdersGivenBack)
{
    struct Caso {
        const char *nome;
        bool notaAperta;      // an earlier run left customer 6 an open note of 100.00 at 22 %
        bool parziale;        // the order in part fulfilled before, with a line with levels
        QStringList corrette; // NumRif and the six totals of the notes once the rate is right again
        QString annullato;    // what the list says of the note after the failure
        QStringList note;     // the notes then
    };
    const QString nuova =
        "Doc. n.rif 1 anno 2024: errori nel calcolo del piede; documento annullato, ordini restituiti: n.rif 1 anno 2024";
    const Caso casi[] = {
        // at 22 %: 100,000.00, VAT 22,000.00
        {"nuova", false, false, {"1 100000 0 100000 22000 122000 0"}, nuova, {}},
        // goods 100.00 + 100,000.00, VAT 22.00 + 22,000.00, collection charges 2.50 + 3.00 out of VAT:
        // total 122,127.50 (read to six figures); before, the note's own: 100.00, 2.50, VAT 22.00
        {"nota aperta", true, false, {"1 100100 5.5 100100 22022 122128 0"},
         "Doc. n.rif 1 anno 2024: errori nel calcolo del piede; righe di questa elaborazione annullate, il documento "
         "resta com'era, ordini restituiti: n.rif 2 anno 2024",
         {"1 100 2.5 100 22 124.5 0"}},
        // what is left: 6 x 1,000.00 and 1 + 3 levels x 2,000.00, goods 14,000.00, VAT 3,080.00
        // (at 1e12 %: 1.4e14, beyond the limit)
        {"livelli", false, true, {"1 14000 0 14000 3080 17080 0"}, nuova, {}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        QString giornale;
        // a collection charge of each order, added up into the note's one row
        const std::vector<suite::ExpenseInput> incasso{{.spesa = "INC", .importo = 2.5, .iva = "E15"}};
        const int32_t numero = ditta(r, "22", k.notaAperta, incasso);
        const QString righeNote = "SELECT NumRif, RigDet FROM DdtDett ORDER BY NumRif, RigDet";
        const QString speseNote = "SELECT NumRif, Riga, Spesa, Importo FROM DdtSpese ORDER BY NumRif, Riga";
        const QStringList righePrima = r.righe(righeNote) + r.righe(speseNote);
        suite::OrderInput o;
        o.cliente = 6;
        o.righe = {{.articolo = art(1), .qta = 1, .prezzo = 100000, .iva = "X1"}};
        if (k.parziale)
            o.righe = {{.articolo = art(1), .qta = 10, .prezzo = 1000, .iva = "X1", .qtaEvasa = 4},
                       {.articolo = art(5), .prezzo = 2000, .iva = "X1",
                        .livelli = {{"S", "ROSSO", 2, 1}, {"M", "BLU", 3}}}};
        if (k.notaAperta)
            o.spese = {{.spesa = "INC", .importo = 3, .iva = "E15"}};
        EXPECT_EQ(r.ordine(o), numero);
        const QStringList ordiniPrima = ordini(r, true);
        aliquotaGuastaAllaPrimaRiga(r);

        EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(k.annullato)) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains("Overflow")) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("ripristino")) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest ORDER BY NumRif"), k.note);
        EXPECT_EQ(r.righe(righeNote) + r.righe(speseNote), righePrima);
        EXPECT_EQ(ordini(r, true), ordiniPrima);
        nienteInSospeso(r);

        // the next run is not held back: it meets the rate as it now stands, and the order
        // once it is right
        EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(QStringLiteral("Ordine n.rif %1 anno 2024 non evaso, riga 1: ").arg(numero) + kIvaX1))
            << giornale.toStdString();
        aliquotaCorretta(r);
        EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest ORDER BY NumRif"), k.corrette);
        EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest WHERE NumRif = " + QString::number(numero)), QStringList{"E"});
        nienteInSospeso(r);
    }
}

// A note registered by a run that stopped while closing it, whose VAT code's rate is then typed
// wrong: the recovery cannot compute its footer. A note the run had not closed (the database
// refused its totals) is undone and its order given back; one it had closed (the database
// refused only to remove its registration) keeps the totals of its closing. Either way the
// recovery says which, nothing waits for another one, and the user runs again at once.
TEST_P(PiedeNonCalcolabile, ARecoveryMeetingAFooterItCannotComputeUndoesOrCompletesTheDocumentAndSaysWhich)
{
    struct Caso {
        const char *nome;
        QString tabella, evento, condizione; // the write the database refuses in the run
        QString detto;                       // what the recovery says of the note
        QStringList note;                    // NumRif and the six totals of the notes after it
        QString stato;                       // the order's state then
        int prossima;                        // the next run's end, with the rate still wrong
        QString rifiuto;                     // what it says
        int corretta;                        // the end of a run once the rate is right
    };
    // at 22 %: 100,000.00, VAT 22,000.00
    const QString chiusa = QStringLiteral("1 100000 0 100000 22000 122000 0");
    const Caso casi[] = {
        {"totali rifiutati", "DdtTest", "UPDATE", "NEW.TotDocum IS NOT NULL",
         "Doc. n.rif 1 anno 2024: errori nel calcolo del piede; documento annullato, ordini restituiti: n.rif 1 anno 2024",
         {}, {}, 3, "Ordine n.rif 1 anno 2024 non evaso, riga 1: " + kIvaX1, 0},
        {"registrazione non tolta", "DocDaElab", "DELETE", "",
         "Doc. n.rif 1 anno 2024: errori nel calcolo del piede; il documento era gi\u00e0 chiuso e resta con i totali "
         "della sua chiusura",
         {chiusa}, "E", 4, "", 4},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        ditta(r, "22", false);
        suite::OrderInput o;
        o.cliente = 6;
        o.righe = {{.articolo = art(1), .qta = 1, .prezzo = 100000, .iva = "X1"}};
        r.ordine(o);
        const QStringList ordiniPrima = ordini(r, true);
        r.rifiutaScritture(k.tabella, k.evento, k.condizione);
        QString giornale;
        EXPECT_EQ(r.eseguiRun({}, &giornale), 1) << giornale.toStdString();
        r.accettaScritture(k.tabella);
        EXPECT_EQ(r.righe("SELECT Anno, NumReg FROM DocDaElab"), QStringList{"2024 1"});

        // 100,000.00 at 1e12 %: a VAT of 1e15, which no amount can hold
        r.esegui("UPDATE TabIva SET Aliquota = 1e12 WHERE Iva = 'X1'");
        EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 3) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(k.detto)) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains("Overflow")) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("lanciare il programma di ripristino")) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest"), k.note);
        if (k.note.isEmpty()) {
            EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett"), QStringList{"0"});
            EXPECT_EQ(ordini(r, true), ordiniPrima);
        } else {
            EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{k.stato});
        }
        nienteInSospeso(r);
        EXPECT_EQ(r.eseguiRun({}, &giornale), k.prossima) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(k.rifiuto)) << giornale.toStdString();

        r.esegui(kAliquotaCorretta);
        EXPECT_EQ(r.eseguiRun({}, &giornale), k.corretta) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT NumRif, " + kTotali + " FROM DdtTest"), QStringList{chiusa});
        EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"E"});
        nienteInSospeso(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PiedeNonCalcolabile, kBothEngines, engineParamName);

} // namespace
