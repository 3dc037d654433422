// The menu server's commands to the running program.
#include "programmadiprova.h"

#include <gtest/gtest.h>

namespace {

// Wraps the elements in a Variant array; FEInvio and FEAttesa take their parameters in this form.
Variant matrice(std::vector<Variant> elementi)
{
    VariantArray a;
    a.items = std::move(elementi);
    return Variant(a);
}

class Comandi : public ::testing::Test {
protected:
    // The dialog answers must be set before avvia. The ASSERT inside this void helper only returns
    // from the helper, so the test itself keeps running after a failed start.
    void avvia(QStringList risposte = {})
    {
        p.risposteDialoghi(std::move(risposte));
        p.avvia();
        ASSERT_TRUE(p.attendiAvvio());
    }
    // A missing answer becomes "(nessuna risposta)", which never equals "", so a silent program
    // fails every empty-answer expectation.
    QString risposta(const QString &com, const QString &keySec = {}, const Variant &param = {})
    {
        const auto r = p.menu().command(com, keySec, param);
        return r ? r->text() : QStringLiteral("(nessuna risposta)");
    }
    // "fine" must be answered with an empty text, and the program must then exit with code 0.
    void termina()
    {
        EXPECT_EQ(risposta("fine"), "");
        EXPECT_EQ(p.attendiFine(), 0);
    }
    ProgrammaDiProva p{EVASORD_PROG};
};

TEST_F(Comandi, EachWordGetsItsAnswerAndMalformedInvoiceNoticesShowNothing)
{
    avvia();
    const auto esiste = p.menu().command("esiste");
    ASSERT_TRUE(esiste);
    EXPECT_TRUE(esiste->sameAs(Variant(true)));
    EXPECT_EQ(risposta("paramprgclie"), "$Default$");
    for (const char *com : {"comandoprgclie", "keyprgprim", "keyprgsec", "sconosciuto", "ritornoa"})
        EXPECT_EQ(risposta(com), "") << com;
    // The malformed FEInvio parameters are: not an array, too few items, an empty array, and texts
    // where numbers are expected. FEAttesa with a count of 0 follows. All are answered "" and none
    // opens a dialog, as checked below.
    for (const Variant &param : {Variant(int32_t{5}), matrice({0, 0}), matrice({}), matrice({0, 0, "x", "y"})})
        EXPECT_EQ(risposta("FEInvio", {}, param), "");
    EXPECT_EQ(risposta("FEAttesa", {}, matrice({0, 0, int32_t{0}, int32_t{0}})), "");
    EXPECT_TRUE(p.dialoghi().isEmpty());

    // A zero third item with 1234 at the end gives "Inviate 1.234 fatture". A non-zero third item,
    // 17, with "rifiutate" gives the error text "Err: 17 - rifiutate".
    EXPECT_EQ(risposta("FEInvio", {}, matrice({0, 0, int32_t{0}, "", 0, 0, int32_t{1234}})), "");
    EXPECT_EQ(risposta("FEInvio", {}, matrice({0, 0, int32_t{17}, "rifiutate", 0, 0, int32_t{0}})), "");
    EXPECT_EQ(risposta("FEAttesa", {}, matrice({0, 0, int32_t{0}, int32_t{3}})), "");
    const QStringList testi = p.testiDialoghi();
    EXPECT_EQ(testi, (QStringList{"Inviate 1.234 fatture",
                                  "Errore nell'invio delle fatture\r\nErr: 17 - rifiutate",
                                  "Ci sono 3 fatture in attesa"}));
    EXPECT_EQ(p.dialoghi().front().pulsanti, QStringList{"&Ok"});
    termina();
}

TEST_F(Comandi, FineWithAModalDialogOpenIsRefusedThenEndsTheProgram)
{
    avvia({"aperta"});
    // the notice stays open, as a user would leave it; the next commands come meanwhile
    const uint32_t avviso = p.menu().sendCommand("FEAttesa", {}, matrice({0, 0, int32_t{0}, int32_t{2}}));
    ASSERT_TRUE(p.attendiDialogoAperto());
    EXPECT_EQ(risposta("fine"), "Maschera Modal");
    // The uppercase spelling is refused the same way as "fine".
    EXPECT_EQ(risposta("FINE"), "Maschera Modal");
    p.chiudiDialogo();
    const auto r = p.menu().awaitAnswer(avviso);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(), "");
    // The refused "fine" did not disconnect the program from the menu.
    EXPECT_FALSE(p.chiamate().contains("Scollega"));
    termina();
}

TEST_F(Comandi, PrepPassaAListsTheWindowAndAttivaHandsOverTheLaunchKeys)
{
    RichiestaLancio lancio;
    lancio.osParam = "/F frmEvasOrd";
    lancio.osChiLancia = "VENDITE";
    lancio.osKeySecLancia = "SEC9";
    lancio.osParamLancia = "ritorno";
    lancio.osTipoForm = "0";
    // The launch data for key KEY2 is stored in the configuration before the program starts.
    p.config().lanci["KEY2"] = lancio;
    avvia();
    // Before "attiva", the window key argument of AggiungiPassaA is empty; after "attiva" with
    // KEY2 it becomes "KEY2".
    EXPECT_EQ(risposta("preppassaa", "SEC1"), "");
    EXPECT_TRUE(p.menu().journalLines().contains(
        R"(chiamata AggiungiPassaA("Evasione Ordini - Ditta dimostrativa S.r.l.", "frmEvasOrd", "") => Empty)"));

    EXPECT_EQ(risposta("attiva", "KEY2"), "");
    EXPECT_EQ(risposta("preppassaa", "KEY2"), "");
    EXPECT_TRUE(p.menu().journalLines().contains(
        R"(chiamata AggiungiPassaA("Evasione Ordini - Ditta dimostrativa S.r.l.", "frmEvasOrd", "KEY2") => Empty)"));

    // "fine" closes the window without handing control back to its launching program
    termina();
    const QStringList chiamate = p.chiamate();
    EXPECT_FALSE(chiamate.contains("AttivaProgramma"));
    EXPECT_FALSE(chiamate.contains("MostraMenu"));
    EXPECT_TRUE(p.menu().journalLines().contains(R"(chiamata FormChiusa("KEY2") => Empty)"));
    // "Scollega" must be the program's very last call.
    EXPECT_EQ(chiamate.last(), "Scollega");
}

TEST_F(Comandi, PassaAToAnotherWindowEndsTheProgramWithItsMessage)
{
    avvia();
    // "frmAltro" is not this program's window, so the program shows the message below and exits.
    EXPECT_EQ(risposta("passaa", "SEC1", "frmAltro"), "");
    EXPECT_EQ(p.attendiFine(), 0);
    EXPECT_EQ(p.testiDialoghi(), QStringList{"La form richiesta e' inesistente"});
}

} // namespace
