// Storing and registration of the header, the letter-of-intent note and the charges of a new
// invoice, and what a stopped order leaves behind.
#include "provaevasione.h"

#include <QSqlQuery>

namespace {

// Each error raised while a new invoice header is being made ends with this phase text, so the
// tests match the end of msErrori against it.
const QString kFaseNuova =
    QStringLiteral(" in Evasione Ordini: Evasione di un singolo Ordine: Creazione nuova testata di Evasione Ordini\r\n");
// The fixed opening of the letter-of-intent note; the receipt protocol of the letter follows it,
// as in the "P-3" the first test expects.
const QString kPrimaFrase = QStringLiteral("Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.\r\n"
                                           "Protocollo ricezione agenzia delle entrate: ");

// Invoice runs with two helpers: one makes the database refuse header stores, the other lists the
// lock rows in a form easy to compare.
class Registrazione : public ProvaEvasione {
protected:
    // Every later store of an invoice header is refused by the database.
    void rifiutaAggiornamenti()
    {
        // PostgreSQL needs a trigger function to raise from, while SQLite raises in the trigger
        // body. Both abort with the text that the stopped-order tests look for in msErrori. Only
        // UPDATE is refused, so a header can still be inserted and then fails when it is stored.
        if (pg()) {
            esegui(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$ BEGIN RAISE EXCEPTION 'aggiornamento rifiutato'; END $$"));
            esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON FatTest FOR EACH ROW EXECUTE FUNCTION rifiuta()"));
        } else {
            esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON FatTest "
                                  "BEGIN SELECT RAISE(ABORT, 'aggiornamento rifiutato'); END"));
        }
    }

    // Each LockGest row as its seven columns joined by spaces, a null column giving an empty word,
    // for example "F 1 <user> 1 3 O 5". There is no ORDER BY, so these tests rely on there being a
    // single row.
    QStringList lock() const
    {
        QStringList out;
        QSqlQuery q(m_q);
        q.exec(QStringLiteral("SELECT Tipo, NumReg, Utente, Stato, Gestione, PadreTipo, PadreNumReg FROM LockGest"));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 7; ++i)
                r << q.value(i).toString();
            out << r.join(QLatin1Char(' '));
        }
        return out;
    }
};

// Three orders of customer 4 go into one invoice, so the run keeps one header, one DocDaElab row
// and one lock.
TEST_P(Registrazione, ThreeOrdersIntoOneInvoice)
{
    preparaRun(QStringLiteral("FAT"));
    // Customer 4 has a letter of intent in force, cited by its orders.
    const int32_t primo = ordine({.cliente = 4});
    ASSERT_FALSE(evadi(primo)) << eva.msErrori.toStdString();
    ASSERT_FALSE(evadi(ordine({.cliente = 4})));
    // The protocol is changed before the third order, and the note is expected with "P-3". This
    // shows the note is written again from the letter as it stands when the last order is added.
    esegui(QStringLiteral("UPDATE PdcDicIntenti SET ProtRicezione = 'P-3' WHERE Conto = '0004'"));
    ASSERT_FALSE(evadi(ordine({.cliente = 4})));
    EXPECT_EQ(eva.msErrori, QString());

    EXPECT_EQ(conta("FatTest"), 1);
    EXPECT_EQ(testata(1, "ElePdcDicIntenti").toString(), kPrimaFrase + QStringLiteral("P-3"));
    EXPECT_EQ(conta("DocDaElab"), 1);
    QSqlQuery q(m_q);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Utente, Programma, Anno, NumReg, Comando, DataOraEvas FROM DocDaElab")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), kUtenteProva);
    EXPECT_EQ(q.value(1).toString(), kProgrammaProva);
    EXPECT_EQ(q.value(2).toInt(), 2024);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("C"));
    EXPECT_FALSE(q.value(5).isNull());
    // The lock is on invoice 1 with state 1 and Gestione 3, and its parent is the first order ("O"
    // and its number), not a later one.
    EXPECT_EQ(lock(), QStringList({"F 1 " + kUtenteProva + " 1 3 O " + QString::number(primo)}));

    // The two charge services are called once, for the new invoice, and not again for the two
    // orders that join it. Their arguments differ only in the last value.
    ASSERT_EQ(addebiti->chiamate.size(), 2u);
    const QStringList comuni = {"FatSpese", "2024", "1", "", "+", "", "14-01-0004", "", "TR60", "", "Euro"};
    EXPECT_EQ(addebiti->chiamate[0].servizio, QStringLiteral("AggiungiSpeseBanca"));
    EXPECT_EQ(addebiti->chiamate[0].argomenti, comuni + QStringList({"N8"}));
    EXPECT_EQ(addebiti->chiamate[1].servizio, QStringLiteral("AggiungiBolliDoc"));
    EXPECT_EQ(addebiti->chiamate[1].argomenti, comuni + QStringList({""}));
}

