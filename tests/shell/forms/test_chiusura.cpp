// The program end inside the test process: the return to the caller or to the menu, the close
// timer, the refusals under a modal window or a run, and the reason cleared at each attempt.
#include "chiusura.h"
#include "contesto.h"
#include "elaborazione.h"
#include "eventiaiutoprogramma.h"
#include "gestoreaiuto.h"
#include "forms.h"
#include "frmprincipale.h"
#include "gestioneforms.h"
#include "menucomandi.h"
#include "shellinprova.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Opens frmEvasOrd through AttivaForm; only when a launching key is given are "SEC9" and "ritorno"
// passed, otherwise all three are empty. The form is then looked up by its index, and dynamic_cast
// yields null if the loaded form is not a FormDiProva.
FormDiProva *apri(const QString &keySec = "K1", const QString &keyLancia = {})
{
    EXPECT_TRUE(AttivaForm("frmEvasOrd", true, keySec, keyLancia, keyLancia.isEmpty() ? QString() : "SEC9",
                           keyLancia.isEmpty() ? QString() : "ritorno", true));
    return dynamic_cast<FormDiProva *>(Forms::Item(IndiceForm("frmEvasOrd")));
}

QStringList righe(ShellInProva &s)
{
    // The in-process menu records each call as a line such as `chiamata FormChiusa("K1") =>
    // Empty`; tests search these exact lines and their order.
    return journalLines(s.menu().journal());
}

// Each block builds its own ShellInProva, so the journal, the calls and fini start empty.
TEST(Chiusura, ClosingTheWindowReturnsToItsCallerOrToTheMenuThenEnds)
{
    {
        ShellInProva s;
        // A form launched by "VENDITE" must, on closing, call AttivaProgramma with the stored
        // "SEC9" and "ritorno" instead of showing the menu.
        FormDiProva *f = apri("K1", "VENDITE");
        ASSERT_TRUE(f);
        f->close();
        ASSERT_TRUE(s.attendiFine());
        const QStringList r = righe(s);
        // indexOf gives -1 for an absent line, hence ASSERT_GE before the order check; chiusa
        // greater than lancio means FormChiusa was reported after the relaunch.
        const qsizetype lancio = r.indexOf(R"(chiamata AttivaProgramma("VENDITE", "SEC9", "ritorno") => Empty)");
        const qsizetype chiusa = r.indexOf(R"(chiamata FormChiusa("K1") => Empty)");
        ASSERT_GE(lancio, 0);
        EXPECT_GT(chiusa, lancio);
        EXPECT_EQ(s.chiamate().last(), "Scollega");
        EXPECT_FALSE(s.chiamate().contains("MostraMenu"));
    }
    {
        ShellInProva s;
        // With no launching key the return goes to the menu: MostraMenu("Tutti") after reading the
        // MenuProcId parameter.
        apri("K1")->close();
        ASSERT_TRUE(s.attendiFine());
        EXPECT_TRUE(righe(s).contains(R"(chiamata MostraMenu("Tutti") => Empty)"));
        EXPECT_TRUE(righe(s).contains(R"(chiamata LeggiParametro("MenuProcId", "") => Empty)"));
        EXPECT_FALSE(s.chiamate().contains("AttivaProgramma"));
    }
    {
        // while the menu's "fine" is handled nothing is relaunched
        ShellInProva s;
        apri("K1", "VENDITE");
        // "fine" answers an empty string synchronously and ends once. Every form is unloaded and
        // FormChiusa is still reported, but neither a relaunch nor the menu follows.
        EXPECT_TRUE(s.menu().eseguiComando("fine").sameAs(Variant(QString())));
        EXPECT_EQ(s.fini, 1);
        EXPECT_FALSE(s.chiamate().contains("AttivaProgramma"));
        EXPECT_FALSE(s.chiamate().contains("MostraMenu"));
        EXPECT_TRUE(s.chiamate().contains("FormChiusa"));
        EXPECT_EQ(Forms::Count(), 0);
    }
}

