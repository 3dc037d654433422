/*
 * Tests the message dialogs of frmMsgCom with the recording answerer DialoghiInstallati, and the
 * DialoghiTerminale answerer used where no display exists. The recording answerer hands back the
 * answers queued with rispondi and keeps each shown text and button list for checking.
 */
#include "dialoghi.h"
#include "dialoghidiprova.h"
#include "dialoghiterminale.h"

#include <gtest/gtest.h>

namespace {

TEST(Dialoghi, WithoutAnAnswererEveryDialogRaises)
{
    // With no answerer installed, even a one-button message raises AppError instead of returning.
    EXPECT_THROW(frmMsgCom::msgCom("x", "&Ok"), AppError);
}

TEST(Dialoghi, MsgErrfrmShowsTheStandardText)
{
    DialoghiInstallati d;
    // One queued answer for each of the two dialogs shown below.
    d->rispondi(1);
    d->rispondi(1);
    EXPECT_EQ(frmMsgCom::MsgErrfrm(AppError(3260, "Record bloccato")), 1);
    // The source is joined after " - ", and the two extra strings are put before and after the
    // whole standard text.
    frmMsgCom::MsgErrfrm(AppError(13, "Tipo non corrispondente", "scEvaOrdVen"), "Prima ", " dopo");
    ASSERT_EQ(d->mostrati().size(), 2u);
    EXPECT_EQ(d->mostrati()[0].testo, "Errore(3260): Record bloccato");
    EXPECT_EQ(d->mostrati()[0].pulsanti, QStringList{"&Ok"});
    EXPECT_EQ(d->mostrati()[1].testo, "Prima Errore(13): Tipo non corrispondente - scEvaOrdVen dopo");
}

TEST(Dialoghi, MsgComPassesItsButtonsInOrder)
{
    DialoghiInstallati d;
    d->rispondi(2);
    // Only the two given buttons reach the answerer, in their order, and its answer is returned
    // unchanged.
    EXPECT_EQ(frmMsgCom::msgCom("Utente o password non validi per SQL", "&Riprovare", "&Annulla", {}, {}, 80, false,
                                600, {}, 1),
              2);
    EXPECT_EQ(d->mostrati()[0].pulsanti, (QStringList{"&Riprovare", "&Annulla"}));
}

// Where no one can answer, each message is written on standard error and gets the answer of a
// dialog closed without a choice: never a retry or a confirmation on nobody's word.
TEST(Dialoghi, WithoutADisplayEachMessageGoesToStandardErrorWithTheAnswerOfEsc)
{
    DialoghiTerminale d;
    const auto msgCom = [&d](QStringList pulsanti, int16_t predefinito = 1) {
        RichiestaMsgCom r;
        // The text has a CRLF break that is expected to be written as a plain newline.
        r.psLabel = QStringLiteral("Riga uno\r\nRiga due");
        r.psCom1 = pulsanti.value(0);
        if (pulsanti.size() > 1)
            r.pvCom2 = pulsanti[1];
        if (pulsanti.size() > 2)
            r.pvCom3 = pulsanti[2];
        r.piComDefault = predefinito;
        return d.msgCom(r);
    };
    const auto msgBox = [&d](PulsantiMsg p) { return d.MsgBox(QStringLiteral("Domanda"), p, IconaMsg::Domanda, {}); };
    // A single-button dialog writes only its text; otherwise one more line names the button
    // answered, without its & mark, and message boxes answer No or Annulla.
    const struct {
        std::function<int()> chiedi;
        int risposta;
        std::string scritto;
    } casi[] = {
        {[&] { return msgCom({"&Ok"}); }, 1, "Riga uno\nRiga due\n"},
        {[&] { return msgCom({"Riprova", "Esci"}); }, 2, "Riga uno\nRiga due\nRisposta data senza utente: Esci\n"},
        {[&] { return msgCom({"&Sì", "&No", "&Annulla"}, 2); }, 2,
         "Riga uno\nRiga due\nRisposta data senza utente: No\n"},
        {[&] { return msgBox(PulsantiMsg::Ok); }, RispostaMsg::Ok, "Domanda\n"},
        {[&] { return msgBox(PulsantiMsg::SiNo); }, RispostaMsg::No, "Domanda\nRisposta data senza utente: No\n"},
        {[&] { return msgBox(PulsantiMsg::OkAnnulla); }, RispostaMsg::Annulla,
         "Domanda\nRisposta data senza utente: Annulla\n"},
        {[&] { return msgBox(PulsantiMsg::SiNoAnnulla); }, RispostaMsg::Annulla,
         "Domanda\nRisposta data senza utente: Annulla\n"},
        {[&] { return msgBox(PulsantiMsg::RiprovaAnnulla); }, RispostaMsg::Annulla,
         "Domanda\nRisposta data senza utente: Annulla\n"},
    };
    for (const auto &c : casi) {
        ::testing::internal::CaptureStderr();
        const int risposta = c.chiedi();
        const std::string scritto = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(risposta, c.risposta) << scritto;
        EXPECT_EQ(scritto, c.scritto);
    }

    ::testing::internal::CaptureStderr();
    // An input box without a user gives no value at all, not its default text "0".
    EXPECT_EQ(d.InputBox(QStringLiteral("Numero di ini scelto"), {}, QStringLiteral("0")), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Numero di ini scelto\nRisposta data senza utente: Annulla\n");
}

} // namespace