TEST_P(Registrazione, AChargeErrorIsListedAndTheRunGoesOn)
{
    preparaRun(QStringLiteral("FAT"));
    addebiti->erroreSpeseBanca = 7;
    addebiti->testoSpeseBanca = QStringLiteral("Pagamento senza spesa");
    EXPECT_FALSE(evadi(ordine({.ragOrd = QStringLiteral("N")})));
    // A charge error is listed as "Errore n°<number> : <text>" followed by the phase. The invoice
    // is still registered.
    EXPECT_EQ(eva.msErrori, QStringLiteral("Errore n\u00b07 : Pagamento senza spesa") + kFaseNuova);
    EXPECT_EQ(addebiti->chiamate.size(), 2u);
    EXPECT_EQ(conta("DocDaElab"), 1);

    // A text with the error number 0 is no error.
    addebiti->erroreSpeseBanca = 0;
    EXPECT_FALSE(evadi(ordine({.ragOrd = QStringLiteral("N")})));
    // The count is still the one error of the first order.
    EXPECT_EQ(eva.miNumErrori, 1);
    EXPECT_EQ(conta("DocDaElab"), 2);
}

TEST_P(Registrazione, AStoppedOrderLeavesNoEmptyHeaderNorLock)
{
    preparaRun(QStringLiteral("FAT"));
    // The refusal is in place before the first order, so the new header is dropped along with its
    // lock and registration, and no charge service is called.
    rifiutaAggiornamenti();
    EXPECT_TRUE(evadi(ordine({})));
    EXPECT_EQ(eva.miNumErrori, 1);
    EXPECT_TRUE(eva.msErrori.endsWith(kFaseNuova)) << eva.msErrori.toStdString();
    EXPECT_TRUE(eva.msErrori.contains(QStringLiteral("aggiornamento rifiutato")));
    EXPECT_EQ(conta("FatTest"), 0);
    EXPECT_EQ(conta("LockGest"), 0);
    EXPECT_EQ(conta("DocDaElab"), 0);
    EXPECT_TRUE(addebiti->chiamate.empty());
}

TEST_P(Registrazione, ARegisteredDocumentKeepsItsLockAndRegistration)
{
    preparaRun(QStringLiteral("FAT"));
    const int32_t primo = ordine({});
    ASSERT_FALSE(evadi(primo));
    // The refusal starts only after invoice 1 is registered. The second order's store fails in the
    // single-order phase, and the first order's header, lock and registration are kept.
    rifiutaAggiornamenti();
    EXPECT_TRUE(evadi(ordine({})));
    EXPECT_TRUE(eva.msErrori.endsWith(
        QStringLiteral(" in Evasione Ordini: Evasione di un singolo Ordine di Evasione Ordini\r\n")));
    EXPECT_EQ(testata(1, "OrdNumRif").toInt(), primo);
    EXPECT_EQ(lock(), QStringList({"F 1 " + kUtenteProva + " 1 3 O " + QString::number(primo)}));
    EXPECT_EQ(conta("DocDaElab"), 1);
}

TEST_P(Registrazione, AFailedLetterOfIntentNoteIsListedAndTheRunGoesOn)
{
    preparaRun(QStringLiteral("FAT"));
    // The letters of customer 4 cannot be read: a field of the account they are read with is
    // missing.
    esegui(QStringLiteral("ALTER TABLE PianoConti DROP COLUMN DataRicComIntenti"));
    EXPECT_FALSE(evadi(ordine({.cliente = 4, .extra = {{"PdcDicIntenti", Variant::null()}}})));
    EXPECT_TRUE(eva.msErrori.startsWith(QStringLiteral("Errore n\u00b0"))) << eva.msErrori.toStdString();
    EXPECT_TRUE(eva.msErrori.endsWith(kFaseNuova)) << eva.msErrori.toStdString();
    EXPECT_EQ(eva.miNumErrori, 1);
    // The note stays empty, yet the invoice is still registered.
    EXPECT_EQ(testata(1, "ElePdcDicIntenti").toString(), QString());
    EXPECT_EQ(conta("DocDaElab"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Registrazione, kBothEngines, engineParamName);

} // namespace
