// The letter-of-intent note of an invoice: the letters cited, the templates and their markers,
// the account's own letter where the database keeps none, failures.
#include "dichintenti.h"
#include "dialoghidiprova.h"
#include "dittaprova.h"

#include "connessionedb.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The note's lines are joined by CR LF, so every expected text below with more than one line is
// built with this constant.
const QString kCrLf = QStringLiteral("\r\n");
// First line of the standard sentence; the tests that only check the start of a note compare
// against it.
const QString kPrimaFrase = QStringLiteral("Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.");

// Runs each test once per engine through DittaDiProva; importo and errore are written by every
// call of nota(), so a test reads them just after the call it checks.
class DichIntenti : public DittaDiProva {
protected:
    void SetUp() override
    {
        DittaDiProva::SetUp();
        // Set after the base SetUp, whether or not that skipped, so every test starts from the
        // same global value whatever an earlier test left.
        giNumDecPrzEuro = 2;
    }

    void esegui(const QString &sql)
    {
        QSqlQuery q(m_q);
        // ASSERT_TRUE inside a void helper ends only this helper, so the calling test goes on
        // after a failed statement and reports it as a failure.
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // Customer 4's note (it has letter 1 in force: protocol, number 4 of 10/01/2024, 50000).
    QString nota(const Variant &codice = Variant(int16_t{0}), const QString &dicIntenti = {},
                 const QString &testoDef = {})
    {
        // Always asks for account 14-01-0004 under the template key DichIntentiTab; with code 0
        // the letters in force are cited, while code 1 cites letter 1 even when it is not active
        // (see NothingToCite).
        return TestoDichIntenti("14", "01", "0004", dicIntenti, QStringLiteral("DichIntentiTab"), testoDef, importo,
                                codice, &errore);
    }

    // A second letter in force of customer 4, and no protocol on either.
    void dueLettere()
    {
        // Letter 2 of the same account: number 7 of 20/02/2024, registered as 9 on 01/03/2024, for
        // 1234.5, so with letter 1's 50000 the total is 51234.5.
        esegui(QStringLiteral("INSERT INTO PdcDicIntenti (Gruppo, Mastro, Conto, PdcDicIntenti, Attivo, "
                              "NrPrgIntenti, DataRicComIntenti, NrDichIntenti, DataDichIntenti, ImportoDichIntenti, "
                              "RifComunicIntenti) VALUES ('14', '01', '0004', 2, 'S', 9, '2024-03-01', 7, "
                              "'2024-02-20', 1234.5, 2)"));
        // Without a protocol the standard sentence gives one "Vostra dich." line per letter
        // instead of the protocol line.
        esegui(QStringLiteral("UPDATE PdcDicIntenti SET ProtRicezione = NULL"));
    }

    // Writes the same personal key nota() passes, so the template read by TestoDichIntenti is the
    // one set here.
    void modello(const QString &testo) { c.personale(QStringLiteral("Fatture"), QStringLiteral("DichIntentiTab"), Variant(testo)); }

    // Starts at -1 so a test can tell the call wrote it; NothingToCite sees it become 0.
    double importo = -1;
    ErroreDichIntenti errore;
};

TEST_P(DichIntenti, NothingToCite)
{
    // Account 0001 has no letter, so the note is "NO" and the amount 0.
    EXPECT_EQ(TestoDichIntenti("14", "01", "0001", {}, "DichIntentiTab", {}, importo, Variant(int16_t{0}), &errore),
              QStringLiteral("NO"));
    EXPECT_EQ(importo, 0.0);
    // With every letter inactive, code 0 finds nothing to cite.
    esegui(QStringLiteral("UPDATE PdcDicIntenti SET Attivo = 'N'"));
    EXPECT_EQ(nota(), QStringLiteral("NO"));
    // The order's own letter is cited whatever its state.
    EXPECT_TRUE(nota(Variant(int16_t{1})).startsWith(kPrimaFrase));
    EXPECT_EQ(errore.numero, 0);
}

TEST_P(DichIntenti, StandardSentenceWithTheProtocol)
{
    // With a protocol the second line is the protocol line rather than the letter's numbers and
    // dates.
    esegui(QStringLiteral("UPDATE PdcDicIntenti SET ProtRicezione = '24011012345678-000004'"));
    EXPECT_EQ(nota(Variant(int16_t{1})),
              kPrimaFrase + kCrLf + QStringLiteral("Protocollo ricezione agenzia delle entrate: 24011012345678-000004"));
    EXPECT_EQ(importo, 50000.0);
}

TEST_P(DichIntenti, StandardSentenceOneLinePerLetter)
{
    dueLettere();
    // The two spaces after "del" belong to the expected text; lines follow the letters' codes, 1
    // then 2.
    EXPECT_EQ(nota(), kPrimaFrase + kCrLf + QStringLiteral("Vostra dich. nr.4 del  10/01/2024 - Nostra Reg. 4 del 10/01/2024") +
                          kCrLf + QStringLiteral("Vostra dich. nr.7 del  20/02/2024 - Nostra Reg. 9 del 01/03/2024"));
    EXPECT_DOUBLE_EQ(importo, 51234.5);
}

TEST_P(DichIntenti, SectionsForOneAndForSeveralLetters)
{
    // Traced below: M0 or Mn picks the text for one or several letters; the part between RigIni
    // and RigFin repeats per letter, with M1 for the first, M2 for the later ones, MUL for the
    // last, M-UL for all but the last, and Rif1/Rif2 for the letter with that code.
    modello(QStringLiteral("\u00a7M0\u00a7uno\u00a7/M0\u00a7\u00a7mn\u00a7pi\u00f9\u00a7/Mn\u00a7:\u00a7RigIni\u00a7["
                           "\u00a7Codice\u00a7\u00a7M1\u00a7 primo\u00a7/M1\u00a7\u00a7M2\u00a7 poi\u00a7/M2\u00a7"
                           "\u00a7MUL\u00a7 ultimo\u00a7/MUL\u00a7\u00a7M-UL\u00a7,\u00a7/M-UL\u00a7"
                           "\u00a7Rif1\u00a7 r1\u00a7/Rif1\u00a7\u00a7Rif2\u00a7 r2\u00a7/Rif2\u00a7]\u00a7RigFin\u00a7 fine"));
    // One letter: only M0's text, and its row is "[1 r1]" since M1, MUL and M-UL add nothing here.
    EXPECT_EQ(nota(), QStringLiteral("uno:[1 r1] fine"));
    dueLettere();
    // Two letters: letter 1 takes " primo" and the "," of M-UL, letter 2 takes " poi" and "
    // ultimo".
    EXPECT_EQ(nota(), QStringLiteral("pi\u00f9:[1 primo, r1][2 poi ultimo r2] fine"));
    EXPECT_DOUBLE_EQ(importo, 51234.5);

    // Without a repeated section the whole template goes once per letter.
    modello(QStringLiteral("[\u00a7Codice\u00a7 \u00a7Importo\u00a7]"));
    // Amounts print with dot thousands and comma decimals, trailing zeros dropped: 50000 gives
    // "50.000", 1234.5 gives "1.234,5".
    EXPECT_EQ(nota(), QStringLiteral("[1 50.000][2 1.234,5]"));
    EXPECT_DOUBLE_EQ(importo, 51234.5);
}

TEST_P(DichIntenti, TemplateAndInsertOfTheAccount)
{
    modello(QStringLiteral("Vedi \u00a3parola\u00a3 n.\u00a7NrDich\u00a7"));
    // The account's text framed by pound signs replaces the framed word; unframed text leaves the
    // word itself.
    EXPECT_EQ(nota(Variant(int16_t{0}), QStringLiteral("\u00a3inserto\u00a3")), QStringLiteral("Vedi inserto n.4"));
    EXPECT_EQ(nota(Variant(int16_t{0}), QStringLiteral("testo libero")), QStringLiteral("Vedi parola n.4"));
    // The account's framed text is the template, whatever is configured.
    EXPECT_EQ(nota(Variant(int16_t{0}), QStringLiteral("\u00a7Lettera \u00a7Codice\u00a7 del \u00a7DtDich\u00a7\u00a7")),
              QStringLiteral("Lettera 1 del 10/01/2024"));
    // A sign alone is no frame.
    modello({});
    // With the template empty and a lone section sign, the default text passed as testoDef is
    // used.
    EXPECT_TRUE(nota(Variant(int16_t{0}), QStringLiteral("\u00a7"), QStringLiteral("ripiego \u00a7Codice\u00a7"))
                    .startsWith(QStringLiteral("ripiego 1")));
}

TEST_P(DichIntenti, EmptyDatesAndZeroNumbersPrintNothing)
{
    // A null date and a zero number both print as empty fields.
    esegui(QStringLiteral("UPDATE PdcDicIntenti SET DataRicAE = NULL, NrPrgIntenti = 0, DataAIntenti = NULL"));
    modello(QStringLiteral("\u00a7AnnoRicAgEn\u00a7|\u00a7DtRicAgEn\u00a7|\u00a7NrRic\u00a7|\u00a7DataA\u00a7|"
                           "\u00a7DataDa\u00a7"));
    // The four cleared fields print nothing, DataDa still prints the fixture's 01/01/2024.
    EXPECT_EQ(nota(), QStringLiteral("||||01/01/2024"));
    // A block without its closing tag stays as it is.
    modello(QStringLiteral("\u00a7M0\u00a7 aperto \u00a7Codice\u00a7"));
    // Without its closing tag M0 is kept literally while Codice is still replaced.
    EXPECT_EQ(nota(), QStringLiteral("\u00a7M0\u00a7 aperto 1"));
}

TEST_P(DichIntenti, TheAccountsOwnLetterWhereTheDatabaseKeepsNone)
{
    c.parametro(QStringLiteral("Fat.MessDichIntenti"), Variant("Rif."));
    c.personale(QStringLiteral("Fatture"), QStringLiteral("DichIntentiDopo"), Variant("in corso"));
    c.personale(QStringLiteral("Fatture"), QStringLiteral("DichIntentiTesto"),
                Variant(QStringLiteral("Dich. \u00a7NrDich\u00a7 del \u00a7DtDich\u00a7, reg. \u00a7NrRic\u00a7 del \u00a7DtRic\u00a7")));
    esegui(QStringLiteral("DELETE FROM PdcDicIntenti"));
    // With no letter rows, the note is the parameter's "Rif.", a fixed phrase and the account's
    // DichIntentiDopo text.
    EXPECT_EQ(nota(), QStringLiteral("Rif. Vs. dichiarazione d'intento in corso"));
    esegui(QStringLiteral("UPDATE PianoConti SET DicIntenti = NULL"));
    // With the account's DicIntenti cleared, the DichIntentiTesto template is filled from the
    // account's own letter data.
    EXPECT_EQ(nota(), QStringLiteral("Dich. 4 del 10/01/2024, reg. 4 del 10/01/2024"));
    EXPECT_EQ(importo, 50000.0);
    esegui(QStringLiteral("DROP TABLE PdcDicIntenti"));
    // Refreshes the company's catalogue so the library sees that the table is gone before the next
    // call.
    ggDbAzienda->AggiornaCatalogo(gsNomeConn);
    EXPECT_EQ(nota(Variant(int16_t{1})), QStringLiteral("Dich. 4 del 10/01/2024, reg. 4 del 10/01/2024"));
    esegui(QStringLiteral("UPDATE PianoConti SET NrPrgIntenti = 0"));
    // With the account's registration number 0 there is no letter left to cite.
    EXPECT_EQ(nota(), QStringLiteral("NO"));
    EXPECT_EQ(errore.numero, 0);
}

// A company without the letters' state (Attivo, a field it may lack) has every letter in force,
// read with the account's row or, without it, alone.
TEST_P(DichIntenti, WithoutTheirStateEveryLetterIsInForce)
{
    dueLettere();
    // The catalogue is refreshed for the same reason as after the DROP above.
    esegui(QStringLiteral("ALTER TABLE PdcDicIntenti DROP COLUMN Attivo"));
    ggDbAzienda->AggiornaCatalogo(gsNomeConn);
    const QString attesa = kPrimaFrase + kCrLf + QStringLiteral("Vostra dich. nr.4 del  10/01/2024 - Nostra Reg. 4 del 10/01/2024") +
                           kCrLf + QStringLiteral("Vostra dich. nr.7 del  20/02/2024 - Nostra Reg. 9 del 01/03/2024");
    EXPECT_EQ(nota(), attesa);
    // Removing the account's row still finds both letters, read from PdcDicIntenti alone.
    esegui(QStringLiteral("DELETE FROM PianoConti WHERE Gruppo = '14' AND Mastro = '01' AND Conto = '0004'"));
    EXPECT_EQ(nota(), attesa);
    EXPECT_DOUBLE_EQ(importo, 51234.5);
    EXPECT_EQ(errore.numero, 0);
}

TEST_P(DichIntenti, AFailureGivesAnEmptyNoteAndItsCause)
{
    // Code 100000, given as 32-bit, makes the call fail with error 6 and an empty note.
    EXPECT_EQ(nota(Variant(int32_t{100000})), QString());
    EXPECT_EQ(errore.numero, 6);

    // Without a caller to tell, the error dialog.
    DialoghiInstallati dialoghi;
    // Queues the answer to the dialog; without the errore pointer the failure is shown to the user
    // instead.
    dialoghi->rispondi(1);
    EXPECT_EQ(TestoDichIntenti("14", "01", "0004", {}, "DichIntentiTab", {}, importo, Variant(int32_t{100000})),
              QString());
    ASSERT_EQ(dialoghi->mostrati().size(), 1u);
    EXPECT_TRUE(dialoghi->mostrati().front().testo.contains(QStringLiteral("Errore(6)")))
        << dialoghi->mostrati().front().testo.toStdString();
}

// Instantiates every test of the suite on both engines.
INSTANTIATE_TEST_SUITE_P(Engines, DichIntenti, kBothEngines, engineParamName);

} // namespace
