// Start-up of the real program under the stand-in menu server: the questions it asks, in
// order, and each fatal path with its own message and a clean end.
#include "menujournal.h"
#include "programmadiprova.h"
#include "scratchdb.h"
#include "scrivifile.h"

#include <gtest/gtest.h>

namespace {

// The calls as "name" or "name argument" for the calls whose first argument says what they ask.
QStringList domande(const MenuJournal &giornale)
{
    // Only call entries count. For example, a LeggiParametro whose first argument is "Versione"
    // gives "LeggiParametro Versione", while Collega gives just "Collega".
    QStringList out;
    for (const JournalEntry &e : giornale) {
        if (e.kind != JournalEntry::Kind::Chiamata)
            continue;
        // The non-empty check keeps front() away from calls that carry no arguments.
        if ((e.op == "LeggiParametro" || e.op == "InviaComando" || e.op == "PrepLancio") && !e.args.empty())
            out << e.op + u' ' + e.args.front().text();
        else
            out << e.op;
    }
    return out;
}

QString personale(const QString &sezione, const QString &nome)
{
    // The key is built by MenuConfig::chiavePersonale, so the expected list follows its format
    // rather than repeating it.
    return QStringLiteral("LeggiParametro ") + MenuConfig::chiavePersonale(sezione, nome);
}

TEST(Avvio, AsksWhatItNeedsInOrderOpensItsWindowAndEndsOnFine)
{
    ProgrammaDiProva p(EVASORD_PROG);
    p.avvia();
    // The journal is read only after start-up is over, so the whole sequence is present.
    ASSERT_TRUE(p.attendiAvvio());
    // The whole list is compared, so any extra, missing or reordered call fails the test. Repeats
    // are part of the expectation: Mag.NumDecQta is read twice, and NomeTerminale is asked three
    // times.
    const QStringList attese = {
        "Collega", "InviaComando PrepProcCorr", "LancioCorrente", "FileIni",
        "LeggiParametro Versione", "LeggiParametro DataVersione", "LeggiParametro NomeDBAzie",
        "LeggiParametro ConnectDBAzie", "LeggiParametro PwdDbAzie",
        "DataLavoro", "LeggiParametro DescAzie", "LeggiParametro Mag.NumDecQta", "LeggiParametro Ditta.Moneta",
        "LeggiParametro Ditta.CodLira", "LeggiParametro Ditta.CodEuro", "LeggiParametro Ditta.OperCambio",
        "LeggiParametro Ditta.CambioLiraEuro", "LeggiParametro Mag.NumDecQta", "LeggiParametro ColBackGotFocus",
        "LeggiParametro ColBacklostFocus", personale("Tutti", "ColBackForm"), personale("Tutti", "Massimizzato"),
        "NomeTerminale", personale("Tutti", "ArrotIvaEuro"), personale("Tutti", "TastierinoVirgola"),
        personale("Tutti", "DecodHelpAbil"), personale("Tutti", "DecodHelpPersKey"), "LeggiParametro SqlLogin",
        "LeggiParametro SqlPwd", personale("Tutti", "ArrUnitIntermedio"), personale("Help", "HlpSpost"),
        "LeggiParametro VersMenu", "InviaComando AddSeg", personale("Tutti", "DataMinima"),
        // the launching program's keys, then the window's parameter and display mode
        "LancioCorrente", "LancioCorrente", "LancioCorrente", "LancioCorrente", "LancioCorrente",
        // the dialog's load: the loading notice, the default order type and its delivery-note prefix
        "LeggiParametro Versione", "LeggiParametro DataVersione", "LeggiParametro Fat.DocOrd",
        "LeggiParametro Fat.ElePrefDdt", "LeggiParametro Fat.PrefDdt",
        "NomeTerminale", personale("Ordini", "DisabTermPrz"), "NomeTerminale", personale("Ordini", "DisabTermVisPrz"),
    };
    EXPECT_EQ(domande(p.menu().journal()), attese);

    const QStringList righe = p.menu().journalLines();
    // The exact journal lines check the arguments too: Collega's third argument is empty with no
    // switch part, and AddSeg's Array ends with the user "demo".
    EXPECT_TRUE(righe.contains(R"(chiamata Collega("MENU", "EVAORD", "") => Empty)"));
    EXPECT_TRUE(righe.contains(R"(chiamata InviaComando("AddSeg", "Tutti", Array(0: 27&, "demo")) => Empty)"));

    // The FINE command must get an empty-string reply and end the program with code 0. Its last
    // call must be Scollega, with no dialog shown.
    const auto fine = p.menu().command("FINE");
    ASSERT_TRUE(fine);
    EXPECT_TRUE(fine->sameAs(Variant(QString())));
    EXPECT_EQ(p.attendiFine(), 0);
    EXPECT_EQ(p.chiamate().last(), "Scollega");
    EXPECT_TRUE(p.dialoghi().isEmpty());
}

TEST(Avvio, AnOlderMenuGetsTheBareStartUpCodeAndTheProgramKeyIsSplit)
{
    ProgrammaDiProva p(EVASORD_PROG);
    // With VersMenu "1.06", AddSeg carries the bare value instead of the Array expected at the
    // start of the first test.
    p.parametroMenu("VersMenu", "1.06");
    // The switch "EVAORD sede2" is split, so Collega's third argument becomes "sede2".
    p.config().switchP = "EVAORD sede2";
    p.avvia();
    ASSERT_TRUE(p.attendiAvvio());
    const QStringList righe = p.menu().journalLines();
    EXPECT_TRUE(righe.contains(R"(chiamata Collega("MENU", "EVAORD", "sede2") => Empty)"));
    EXPECT_TRUE(righe.contains(R"(chiamata InviaComando("AddSeg", "Tutti", 27&) => Empty)"));
    // The lower-case command is expected to end the program with 0, as FINE does.
    p.menu().command("fine");
    EXPECT_EQ(p.attendiFine(), 0);
}

// A fatal start-up: its message, a clean end with code 1, and nothing asked of the menu server
// after it.
struct Fatale {
    const char *nome;
    std::function<void(ProgrammaDiProva &)> prepara;
    QString messaggio; // the beginning of the one message shown
    // This is true only for the case without a server; it is passed to avvia as in the
    // WithoutAServerNothingIsAsked test.
    bool rifiuta = false;
};

class AvvioFatale : public ::testing::TestWithParam<Fatale> {};

TEST_P(AvvioFatale, ShowsItsMessageAndEndsCleanly)
{
    const Fatale &f = GetParam();
    ProgrammaDiProva p(EVASORD_PROG);
    // The change has to be made before avvia, since the program reads its configuration and
    // parameters during start-up.
    f.prepara(p);
    p.avvia(f.rifiuta);
    EXPECT_EQ(p.attendiFine(), 1);
    const QStringList testi = p.testiDialoghi();
    // Exactly one dialog must appear. On failure, every dialog text is printed, joined by " | ".
    ASSERT_EQ(testi.size(), 1) << testi.join(" | ").toStdString();
    EXPECT_TRUE(testi.front().startsWith(f.messaggio)) << testi.front().toUtf8().constData();
    // The start-up must not have reached both NomeTerminale and AddSeg.
    EXPECT_FALSE(p.chiamate().contains("NomeTerminale") && p.chiamate().contains("AddSeg"));
    // No DisabTerm parameter may be read, which shows that the dialog's load was never reached.
    for (const JournalEntry &e : p.menu().journal())
        EXPECT_FALSE(e.kind == JournalEntry::Kind::Chiamata && e.op == "LeggiParametro" && e.args.front().text().contains("DisabTerm"));
}

// Each case changes a single thing before the start. Messages are matched by their beginning, so
// any text after a prefix such as "Errore(3024): " is not checked.
const Fatale kFatali[] = {
    {"SenzaServer", [](ProgrammaDiProva &) {},
     QStringLiteral("Il menu principale non è in esecuzione\r\nQuesto programma non può essere eseguito autonomamente"),
     true},
    {"SenzaIni",
     [](ProgrammaDiProva &p) { p.config().fileIni.clear(); },
     QStringLiteral("File ini non trovato\r\nSistemare e rieseguire")},
    {"SenzaDitta",
     [](ProgrammaDiProva &p) { p.parametroMenu("NomeDBAzie", p.cartella() + "/manca.db"); },
     QStringLiteral("Errore(3024): ")},
    {"DittaRovinata",
     [](ProgrammaDiProva &p) {
         // The file exists but holds 4096 'x' bytes, so opening it fails with its own message
         // rather than the missing file's.
         scriviFile(p.cartella() + "/rovinata.db", QByteArray(4096, 'x'));
         p.parametroMenu("NomeDBAzie", p.cartella() + "/rovinata.db");
     },
     QStringLiteral("Errore nell'apertura del database ")},
    {"FormInesistente",
     [](ProgrammaDiProva &p) { p.config().switchF = "frmAltro"; },
     QStringLiteral("La form richiesta e' inesistente")},
    // zone 3: the error's own description, without its source
    {"ErroreDelMenu",
     [](ProgrammaDiProva &p) {
         // The failure is installed before the start, so the program's first FileIni call already
         // fails with code 13 and that description.
         p.primaDellAvvio([](MenuServerControl &m) { m.failCall("FileIni", 13, "Tipo non corrispondente"); });
     },
     QStringLiteral("Errore (13): Tipo non corrispondente\r\nProbabilmente il menù non è stato avviato correttamente")},
    // the link lost in the middle of the start-up: its own message, once
    {"MenuPersoAllAvvio",
     [](ProgrammaDiProva &p) { p.primaDellAvvio([](MenuServerControl &m) { m.dropOnCall("FileIni"); }); },
     QStringLiteral("Il menu principale non è in esecuzione\r\nQuesto programma non può essere eseguito autonomamente")},
};

// Test names come from nome, so each name must be unique and made of letters and digits only, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(Avvio, AvvioFatale, ::testing::ValuesIn(kFatali),
                         [](const ::testing::TestParamInfo<Fatale> &i) { return std::string(i.param.nome); });