TEST(Chiusura, AMenuThatDoesNotAnswerIsToldAndTheProgramStillEnds)
{
    ShellInProva s;
    s.dialoghi->rispondi(1);
    // failCall makes the menu call fail with 5. Closing shows the dialog, answered 1 by the test,
    // and the end still happens.
    s.menu().responder().failCall("MostraMenu", 5);
    apri("K1")->close();
    ASSERT_TRUE(s.attendiFine());
    EXPECT_EQ(s.dialoghi->testi(), QStringList{"Il menu non è più disponibile"});

    ShellInProva t;
    t.dialoghi->rispondi(1);
    // The same failure on the relaunch path gives the same message.
    t.menu().responder().failCall("AttivaProgramma", 5);
    apri("K1", "VENDITE")->close();
    ASSERT_TRUE(t.attendiFine());
    EXPECT_EQ(t.dialoghi->testi(), QStringList{"Il menu non è più disponibile"});
}

TEST(Chiusura, AModalWindowOrARunHoldsTheProgramAndTheReasonIsClearedEachTime)
{
    ShellInProva s;
    FormDiProva *f = apri();
    QString durante;
    QDialog modale;
    // With a zero delay the lambda runs inside modale.exec's loop, so "fine" arrives while the
    // modal window is open; using modale as context drops the call if it is destroyed first.
    QTimer::singleShot(0, &modale, [&] {
        durante = s.menu().eseguiComando("fine").text();
        modale.accept();
    });
    modale.exec();
    // The refusal text is both the answer and gsStatoModale. Nothing ends and the form stays
    // loaded.
    EXPECT_EQ(durante, kStatoModale);
    EXPECT_EQ(gsStatoModale, kStatoModale);
    EXPECT_EQ(s.fini, 0);
    EXPECT_TRUE(FormCaricata("frmEvasOrd"));

    {
        // An ElaborazioneInCorso alive in this scope counts as a run and refuses with the same
        // text.
        ElaborazioneInCorso run;
        EXPECT_EQ(s.menu().eseguiComando("fine").text(), kStatoModale);
    }
    // a window that will not close: the reason is no longer the modal one
    f->rifiutaChiusura = true;
    // When the form refuses, the answer becomes "No Chiudi" and gsStatoModale is cleared at this
    // attempt. The main form is not shown again.
    EXPECT_EQ(s.menu().eseguiComando("fine").text(), "No Chiudi");
    EXPECT_TRUE(gsStatoModale.isEmpty());
    EXPECT_FALSE(formPrincipale()->isVisible());
    f->rifiutaChiusura = false;
    EXPECT_EQ(s.menu().eseguiComando("fine").text(), "");
    EXPECT_EQ(s.fini, 1);
}

TEST(Chiusura, TheCloseTimerRetriesUntilTheModalWindowHasGone)
{
    ShellInProva s;
    apri();
    QDialog modale;
    // Requested from inside the modal window, the close cannot happen yet, so it must leave the
    // close timer armed to retry.
    QTimer::singleShot(0, &modale, [] { RichiediChiusura(false); });
    // What the close request left while the modal window was still open (looked at from inside
    // it: once it is accepted a pending retry may end the program before exec returns).
    int finiDuranteModale = -1, oiChiudi = -1, intervallo = -1;
    // 350 ms lets several 100 ms retries fire while the dialog is still open; fini at 0 shows each
    // of them was refused.
    QTimer::singleShot(350, &modale, [&] {
        finiDuranteModale = s.fini;
        // If the main form is gone, oiChiudi and intervallo keep -1 and the expectations below
        // fail.
        if (formPrincipale()) {
            oiChiudi = formPrincipale()->oiChiudi;
            intervallo = formPrincipale()->timChiudi->interval();
        }
        modale.accept();
    });
    modale.exec();
    EXPECT_EQ(finiDuranteModale, 0);
    EXPECT_EQ(oiChiudi, 1);
    EXPECT_EQ(intervallo, 100);
    // After accept, a later retry ends the program and every form is unloaded.
    ASSERT_TRUE(s.attendiFine());
    EXPECT_EQ(Forms::Count(), 0);
}

