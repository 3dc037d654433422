/*
 * Tests SocketMenuClient against MenuServerControl, mostly through MenuLinkFixture, and reads back
 * what the server journalled and recorded. Calls must return typed values, and the client keeps
 * answers only while TieniNomeUtente or TieniParametri holds them. Errors from the server come
 * back as AppError. A missing, refused, silent or dropped server, or one that sends a bad or
 * incomplete frame, raises InvalidCall and reports one CollegamentoPerso. Commands from the server
 * reach EseguiComando only outside a call in progress, bounded by MaxPendingCommands, and the
 * handler's ret is sent back as the answer. errorOf gives the number raised, or 0 when nothing is
 * raised.
 */
#include "apperror.h"
#include "attese.h"
#include "guard.h"
#include "menufixture.h"
#include "menuresponder.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {



// Makes one call of each kind in a fixed order; the journal prefix checked at the end must list
// exactly these calls with their typed arguments.
TEST(SocketMenuClient, EveryCallRoundTripsWithItsTypes)
{
    MenuLinkFixture f;
    MenuClient &c = *f.client;
    c.Collega("menu1", "EVAORD", "");
    EXPECT_EQ(*c.InviaComando("PrepProcCorr", "Tutti").stringIf(), "proc-7");
    // The journal writes int32_t with an & suffix and int16_t with %, and arrayOf(0, ...) as an
    // array whose lower bound is 0.
    EXPECT_TRUE(c.InviaComando("AddSeg", "Tutti", Variant(arrayOf(0, {int32_t{27}, "proc-7"}))).isEmpty());
    EXPECT_TRUE(c.InviaComando("MsgBox", "Tutti", QString::fromUtf8("Errore(5): perché")).isEmpty());
    // The server answers 65 with 1&, so the client returns a Long. It answers -66 with text and 67
    // with Empty.
    EXPECT_EQ(c.InviaComando("TastiCtrl", "Tutti", int16_t{65}).type(), Variant::Type::Long);
    EXPECT_EQ(*c.InviaComando("TastiCtrl", "Tutti", int16_t{-66}).stringIf(), "D testo");
    EXPECT_TRUE(c.InviaComando("TastiCtrl", "Tutti", int16_t{67}).isEmpty());

    // The answer is a five-item array, as the journal shows, and the client maps it onto the
    // RichiestaLancio fields. A doubled quote in the journal is a single quote in osParam.
    const RichiestaLancio l = c.LancioCorrente();
    EXPECT_EQ(l.osParam, "/F frmEvasOrd /H \"/home/x/help.chm\"");
    c.PrepLancio("key2"); // secondary keys ignore letter case
    // After PrepLancio the server answers with the prepared launch: who launches it, the secondary
    // key, the return parameter and form type "2".
    const RichiestaLancio l2 = c.LancioCorrente();
    EXPECT_EQ(l2.osChiLancia, "VENDITE");
    EXPECT_EQ(l2.osKeySecLancia, "SEC9");
    EXPECT_EQ(l2.osParamLancia, "ritorno");
    EXPECT_EQ(l2.osTipoForm, "2");

    EXPECT_EQ(c.FileIni(), "/etc/suite/suite.ini");
    EXPECT_EQ(c.DataLavoro(), Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(c.NomeUtente(), "mario");
    EXPECT_EQ(c.NomeTerminale(), "PC01");

    // A key in lower case still finds Mag.GesTaglie. NumDecQta is answered as 2%, so its type is
    // Integer.
    EXPECT_EQ(*c.LeggiParametro("mag.gestaglie").stringIf(), "S");
    EXPECT_EQ(c.LeggiParametro("Mag.NumDecQta").type(), Variant::Type::Integer);
    // A parameter set blank comes back as empty text, while an unknown one (Fat.Nessuno) comes
    // back as Empty, so callers can tell the two apart.
    const Variant empty = c.LeggiParametro("Vuoto");
    ASSERT_TRUE(empty.isText());
    EXPECT_TRUE(empty.stringIf()->isEmpty());
    EXPECT_TRUE(c.LeggiParametro("Fat.Nessuno").isEmpty());
    // The journal shows that chiavePersonale builds "Personal.<name>.§<key>" and keeps the name's
    // letter case.
    EXPECT_EQ(*c.LeggiParametro(MenuConfig::chiavePersonale("TUTTI", "massimizzato")).stringIf(), "PC01,");
    const Variant absent = c.LeggiParametro(MenuConfig::chiavePersonale("Tutti", "Manca"));
    ASSERT_TRUE(absent.isText());
    EXPECT_EQ(absent.stringIf()->toUtf8(), QByteArray("\xC2\xA7\xC3\xA7~$!^"));

    c.AggiungiPassaA("Evasione ordini", "frmEvasOrd", "SEC1");
    c.AttivaProgramma("VENDITE", "SEC9", "ritorno");
    c.FormChiusa("SEC1");
    c.MostraMenu("Tutti");
    c.Scollega();
    EXPECT_EQ(errorOf([&] { c.NomeUtente(); }), ErrNum::InvalidCall);

    const QStringList j = f.server.journalLines();
    const QStringList expected = {
        "connessione",
        R"(chiamata Collega("menu1", "EVAORD", "") => Empty)",
        R"(chiamata InviaComando("PrepProcCorr", "Tutti", Empty) => "proc-7")",
        R"(chiamata InviaComando("AddSeg", "Tutti", Array(0: 27&, "proc-7")) => Empty)",
        QString::fromUtf8(R"(chiamata InviaComando("MsgBox", "Tutti", "Errore(5): perché") => Empty)"),
        R"(chiamata InviaComando("TastiCtrl", "Tutti", 65%) => 1&)",
        R"(chiamata InviaComando("TastiCtrl", "Tutti", -66%) => "D testo")",
        R"(chiamata InviaComando("TastiCtrl", "Tutti", 67%) => Empty)",
        R"(chiamata LancioCorrente() => Array(0: "/F frmEvasOrd /H ""/home/x/help.chm""", "", "", "", "0"))",
        R"(chiamata PrepLancio("key2") => Empty)",
        R"(chiamata LancioCorrente() => Array(0: "/F frmEvasOrd", "VENDITE", "SEC9", "ritorno", "2"))",
        R"(chiamata FileIni() => "/etc/suite/suite.ini")",
        R"(chiamata DataLavoro() => #2024-03-15#)",
        R"(chiamata NomeUtente() => "mario")",
        R"(chiamata NomeTerminale() => "PC01")",
        R"(chiamata LeggiParametro("mag.gestaglie", "") => "S")",
        R"(chiamata LeggiParametro("Mag.NumDecQta", "") => 2%)",
        R"(chiamata LeggiParametro("Vuoto", "") => "")",
        R"(chiamata LeggiParametro("Fat.Nessuno", "") => Empty)",
        QString::fromUtf8(R"(chiamata LeggiParametro("Personal.TUTTI.§massimizzato", "") => "PC01,")"),
        QString::fromUtf8(R"(chiamata LeggiParametro("Personal.Tutti.§Manca", "") => "§ç~$!^")"),
        R"(chiamata AggiungiPassaA("Evasione ordini", "frmEvasOrd", "SEC1") => Empty)",
        R"(chiamata AttivaProgramma("VENDITE", "SEC9", "ritorno") => Empty)",
        R"(chiamata FormChiusa("SEC1") => Empty)",
        R"(chiamata MostraMenu("Tutti") => Empty)",
        R"(chiamata Scollega() => Empty)",
    };
    // Lines may follow the checked calls, such as the disconnection, so only the leading part of
    // the journal is compared.
    ASSERT_GE(j.size(), expected.size());
    EXPECT_EQ(j.mid(0, expected.size()), expected);
    // Of all these calls, only the MsgBox text is recorded among the server's messages.
    EXPECT_EQ(f.server.messages(), QStringList{QString::fromUtf8("Errore(5): perché")});
}

// Without a hold, every NomeUtente asks the server, so a user changed between calls is seen.
TEST(SocketMenuClient, UserChangesBetweenCalls)
{
    MenuLinkFixture f;
    EXPECT_EQ(f.client->NomeUtente(), "mario");
    f.server.setUser("LUCIA");
    EXPECT_EQ(f.client->NomeUtente(), "LUCIA");
}

// What the program keeps of the server's answers: the user's name for the rest of the link,
// the parameters while it holds them; a value changed meanwhile on the server is seen once
// the hold is let go and taken again.
TEST(SocketMenuClient, KeptAnswersAreAskedOnceAndForgottenWhenLetGo)
{
    MenuLinkFixture f;
    MenuClient &c = *f.client;
    // Counts the calls recorded by the server whose text contains op.
    const auto chiamate = [&](const QString &op) { return f.server.calls().filter(op).size(); };
    c.TieniNomeUtente(true);
    EXPECT_EQ(c.NomeUtente(), "mario");
    f.server.setUser("LUCIA");
    EXPECT_EQ(c.NomeUtente(), "mario");
    // While the name is held, the second read never reached the server.
    EXPECT_EQ(chiamate("NomeUtente"), 1);
    c.TieniNomeUtente(false);
    EXPECT_EQ(c.NomeUtente(), "LUCIA");

    // outside a hold every read goes to the server
    EXPECT_EQ(*c.LeggiParametro("Mag.GesTaglie").stringIf(), "S");
    EXPECT_EQ(*c.LeggiParametro("Mag.GesTaglie").stringIf(), "S");
    EXPECT_EQ(chiamate("LeggiParametro"), 2);

    c.TieniParametri(true);
    const QString manca = QString::fromUtf8("Personal.Tutti.§Manca");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(*c.LeggiParametro("Mag.GesTaglie").stringIf(), "S");
        EXPECT_EQ(*c.LeggiParametro(manca).stringIf(), MenuClient::marcatoreAssente());
        EXPECT_TRUE(c.LeggiParametro("Fat.Nessuno").isEmpty());
        f.server.setParameter("Mag.GesTaglie", "N");
    }
    // The 2 earlier reads plus 3 for the first loop pass, one per key; passes 2 and 3 read kept
    // answers, so neither the N set on the server nor the Empty answer is asked again.
    EXPECT_EQ(chiamate("LeggiParametro"), 5);
    // an answer that failed is not kept
    f.server.failCall("LeggiParametro", 7, "Memoria esaurita", 1);
    EXPECT_EQ(errorOf([&] { c.LeggiParametro("VersMenu"); }), 7);
    EXPECT_EQ(*c.LeggiParametro("VersMenu").stringIf(), "1.07");

    // Letting go drops the kept answers, so this read sees the N set during the loop.
    c.TieniParametri(false);
    EXPECT_EQ(*c.LeggiParametro("Mag.GesTaglie").stringIf(), "N");
    // A new hold starts empty: the S set after it is read from the server.
    c.TieniParametri(true);
    f.server.setParameter("Mag.GesTaglie", "S");
    EXPECT_EQ(*c.LeggiParametro("Mag.GesTaglie").stringIf(), "S");
}

TEST(SocketMenuClient, ServerErrorsRaiseInTheCaller)
{
    MenuLinkFixture f;
    f.server.failCall("FileIni", 7, "Memoria esaurita", 1);
    try {
        f.client->FileIni();
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 7);
        EXPECT_EQ(e.description(), "Memoria esaurita");
    }
    // once only, and the link stays usable
    EXPECT_EQ(f.client->FileIni(), "/etc/suite/suite.ini");
    // a call the server does not know, or with the wrong arguments
    MenuResponder responder;
    // MenuResponder answers without any link: an unknown call raises 438, and wrong arguments
    // raise 450.
    EXPECT_EQ(errorOf([&] { responder.answer("Inesistente", {}); }), 438);
    EXPECT_EQ(errorOf([&] { responder.answer("NomeUtente", {"x"}); }), 450);
}

TEST(SocketMenuClient, AbsentServerRaisesFive)
{
    // An empty socket name, a name with no server behind it, and a server that refuses all make
    // Collega raise InvalidCall.
    SocketMenuClient noName{QString()};
    EXPECT_EQ(errorOf([&] { noName.Collega("m", "p", ""); }), ErrNum::InvalidCall);
    SocketMenuClient missing{"/tmp/servermenu-inesistente-socket"};
    EXPECT_EQ(errorOf([&] { missing.Collega("m", "p", ""); }), ErrNum::InvalidCall);

    MenuServerControl server(sampleMenuConfig());
    server.refuseConnections(true);
    SocketMenuClient refused{server.socketName()};
    EXPECT_EQ(errorOf([&] { refused.Collega("m", "p", ""); }), ErrNum::InvalidCall);
    // a refused link stays closed: the program is not registered
    server.refuseConnections(false);
    // The client does not link again by itself once the server accepts links again.
    EXPECT_EQ(errorOf([&] { refused.NomeUtente(); }), ErrNum::InvalidCall);
}

TEST(SocketMenuClient, DroppedOrSilentServerRaisesWithinTheTimeBound)
{
    MenuLinkFixture f;
    f.client->Collega("m", "p", "");

    // a silent server: the call gives up at its own bound, not at the answer that comes late
    f.client->setTimeouts(1000, 400);
    // holdCall keeps NomeTerminale unanswered until releaseHeld. With the bounds lowered to 1000
    // and 400 ms, the call must take at least 400 ms before it fails.
    f.server.holdCall("NomeTerminale");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(errorOf([&] { f.client->NomeTerminale(); }), ErrNum::InvalidCall);
    EXPECT_GE(t.elapsed(), 400);
    // the late answer is not taken for the next call's
    f.client->setTimeouts(kAttesaMassimaMs, kAttesaMassimaMs);
    f.server.releaseHeld();
    // The held NomeTerminale answer arrives now; getting "mario" shows that answers are matched to
    // their own calls.
    EXPECT_EQ(f.client->NomeUtente(), "mario");

    // a dropped link is seen at once, not at the call's bound
    f.server.dropOnCall("FileIni");
    t.restart();
    EXPECT_EQ(errorOf([&] { f.client->FileIni(); }), ErrNum::InvalidCall);
    // Ending well under half the longest wait shows that the loss was seen from the disconnection,
    // not from a timeout.
    EXPECT_LT(t.elapsed(), kAttesaMassimaMs / 2);
    EXPECT_FALSE(f.client->isConnected());
    EXPECT_EQ(errorOf([&] { f.client->NomeUtente(); }), ErrNum::InvalidCall);
}

TEST(SocketMenuClient, MalformedFrameFromTheServerClosesTheLink)
{
    MenuLinkFixture f;
    f.client->Collega("m", "p", "");
    bool delivered = false;
    // Any command delivered from the bad frame would set delivered, which must stay false.
    QObject::connect(f.client.get(), &MenuClient::EseguiComando, [&](auto &&...) { delivered = true; });
    f.server.sendRaw(QByteArray("\x00\x00\x00\x03\x04\x00\x00", 7));
    EXPECT_TRUE(MenuServerControl::waitFor([&] { return !f.client->isConnected(); }));
    EXPECT_FALSE(delivered);
    EXPECT_EQ(errorOf([&] { f.client->NomeUtente(); }), ErrNum::InvalidCall);
}

// Counts the losses the client reports.
struct Perdite {
    // The lambda captures this, so a Perdite must not be copied or moved while the client can
    // still emit.
    explicit Perdite(MenuClient &c)
    {
        QObject::connect(&c, &MenuClient::CollegamentoPerso, [this](const QString &m) { motivi << m; });
    }
    // The reasons, in the order the client reported them.
    QStringList motivi;
};

TEST(SocketMenuClient, ALostLinkIsToldOnceAndAnEndOfItsOwnIsNot)
{
    {
        MenuLinkFixture f;
        Perdite p(*f.client);
        f.client->Collega("m", "p", "");
        f.server.dropConnection();
        ASSERT_TRUE(MenuServerControl::waitFor([&] { return !p.motivi.isEmpty(); }));
        EXPECT_TRUE(f.client->Interrotto());
        // a later failed call is not a second loss
        EXPECT_EQ(errorOf([&] { f.client->NomeUtente(); }), ErrNum::InvalidCall);
        // A predicate that is never true just runs the event loop for 100 ms, so a late second
        // report would be counted.
        MenuServerControl::waitFor([] { return false; }, 100);
        EXPECT_EQ(p.motivi.size(), 1);
    }
    {
        // lost inside a call: the call raises, and the loss is told from the event loop after it
        MenuLinkFixture f;
        Perdite p(*f.client);
        f.client->Collega("m", "p", "");
        f.server.dropOnCall("FileIni");
        EXPECT_EQ(errorOf([&] { f.client->FileIni(); }), ErrNum::InvalidCall);
        // The loss is not reported while the failing call is still raising; it is reported later
        // from the event loop.
        EXPECT_TRUE(p.motivi.isEmpty());
        EXPECT_TRUE(MenuServerControl::waitFor([&] { return p.motivi.size() == 1; }));
    }
    {
        MenuLinkFixture f;
        Perdite p(*f.client);
        f.client->Collega("m", "p", "");
        // An end the program asks for is not a loss: nothing is reported and Interrotto stays
        // false.
        f.client->Scollega();
        EXPECT_TRUE(f.server.waitUntilUnlinked());
        MenuServerControl::waitFor([] { return false; }, 100);
        EXPECT_TRUE(p.motivi.isEmpty());
        EXPECT_FALSE(f.client->Interrotto());
    }
}

TEST(SocketMenuClient, AMessageThatNeverArrivesWholeBreaksTheLink)
{
    MenuLinkFixture f;
    Perdite p(*f.client);
    bool delivered = false;
    QObject::connect(f.client.get(), &MenuClient::EseguiComando, [&](auto &&...) { delivered = true; });
    f.client->Collega("m", "p", "");
    f.client->setTimeouts(1000, 400);
    // a length of 100 and ten bytes: the next messages would only fill it up
    f.server.sendRaw(QByteArray("\x00\x00\x00\x64\x04\x00\x00\x00\x01\x00\x00\x00\x00\x00", 14));
    // The bytes of this command are taken as the rest of the longer message, so the command is
    // never delivered.
    f.server.sendCommand("fine");
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(MenuServerControl::waitFor([&] { return !p.motivi.isEmpty(); }));
    // 300 rather than 400 leaves room for timer jitter.
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_EQ(p.motivi, QStringList{"Messaggio del menu incompleto"});
    EXPECT_FALSE(delivered);

    // inside a call the same bound holds: a message begun before the call (taken whole with the
    // command that came with it) breaks the link while the call waits for an answer held back
    MenuLinkFixture g;
    Perdite q(*g.client);
    bool arrivato = false;
    QObject::connect(g.client.get(), &MenuClient::EseguiComando, [&](auto &&...) { arrivato = true; });
    g.client->Collega("m", "p", "");
    g.client->setTimeouts(1000, 400);
    g.server.holdCall("NomeUtente");
    // The command comes whole, followed by the start of a message that never ends. The wait ends
    // as soon as the command is delivered or the link breaks.
    g.server.sendCommandFollowedBy("esiste", QByteArray("\x00\x00\x00\x64\x04", 5));
    ASSERT_TRUE(MenuServerControl::waitFor([&] { return arrivato || g.client->Interrotto(); }));
    EXPECT_EQ(errorOf([&] { g.client->NomeUtente(); }), ErrNum::InvalidCall);
    EXPECT_TRUE(g.client->Interrotto());
    ASSERT_TRUE(MenuServerControl::waitFor([&] { return !q.motivi.isEmpty(); }));
    EXPECT_EQ(q.motivi, QStringList{"Messaggio del menu incompleto"});
}

// Checks how many commands may queue during one call, with the count just over MaxPendingCommands
// and exactly at it.
TEST(SocketMenuClient, CommandsWaitingTheirTurnAreBounded)
{
    // While a call waits, the server sends `n` commands; the call's error (0 when none), the
    // commands delivered after it and the losses told.
    struct Esito {
        int errore;
        int consegnati;
        QStringList perdite;
    };
    const auto inonda = [](size_t n) {
        MenuLinkFixture f;
        Perdite p(*f.client);
        int consegnati = 0;
        QObject::connect(f.client.get(), &MenuClient::EseguiComando, [&](auto &&...) { ++consegnati; });
        f.client->Collega("m", "p", "");
        // the answer goes once every command has been sent
        f.server.holdCall("NomeUtente");
        // The sender thread waits until the server holds the call, then sends the commands and
        // releases the answer, while the main thread is blocked inside NomeUtente.
        std::thread mittente([&] {
            f.server.waitForCall("NomeUtente");
            for (size_t i = 0; i < n; ++i)
                f.server.sendCommand("esiste");
            f.server.releaseHeld();
        });
        const int errore = errorOf([&] { f.client->NomeUtente(); });
        mittente.join();
        // The wait ends on a reported loss or once every command is delivered; its result is not
        // checked, and the Esito says which happened.
        MenuServerControl::waitFor([&] { return !p.motivi.isEmpty() || consegnati == int(n); });
        return Esito{errore, consegnati, p.motivi};
    };
    // One over the bound: the call fails, nothing is delivered, and a single loss names the cause.
    const Esito troppi = inonda(SocketMenuClient::MaxPendingCommands + 1);
    EXPECT_EQ(troppi.errore, ErrNum::InvalidCall);
    EXPECT_EQ(troppi.consegnati, 0);
    ASSERT_EQ(troppi.perdite.size(), 1);
    EXPECT_TRUE(troppi.perdite.front().contains("troppi comandi in attesa"));

    // Exactly at the bound, the call succeeds and every queued command is delivered after it.
    const Esito tutti = inonda(SocketMenuClient::MaxPendingCommands);
    EXPECT_EQ(tutti.errore, 0);
    EXPECT_EQ(tutti.consegnati, int(SocketMenuClient::MaxPendingCommands));
    EXPECT_TRUE(tutti.perdite.isEmpty());
}

TEST(SocketMenuClient, CommandAnswerIsWhatTheHandlerLeaves)
{
    MenuLinkFixture f;
    f.client->Collega("menu1", "EVAORD", "");
    QString seenIdMenu, seenKey;
    QObject::connect(f.client.get(), &MenuClient::EseguiComando,
                     [&](const QString &idMenu, const QString &key, const QString &com, const Variant &param, Variant &ret) {
                         seenIdMenu = idMenu;
                         seenKey = key;
                         if (com == "esiste")
                             ret = true;
                         else if (com == "echo")
                             ret = param;
                     });
    const auto a = f.server.command("esiste", "SEC1");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type(), Variant::Type::Boolean);
    EXPECT_TRUE(a->toBool());
    EXPECT_EQ(seenKey, "SEC1");
    // The array has lower bound 1 and holds Empty items and a Long. Comparing menuLiteral texts
    // checks the bound and each item's type after the echo.
    const Variant fe(arrayOf(1, {int32_t{0}, "", Variant(), Variant(), Variant(), int32_t{1234}}));
    const auto e = f.server.command("echo", "", fe);
    ASSERT_TRUE(e);
    EXPECT_EQ(menuLiteral(*e), menuLiteral(fe));
    // The handler leaves ret untouched for an unknown command, so the answer is Empty.
    const auto none = f.server.command("nessuno");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_TRUE(f.server.journalLines().contains(R"(comando esiste("SEC1", Empty) => True)"));
}

TEST(SocketMenuClient, CommandDuringACallIsDeliveredAfterIt)
{
    MenuLinkFixture f;
    f.client->Collega("m", "p", "");
    bool inCall = false;
    std::vector<QString> order;
    QObject::connect(f.client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &, const QString &com, const Variant &, Variant &ret) {
                         order.push_back(com + (inCall ? " durante" : " dopo"));
                         ret = "ok";
                     });
    f.server.holdCall("NomeUtente");
    // the server sends the commands while the call waits for its answer, then answers
    std::thread sender([&] {
        f.server.waitForCall("NomeUtente");
        f.server.sendCommand("primo");
        f.server.sendCommand("secondo");
        f.server.releaseHeld();
    });
    // inCall is true only while NomeUtente runs, so the handler records whether it was run inside
    // the call.
    inCall = true;
    const QString user = f.client->NomeUtente();
    inCall = false;
    sender.join();
    EXPECT_EQ(user, "mario");
    // Both commands reached the client during the call, but they are queued and then delivered in
    // the order sent.
    EXPECT_TRUE(order.empty()); // nothing ran inside the call
    ASSERT_TRUE(MenuServerControl::waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<QString>{"primo dopo", "secondo dopo"}));
}

// A handler may call the client while the server is waiting for that command's answer.
TEST(SocketMenuClient, HandlerCallsTheServerBackWithoutDeadlock)
{
    MenuLinkFixture f;
    f.client->Collega("m", "p", "");
    QObject::connect(f.client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &key, const QString &com, const Variant &, Variant &ret) {
                         ret = "";
                         if (com == "preppassaa")
                             f.client->AggiungiPassaA("Evasione ordini", "frmEvasOrd", key);
                         else if (com == "utente")
                             ret = f.client->NomeUtente();
                     });
    const auto a = f.server.command("preppassaa", "SEC1");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a->stringIf(), "");
    EXPECT_EQ(f.server.calls().filter("AggiungiPassaA").size(), 1);
    f.server.setUser("anna");
    // command waits for the answer; inside it the handler's NomeUtente call is answered with the
    // new user.
    EXPECT_EQ(*f.server.command("utente")->stringIf(), "anna");
}

// Scollega called inside the fine handler must still let the answer reach the server before the
// link closes.
TEST(SocketMenuClient, ScollegaInsideFineSendsTheAnswerFirst)
{
    MenuLinkFixture f;
    f.client->Collega("m", "p", "");
    QObject::connect(f.client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &, const QString &com, const Variant &, Variant &ret) {
                         if (com == "fine") {
                             f.client->Scollega();
                             ret = "";
                         }
                     });
    const auto a = f.server.command("fine");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isText());
    EXPECT_TRUE(f.server.waitUntilUnlinked());
    const QStringList j = f.server.journalLines();
    // the command's line is written when it is sent, the handler's call after it
    EXPECT_EQ(j.mid(j.size() - 3),
              (QStringList{R"(comando fine("", Empty) => "")", "chiamata Scollega() => Empty", "disconnessione"}));
}

// Commands must be delivered while a modal dialog's own event loop runs.
TEST(SocketMenuClient, CommandsReachAnOpenModalDialog)
{
    MenuLinkFixture f;
    f.client->Collega("m", "p", "");
    bool duringModal = false;
    QObject::connect(f.client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &, const QString &com, const Variant &, Variant &ret) {
                         duringModal = QApplication::activeModalWidget() != nullptr;
                         ret = duringModal ? QStringLiteral("Maschera Modal") : QString();
                         (void)com;
                     });
    QDialog dialog;
    std::optional<Variant> answer;
    // The timer fires once exec has started its loop; the command is answered from inside that
    // loop, and accept then ends exec.
    QTimer::singleShot(0, &dialog, [&] {
        answer = f.server.command("fine");
        dialog.accept();
    });
    dialog.exec();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(duringModal);
    EXPECT_EQ(*answer->stringIf(), "Maschera Modal");
}

TEST(SocketMenuClient, HandlerErrorsDoNotEscapeAndTheAnswerStillGoes)
{
    MenuLinkFixture f;
    f.client->Collega("m", "p", "");
    std::vector<int> reported;
    setUncaughtErrorReporter([&](const AppError &e) { reported.push_back(e.number()); });
    QObject::connect(f.client.get(), &MenuClient::EseguiComando,
                     [&](const QString &, const QString &, const QString &, const Variant &param, Variant &ret) {
                         // ret is set first so the answer is "" even though the next line raises.
                         ret = "";
                         ret = param.toArray().items.at(5); // a scalar raises 13
                     });
    const auto a = f.server.command("FEInvio", "", int32_t{3});
    // The reporter is cleared before the checks so that the captured vector is not used after this
    // test.
    setUncaughtErrorReporter({});
    ASSERT_TRUE(a);
    EXPECT_EQ(*a->stringIf(), "");
    // The handler's error reaches the uncaught-error reporter once, and it does not escape to the
    // caller.
    EXPECT_EQ(reported, std::vector<int>{ErrNum::TypeMismatch});
}

} // namespace
