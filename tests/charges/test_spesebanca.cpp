// The bank-charge and stamp-duty rows of a document and the e-invoice stamp fields, on both
// engines.
#include "bollofe.h"
#include "dittaprova.h"
#include "rifiutidiprova.h"
#include "righediprova.h"
#include "rowwriter.h"
#include "spesebanca.h"

#include <QSqlQuery>

namespace {

// Fixture that adds, on top of the company fixture, extra expenses and payment terms in every
// shape the two operations must tell apart. Its helpers read and write FatSpese rows of year 2024
// only.
class SpeseBanca : public DittaDiProva {
protected:
    // The base setup runs first because the inserts below need its tables and its INC and BOL
    // expenses.
    void SetUp() override
    {
        DittaDiProva::SetUp();
        // When the base setup skipped the engine or failed, nothing is inserted, so a missing
        // database gives one clear cause rather than a cascade of SQL errors.
        if (IsSkipped() || HasFailure())
            return;
        // Expenses beside the fixture's INC (bank charge 2.50 in euro) and BOL (stamp 2.00).
        suite::RowWriter spese(m_q, QStringLiteral("Spese"),
                               {"Spesa", "TipoAddebito", "Moneta", "Importo", "ImportoLire", "Percentuale",
                                "ImportoMin", "ImportoMax", "ImportoMinLire", "ImportoMaxLire", "Iva", "SoggRitAcc"});
        // One null value, reused for every column an expense leaves empty.
        const Variant n = Variant::null();
        // INCM is the full case: 2.5 euro per instalment with 4841 lire, a min/max of 1/10 and
        // 1936/19363 in lire, and withholding S. With three instalments it gives 2.5 × 3 = 7.5 in
        // euro and 4841 × 3 = 14523 in lire.
        spese.insert({"INCM", "R", "Euro", 2.5, 4841.0, n, 1.0, 10.0, 1936.0, 19363.0, "E15", "S"});
        // INCU is in USD, so it is charged only on a USD document: 3 × 3 = 9. It has no min or
        // max.
        spese.insert({"INCU", "R", "USD", 3.0, n, n, n, n, n, n, "E15", "N"});
        // INCV has no currency, and the cases expect no row from it.
        spese.insert({"INCV", "R", n, 1.0, n, n, n, n, n, n, "E15", "N"});
        // INCZ has a zero amount, which writes no row.
        spese.insert({"INCZ", "R", "Euro", 0.0, n, n, n, n, n, n, "E15", "N"});
        // INCL is in lire, yet on a euro document its Importo of 1.5 is taken: 1.5 × 3 = 4.5.
        spese.insert({"INCL", "R", "L.", 1.5, 3000.0, n, n, n, n, n, "E15", "N"});
        // BOLZ is a stamp expense (type T) with a zero percentage, which writes no row.
        spese.insert({"BOLZ", "T", "Euro", 2.0, n, 0.0, n, n, n, n, "E15", "N"});
        // BOL0 is a stamp expense with a zero amount but a percentage of 1, which still writes a
        // row of amount 0.
        spese.insert({"BOL0", "T", "Euro", 0.0, n, 1.0, n, n, n, n, "E15", "N"});
        // Adds a payment term whose code names the expense it charges and its number of
        // instalments. The amounts above are multiplied by that number.
        const auto termini = [&](const QString &codice, const Variant &spesa, int numScad) {
            suite::insertRow(m_q, QStringLiteral("Pagamenti"),
                             {{"Pagamento", codice}, {"Spesa", spesa}, {"NumScad", static_cast<int16_t>(numScad)}});
        };
        // Each expense gets a three-instalment term, P3 plus its code. BOL comes from the base
        // fixture, and XXX has no row in Spese at all.
        for (const char *s : {"INCM", "INCU", "INCV", "INCZ", "INCL", "BOL", "BOLZ", "BOL0", "XXX"})
            termini(QStringLiteral("P3") + QLatin1String(s), s, 3);
        // With two instalments INCM gives 2.5 × 2 = 5, the in-place update case.
        termini(QStringLiteral("P2INCM"), "INCM", 2);
        // With no instalments there is nothing to charge, and no row is written.
        termini(QStringLiteral("P0INCM"), "INCM", 0);
        // Customer 3 is charged both; customer 2 neither; customer 5's flag is lower case.
        suite::execSql(m_q, QStringLiteral("UPDATE PianoConti SET SpeseBan = 's' WHERE Conto = '0005'"));
    }