TEST(Chiusura, ACloseRequestedDuringARunIsCarriedOutWhenTheRunEnds)
{
    {
        ShellInProva s;
        apri();
        {
            ElaborazioneInCorso run;
            ElaborazioneInCorso notifica; // the progress notice, ending with the run
            // The request comes while the run is active, so it must wait.
            RichiediChiusura(false);
            // the close timer runs meanwhile (the run lets events through)
            EXPECT_FALSE(s.attendiFine(300));
            EXPECT_TRUE(FormCaricata("frmEvasOrd"));
        }
        // Leaving the scope ends the run and the notice, and the pending request then ends the
        // program exactly once.
        ASSERT_TRUE(s.attendiFine());
        EXPECT_EQ(Forms::Count(), 0);
        EXPECT_EQ(s.fini, 1);
    }
    {
        // the menu's "fine" gets its refusal as its answer and is not carried out later
        ShellInProva s;
        apri();
        {
            ElaborazioneInCorso run;
            // The menu's refusal is final: unlike RichiediChiusura it leaves no retry, so 300 ms
            // pass without an end.
            EXPECT_EQ(s.menu().eseguiComando("fine").text(), kStatoModale);
        }
        EXPECT_FALSE(s.attendiFine(300));
        EXPECT_TRUE(FormCaricata("frmEvasOrd"));
    }
}

TEST(Chiusura, TimVariePassesTheFocusOnlyToALoadedForm)
{
    ShellInProva s;
    frmPrincipale *p = formPrincipale();
    // With oiFlagVarie at 1, TimVarie passes the focus to the form named in osNomeForm. For a form
    // that is not loaded it resets the flag and stops.
    p->oiFlagVarie = 1;
    p->osNomeForm = "frmNonCaricata";
    p->TimVarie->start(0);
    ASSERT_TRUE(ShellInProva::attendi([&] { return p->oiFlagVarie == 0; }));
    EXPECT_FALSE(p->TimVarie->isActive());

    apri();
    p->oiFlagVarie = 1;
    // The upper-case name still finds the loaded form; the timer stops but leaves the flag at 1.
    p->osNomeForm = "FRMEVASORD";
    p->TimVarie->start(0);
    ASSERT_TRUE(ShellInProva::attendi([&] { return !p->TimVarie->isActive(); }));
    EXPECT_EQ(p->oiFlagVarie, 1);
}

TEST(AttivaForm, ASecondActivationHandsOverTheKeysWithoutLoadingAgain)
{
    ShellInProva s;
    FormDiProva *f = apri("K1");
    f->activateWindow();
    // A second activation with a launching key does not build a new form. It calls AttivatoDaAltri
    // once and hands over the new keys.
    EXPECT_TRUE(AttivaForm("frmEvasOrd", true, "K2", "VENDITE", "SEC9", "ritorno", true));
    EXPECT_EQ(FormDiProva::create, 1);
    EXPECT_EQ(FormDiProva::attivazioniDaAltri, 1);
    EXPECT_EQ(f->osKeySec, "K2");
    EXPECT_EQ(f->osKeyLancia, "VENDITE");
    // without a launching program the keys stay
    EXPECT_TRUE(AttivaForm("frmEvasOrd", true, "K3", "", "", "", true));
    EXPECT_EQ(f->osKeySec, "K2");
    EXPECT_EQ(Forms::Count(), 2);
}

TEST(AttivaForm, AWindowWhoseLoadFailsIsUnloadedAndTheProgramEnds)
{
    ShellInProva s;
    // This factory gives a form whose Form_Load sets oiLoadOk to -1. AttivaForm then returns
    // false, unloads it and ends once. FormChiusa is not reported, since the form never loaded.
    RegistraFormProgramma("frmEvasOrd", [] { return std::make_unique<FormDiProva>(-1); });
    EXPECT_FALSE(AttivaForm("frmEvasOrd", true, "K1", "", "", "", true));
    EXPECT_EQ(s.fini, 1);
    EXPECT_FALSE(FormCaricata("frmEvasOrd"));
    EXPECT_FALSE(s.chiamate().contains("FormChiusa"));
}