TEST(Avvio, WithoutAServerNothingIsAsked)
{
    ProgrammaDiProva p(EVASORD_PROG);
    p.avvia(true);
    EXPECT_EQ(p.attendiFine(), 1);
    // Without a server, the program ends with code 1 before any call is journalled.
    EXPECT_TRUE(p.chiamate().isEmpty());
}

TEST(Avvio, ARefusedLoginEndsAfterItsMessage)
{
    const auto server = pgServer();
    // Without a server, the test is skipped, or fails when PostgreSQL is required.
    if (!server) {
        if (pgRequired())
            FAIL() << "PostgreSQL richiesto";
        GTEST_SKIP() << "nessun server PostgreSQL";
    }
    ProgrammaDiProva p(EVASORD_PROG);
    // The string has the server's driver, host, port and user for its "postgres" database, and the
    // password set below is wrong. The login is therefore refused.
    p.parametroMenu("NomeDBAzie", QStringLiteral("ODBC;DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=postgres;UID=%4")
                                      .arg(server->driver, server->host)
                                      .arg(server->port)
                                      .arg(server->user));
    p.parametroMenu("PwdDbAzie", "password-sbagliata");
    p.avvia();
    EXPECT_EQ(p.attendiFine(), 1);
    const QStringList testi = p.testiDialoghi();
    ASSERT_EQ(testi.size(), 1) << testi.join(" | ").toStdString();
    // Only the message's prefix is checked; the rest of its text may vary.
    EXPECT_TRUE(testi.front().startsWith("Errore(3059): ")) << testi.front().toStdString();
    // AddSeg is never sent once the login has failed.
    EXPECT_FALSE(p.chiamate().contains("AddSeg"));
}

} // namespace