    // The expense rows of invoice 2024/numRif: "Riga Spesa Importo Iva ImportoMax ImportoMin".
    QStringList righe(int32_t numRif) const
    {
        // Each row comes back as a space-joined string of seven fields, the last being SoggRitAcc;
        // null columns read as "null".
        return righeDb(QStringLiteral("SELECT Riga, Spesa, Importo, Iva, ImportoMax, ImportoMin, SoggRitAcc "
                                      "FROM FatSpese WHERE Anno = 2024 AND NumRif = %1 ORDER BY Riga")
                           .arg(numRif));
    }

    // Writes a bare expense row with only its key, code and amount. Every other column stays null,
    // as in "5 TRA 15 null null null null".
    void riga(int32_t numRif, int32_t riga, const char *spesa, double importo)
    {
        suite::insertRow(m_q, QStringLiteral("FatSpese"),
                         {{"Anno", 2024}, {"NumRif", numRif}, {"Riga", riga}, {"Spesa", spesa}, {"Importo", importo}});
    }
};

// One scenario for a new document. bolli selects the stamp operation instead of the bank-charge
// one, iva is the document's VAT code, and attese holds the expected rows in the format of
// righe().
struct CasoNuovo {
    const char *nome;
    bool bolli;
    QString segno, conto, pagamento, moneta, iva;
    QStringList attese;
};

// Each case gets its own invoice number, so the rows written by one case never show up in the
// next.
TEST_P(SpeseBanca, TheRowOfANewDocument)
{
    const QString c3 = QStringLiteral("14-01-0003");
    // INCM on three instalments: 7.5 in amount, the document's VAT 22 over the expense's own, then
    // max 10, min 1 and withholding S.
    const QStringList incm = {"1 INCM 7.5 22 10 1 S"};
    const std::vector<CasoNuovo> casi = {
        {"segno meno", false, "-", c3, "P3INCM", "Euro", "22", {}},
        {"segno vuoto", false, "", c3, "P3INCM", "Euro", "22", {}},
        {"euro, IVA del documento", false, "+", c3, "P3INCM", "Euro", "22", incm},
        {"IVA vuota: quella della spesa", false, "+", c3, "P3INCM", "Euro", "  ", {"1 INCM 7.5 E15 10 1 S"}},
        {"documento in lire", false, "+", c3, "P3INCM", "L.", "22", {"1 INCM 14523 22 19363 1936 S"}},
        {"conto senza separatori", false, "+", "14010003", "P3INCM", "Euro", "22", incm},
        {"flag in minuscolo", false, "+", "14-01-0005", "P3INCM", "Euro", "22", incm},
        {"cliente senza addebito", false, "+", "14-01-0002", "P3INCM", "Euro", "22", {}},
        {"cliente inesistente", false, "+", "14-01-9998", "P3INCM", "Euro", "22", {}},
        {"conto vuoto", false, "+", "", "P3INCM", "Euro", "22", {}},
        {"nessuna rata", false, "+", c3, "P0INCM", "Euro", "22", {}},
        {"termini senza spesa", false, "+", c3, "RD", "Euro", "22", {}},
        {"termini inesistenti", false, "+", c3, "ZZ", "Euro", "22", {}},
        {"spesa mancante da Spese", false, "+", c3, "P3XXX", "Euro", "22", {}},
        {"banca su una spesa di bollo", false, "+", c3, "P3BOL", "Euro", "22", {}},
        {"bollo su una spesa di banca", true, "+", c3, "P3INCM", "Euro", "", {}},
        {"banca a importo zero", false, "+", c3, "P3INCZ", "Euro", "22", {}},
        {"bollo a percentuale zero", true, "+", c3, "P3BOLZ", "Euro", "", {}},
        {"bollo a importo zero", true, "+", c3, "P3BOL0", "Euro", "", {"1 BOL0 0 E15 null null N"}},
        {"bollo", true, "+", c3, "P3BOL", "Euro", "", {"1 BOL 6 E15 0 77.47 N"}},
        {"terza moneta della spesa", false, "+", c3, "P3INCU", "USD", "22", {"1 INCU 9 22 null null N"}},
        {"terza moneta diversa", false, "+", c3, "P3INCM", "USD", "22", {}},
        {"spesa senza moneta", false, "+", c3, "P3INCV", "Euro", "22", {}},
        {"spesa in lire su documento in euro", false, "+", c3, "P3INCL", "Euro", "22", {"1 INCL 4.5 22 null null N"}},
        {"documento senza moneta", false, "+", c3, "P3INCM", "", "22", {}},
    };
    // Starts at 0 and is raised before each case, so the cases use invoices 1, 2 and so on.
    int32_t numRif = 0;
    for (const CasoNuovo &k : casi) {
        SCOPED_TRACE(k.nome);
        ++numRif;
        // Both outputs start with values the call must overwrite. A case that writes no row must
        // still leave errore at 0 and descr empty.
        int32_t errore = -1;
        QString descr = QStringLiteral("x");
        // The two operations share one signature, so either one can be picked per case.
        const auto operazione = k.bolli ? AggiungiBolliDoc : AggiungiSpeseBanca;
        // The arguments are: table, year, invoice, then an empty previous and a current value for
        // sign, account, payment terms and currency, then the VAT code and the outputs. Empty
        // previous values describe a document being created.
        EXPECT_EQ(operazione("FatSpese", 2024, numRif, "", k.segno, "", k.conto, "", k.pagamento, "", k.moneta, k.iva,
                             errore, descr, std::nullopt),
                  0);
        EXPECT_EQ(errore, 0);
        EXPECT_EQ(descr, QString());
        EXPECT_EQ(righe(numRif), k.attese);
    }
}

// A second charge row goes after the existing ones: the bank charge is row 1 and the stamp row 2.
// On an invoice whose highest row is 5, the stamp becomes row 6.
TEST_P(SpeseBanca, BankChargeFirstThenStampAfterTheDocumentsRows)
{
    // Passes an empty VAT code, so each row takes its expense's own VAT (E15). The description is
    // printed only when the error check fails.
    const auto aggiungi = [&](auto operazione, int32_t numRif, const QString &pagamento) {
        int32_t errore = 0;
        QString descr;
        operazione("FatSpese", 2024, numRif, "", "+", "", "14-01-0003", "", pagamento, "", "Euro", "", errore, descr,
                   std::nullopt);
        EXPECT_EQ(errore, 0) << descr.toStdString();
    };
    aggiungi(AggiungiSpeseBanca, 1, QStringLiteral("P3INCM"));
    aggiungi(AggiungiBolliDoc, 1, QStringLiteral("P3BOL"));
    // BOL is the fixture's 2.00 stamp over three instalments, hence 6. Its min and max come from
    // the fixture's expense row.
    EXPECT_EQ(righe(1), QStringList({"1 INCM 7.5 E15 10 1 S", "2 BOL 6 E15 0 77.47 N"}));
    riga(2, 5, "TRA", 15);
    aggiungi(AggiungiBolliDoc, 2, QStringLiteral("P3BOL"));
    EXPECT_EQ(righe(2), QStringList({"5 TRA 15 null null null null", "6 BOL 6 E15 0 77.47 N"}));
}

// The footer knows a stamp row by the row's own TipoAddebito: the stamp row is marked, added or
// brought up to date; the bank-charge row is not.
TEST_P(SpeseBanca, TheStampRowIsMarkedAsAStampRow)
{
    // Customer 3's account carries the charge flag set in SetUp.
    const QString c3 = QStringLiteral("14-01-0003");
    // Reads only the row number, the expense and its TipoAddebito mark.
    const auto marche = [&](int32_t numRif) {
        return righeDb(QStringLiteral("SELECT Riga, Spesa, TipoAddebito FROM FatSpese WHERE Anno = 2024 AND NumRif = %1 "
                                      "ORDER BY Riga")
                           .arg(numRif));
    };
    int32_t errore = 0;
    QString descr;
    // errore and descr are reused across the calls. The flag argument is left to its default here.
    AggiungiSpeseBanca("FatSpese", 2024, 1, "", "+", "", c3, "", "P3INCM", "", "Euro", "", errore, descr);
    EXPECT_EQ(errore, 0) << descr.toStdString();
    AggiungiBolliDoc("FatSpese", 2024, 1, "", "+", "", c3, "", "P3BOL", "", "Euro", "", errore, descr);
    EXPECT_EQ(errore, 0) << descr.toStdString();
    // Only the stamp row gets the T mark; the bank-charge row's mark stays null.
    EXPECT_EQ(marche(1), QStringList({"1 INCM null", "2 BOL T"}));

    // a row of the stamp expense written without the mark, brought up to date
    riga(2, 1, "BOL", 2);
    // Previous and current values are equal here, so the existing BOL row is brought up to date in
    // place rather than doubled.
    AggiungiBolliDoc("FatSpese", 2024, 2, "+", "+", c3, c3, "P3BOL", "P3BOL", "Euro", "Euro", "", errore, descr);
    EXPECT_EQ(errore, 0) << descr.toStdString();
    EXPECT_EQ(marche(2), QStringList({"1 BOL T"}));
    // The amount is recomputed to 6, but the row's null SoggRitAcc is not filled in by the update.
    EXPECT_EQ(righe(2), QStringList({"1 BOL 6 E15 0 77.47 null"}));
}

// The Prec fields describe the document as it was last saved, and the others describe it now. When
// flag is set, it replaces the charge flags otherwise read from the accounts.
struct CasoRiconciliazione {
    const char *nome;
    QString segnoPrec, pagamentoPrec, monetaPrec, segno, pagamento, moneta;
    std::optional<FlagContiAddebito> flag;
    QStringList attese;
};

// Each case starts from rows 1 INCM 99, 2 TRA 15 and 3 INCM 98. The expectations show that only
// the first INCM row is ever touched.
TEST_P(SpeseBanca, ThePreviousRowIsUpdatedReplacedOrDeleted)
{
    const QString tra = QStringLiteral("2 TRA 15 null null null null");
    const QString seconda = QStringLiteral("3 INCM 98 null null null null");
    const QString prima = QStringLiteral("1 INCM 99 null null null null");
    // The cases are: no previous gives an appended row 4; same expense and currency updates row 1
    // in place (5 = 2.5 × 2); a new currency deletes row 1 and appends INCU; a minus sign deletes
    // row 1; the caller's flags delete it too; and a previous expense with no row appends.
    const std::vector<CasoRiconciliazione> casi = {
        {"aggiunta", "", "", "", "+", "P3INCM", "Euro", std::nullopt,
         {prima, tra, seconda, "4 INCM 7.5 22 10 1 S"}},
        {"aggiornamento sul posto", "+", "P3INCM", "Euro", "+", "P2INCM", "Euro", std::nullopt,
         {"1 INCM 5 22 10 1 null", tra, seconda}},
        {"sostituzione", "+", "P3INCM", "Euro", "+", "P3INCU", "USD", std::nullopt,
         {tra, seconda, "4 INCU 9 22 null null N"}},
        {"cancellazione", "+", "P3INCM", "Euro", "-", "P3INCM", "Euro", std::nullopt, {tra, seconda}},
        {"flag del chiamante", "+", "P3INCM", "Euro", "+", "P3INCM", "Euro", FlagContiAddebito{"S", "N"},
         {tra, seconda}},
        {"precedente senza riga", "+", "P3INCU", "USD", "+", "P3INCM", "Euro", std::nullopt,
         {prima, tra, seconda, "4 INCM 7.5 22 10 1 S"}},
    };
    int32_t numRif = 0;
    for (const CasoRiconciliazione &k : casi) {
        SCOPED_TRACE(k.nome);
        ++numRif;
        // Two INCM rows around an unrelated one, to see which row the operation picks and that row
        // order is kept.
        riga(numRif, 1, "INCM", 99);
        riga(numRif, 2, "TRA", 15);
        riga(numRif, 3, "INCM", 98);
        // With the caller's flags the accounts are not read.
        const QString conto = k.flag ? QString() : QStringLiteral("14-01-0003");
        int32_t errore = -1;
        QString descr;
        AggiungiSpeseBanca("FatSpese", 2024, numRif, k.segnoPrec, k.segno, conto, conto, k.pagamentoPrec, k.pagamento,
                           k.monetaPrec, k.moneta, "22", errore, descr, k.flag);
        EXPECT_EQ(errore, 0) << descr.toStdString();
        EXPECT_EQ(righe(numRif), k.attese);
    }
}

// Covers three things: failures are reported, a replacement that cannot write its new row keeps
// the old one, and the operations still work afterwards.
TEST_P(SpeseBanca, AnErrorIsReturnedAndAReplacedRowIsNotLost)
{
    int32_t errore = 0;
    QString descr;
    // An unknown table gives a positive return, a positive error code and a description.
    EXPECT_GT(AggiungiSpeseBanca("Inesistente", 2024, 1, "", "+", "", "14-01-0003", "", "P3INCM", "", "Euro", "22",
                                 errore, descr),
              0);
    EXPECT_GT(errore, 0);
    EXPECT_FALSE(descr.isEmpty());

    // The new row of a replaced expense is refused: the old row stays.
    rifiutaScrittura(m_q, GetParam(), QStringLiteral("rifiutaincu"), QStringLiteral("FatSpese"),
                     QStringLiteral("INSERT"), QStringLiteral("NEW.Spesa = 'INCU'"));
    // The previous INCM row, which the switch from P3INCM to P3INCU would replace with an INCU
    // row.
    riga(1, 1, "INCM", 99);
    const int32_t esito = AggiungiSpeseBanca("FatSpese", 2024, 1, "+", "+", "14-01-0003", "14-01-0003", "P3INCM",
                                             "P3INCU", "Euro", "USD", "22", errore, descr);
    // The return value equals the error code, and the description carries the refusal from the
    // trigger.
    EXPECT_GT(esito, 0);
    EXPECT_EQ(esito, errore);
    EXPECT_TRUE(descr.contains(QStringLiteral("scrittura rifiutata"))) << descr.toStdString();
    // The old row is still present, so its deletion does not outlive the failed insert.
    EXPECT_EQ(righe(1), QStringList({"1 INCM 99 null null null null"}));

    // The operations work on afterwards.
    EXPECT_EQ(AggiungiSpeseBanca("FatSpese", 2024, 2, "", "+", "", "14-01-0003", "", "P3INCM", "", "Euro", "22",
                                 errore, descr),
              0);
    // A successful call empties a description left over from the earlier failure.
    EXPECT_EQ(descr, QString());
    EXPECT_EQ(righe(2), QStringList({"1 INCM 7.5 22 10 1 S"}));
}

// ---------------------------------------------------------------- e-invoice stamp fields

class BolloFe : public DittaDiProva {
protected:
    // "FENumeroBollo FEImportoBollo" of invoice 2024/numRif, or "nessuna riga".
    QString riga(int32_t numRif) const
    {
        // Each row's two fields come back space-joined, so an empty FENumeroBollo followed by a
        // null amount reads " null".
        const QStringList r = righeDb(
            QStringLiteral("SELECT FENumeroBollo, FEImportoBollo FROM FatTestFe WHERE Anno = 2024 AND NumRif = %1")
                .arg(numRif));
        // Rows are joined with '|'. A single invoice has at most one row here.
        return r.isEmpty() ? QStringLiteral("nessuna riga") : r.join(QLatin1Char('|'));
    }
};

// The cases show the rules. A missing row is created, and a lower-case s counts as S. A negative
// amount is stored as its absolute value. An amount that is zero at eight decimals (4e-9) clears
// both fields, as do a zero amount and a flag N or empty. 1e-8 is kept.
TEST_P(BolloFe, TheStampFieldsOfAnInvoice)
{
    const struct {
        const char *nome;
        bool rigaEsistente;
        QString flag;
        double importo;
        QString attesa;
    } casi[] = {
        {"nuova riga", false, "S", 2.0, "SI 2"},
        {"riga esistente", true, "S", 2.0, "SI 2"},
        {"flag in minuscolo", false, "s", 2.0, "SI 2"},
        {"importo zero: campi vuotati", true, "S", 0.0, " null"},
        {"importo negativo", false, "S", -2.0, "SI 2"},
        {"zero a otto decimali", true, "S", 4e-9, " null"},
        {"un centomilionesimo", false, "S", 1e-8, "SI 1e-08"},
        {"flag N", true, "N", 2.0, " null"},
        {"flag vuoto", true, "", 2.0, " null"},
    };
    int32_t numRif = 0;
    for (const auto &k : casi) {
        SCOPED_TRACE(k.nome);
        ++numRif;
        // The pre-seeded row holds SI and 9, so both an overwrite and a clearing are visible.
        if (k.rigaEsistente)
            suite::insertRow(m_q, QStringLiteral("FatTestFe"),
                             {{"Anno", 2024}, {"NumRif", numRif}, {"FENumeroBollo", "SI"}, {"FEImportoBollo", 9.0}});
        // ErroreAddebito is true when the update failed; its description then says why.
        const ErroreAddebito e = AggiornaBolloFe(2024, numRif, k.flag, k.importo);
        EXPECT_FALSE(e) << e.descrizione.toStdString();
        EXPECT_EQ(riga(numRif), k.attesa);
    }
    // No row is created for an invoice the loop never touched.
    EXPECT_EQ(riga(numRif + 1), QStringLiteral("nessuna riga"));
}

TEST_P(BolloFe, AFailureIsReturnedAndTheRowStays)
{
    // The row starts as an empty number with a null amount; a refused update must leave it that
    // way.
    suite::insertRow(m_q, QStringLiteral("FatTestFe"),
                     {{"Anno", 2024}, {"NumRif", 1}, {"FENumeroBollo", ""}, {"FEImportoBollo", Variant::null()}});
    rifiutaScrittura(m_q, GetParam(), QStringLiteral("rifiutafe"), QStringLiteral("FatTestFe"), QStringLiteral("UPDATE"));
    const ErroreAddebito e = AggiornaBolloFe(2024, 1, QStringLiteral("S"), 2.0);
    // The refusal comes back as an error result carrying the trigger's text.
    EXPECT_TRUE(e);
    EXPECT_TRUE(e.descrizione.contains(QStringLiteral("scrittura rifiutata"))) << e.descrizione.toStdString();
    EXPECT_EQ(riga(1), QStringLiteral(" null"));
}

// Each suite runs once per engine in kBothEngines.
INSTANTIATE_TEST_SUITE_P(Engines, SpeseBanca, kBothEngines, engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, BolloFe, kBothEngines, engineParamName);

} // namespace