TEST(SegnalaErrore, GoesToTheMenuOrIsShownHereWhenTheMenuIsGone)
{
    ShellInProva s;
    // The text is assembled as prefix, "Errore(n): ", message and suffix, and sent to the menu as
    // a message.
    SegnalaErrore("Impossibile aprire il programma richiesto", 5, "Prima ", " dopo");
    EXPECT_EQ(s.menu().responder().messaggi(),
              QStringList{"Prima Errore(5): Impossibile aprire il programma richiesto dopo"});
    s.menu().responder().failCall("InviaComando", 5);
    s.dialoghi->rispondi(1);
    // When InviaComando fails, the error is shown here, with the AppError's text and source joined
    // by " - ".
    SegnalaErrore(AppError(3260, "Record bloccato", "LockGest"));
    EXPECT_EQ(s.dialoghi->testi(), QStringList{"Errore(3260): Record bloccato - LockGest"});
}

TEST(MessaggioEChiudi, ShowsTheMessageThenEndsTheProgram)
{
    ShellInProva s;
    s.dialoghi->rispondi(1);
    // The message is shown and the main form hidden at once, but the end arrives through the event
    // loop, hence attendiFine.
    MessaggioEChiudi("La form richiesta e' inesistente", PulsantiMsg::Ok, true);
    EXPECT_EQ(s.dialoghi->testi(), QStringList{"La form richiesta e' inesistente"});
    EXPECT_FALSE(formPrincipale()->isVisible());
    ASSERT_TRUE(s.attendiFine());
}

TEST(Comandi, TheCommandSinkKeepsTheLastCommandAndAnEmptyArrayDoesNoHarm)
{
    ShellInProva s;
    // An unknown command is still stored in UltCom; an empty array leaves UltParam empty.
    EXPECT_TRUE(s.menu().eseguiComando("sconosciuto", "K", Variant(VariantArray{})).sameAs(Variant(QString())));
    EXPECT_EQ(ggMenuComandi->UltCom, "sconosciuto");
    EXPECT_EQ(ggMenuComandi->UltParam, "");
    VariantArray a;
    a.items = {Variant("primo"), Variant(int32_t{2})};
    s.menu().eseguiComando("keyprgsec", "K", Variant(a));
    // A non-empty array gives its first item as UltParam, while UltParamVar keeps the whole array.
    EXPECT_EQ(ggMenuComandi->UltParam, "primo");
    EXPECT_TRUE(ggMenuComandi->UltParamVar.isArray());
}

TEST(Comandi, TheKeysChosenInTheLookupWindowAnswerKeyPrgPrimAndKeyPrgSec)
{
    ShellInProva s;
    scEventiAiuto eventi;
    emit eventi.ogAiuto()->LanciaKeyPrim("ARTICOLI");
    emit eventi.ogAiuto()->LanciaKeySec("SEC4");
    // The keys emitted by the lookup window become the answers to these commands, whatever the
    // case of the command name.
    EXPECT_EQ(s.menu().eseguiComando("keyprgprim").text(), "ARTICOLI");
    EXPECT_EQ(s.menu().eseguiComando("KeyPrgSec").text(), "SEC4");
    // the main menu asked from the lookup window
    emit eventi.ogAiuto()->ClsMainMenuFrm();
    EXPECT_TRUE(s.chiamate().contains("MostraMenu"));
    Variant ritorno;
    // ClsPrepDecod must set ritorno to true.
    emit eventi.ogAiuto()->ClsPrepDecod("id", "Clienti", "Codice", "C1", false, "", ritorno);
    EXPECT_TRUE(ritorno.sameAs(Variant(true)));
    // These globals outlive this shell, so they are cleared for later tests.
    gsKeyPrgPrim.clear();
    gsKeyPrgSec.clear();
}

} // namespace
