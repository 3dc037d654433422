// Each tool says what it does when asked (--help, code 0) and what is wrong with a command line
// it cannot take (code 2), in its own Italian words: run as root on a machine without a
// session's runtime folder, nothing of Qt's is printed beside them.
#include "strumento.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Whether the text holds each piece, in order.
::testing::AssertionResult inOrdine(const std::string &testo, const std::vector<std::string> &pezzi)
{
    // Search position: each piece is looked for only after the end of the one before, so pieces
    // must appear in the given order and cannot overlap. For example, with text "abcab" and pieces
    // {"ab","ab"}, the first is found at 0, da becomes 2, and the second is found at 3.
    size_t da = 0;
    for (const std::string &p : pezzi) {
        const size_t dove = testo.find(p, da);
        // The failure names the missing piece, the offset searched from and the whole text, so a
        // failing case shows exactly what the tool printed.
        if (dove == std::string::npos)
            return ::testing::AssertionFailure() << "manca \"" << p << "\" (dopo il carattere " << da << ") in:\n" << testo;
        da = dove + p.size();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Each tool runs with --help in an empty temporary folder as its working directory. The test
// expects code 0, the pieces in order on standard output, nothing on standard error, and the
// folder still empty.
TEST(Strumenti, EachToolSaysWhatItDoes)
{
    const struct {
        const char *programma;
        // The first piece is also checked to open the output exactly, not merely to appear
        // somewhere in it.
        std::vector<std::string> pezzi; // from the start of the help, in order
    } casi[] = {
        {CREA_DITTA_DEMO,
         {"Uso: crea_ditta_demo [--ordini <n>] [--seme <n>] <database>\n", "Crea il database di una ditta dimostrativa",
          "evasord_run --db", ".dsn", "odbc.ini", "Un file che c'è già non è mai sovrascritto",
          "Codici di uscita"}},
        {EVASORD_RUN, {"Uso: evasord_run [--db <database>] [opzioni]\n", "--db <database>", "NomeDBAzie", "Codici di uscita"}},
        {PREPARA_DEMO,
         {"Uso: prepara_demo <cartella> <programma> <database>\n", "suite.ini", "ditta.ini", "servermenu.ini",
          "Codici di uscita"}},
        {SERVERMENU,
         {"Uso: servermenu <file di configurazione> [--senza-programma]\n", "il programma", "fine, attiva DEMO",
          "--senza-programma", "Codici di uscita"}},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.programma);
        QTemporaryDir cartella;
        const Esito e = esegui(k.programma, {QStringLiteral("--help")}, cartella.path());
        EXPECT_EQ(e.codice, 0);
        EXPECT_TRUE(inOrdine(e.uscita, k.pezzi));
        // rfind with position 0 can match only at offset 0, so this requires the usage line to be
        // the very first text printed, which inOrdine alone does not.
        EXPECT_EQ(e.uscita.rfind(k.pezzi.front(), 0), 0u) << e.uscita;
        // An empty standard error means the help is the only thing the tool printed, even though
        // the environment lacks a runtime folder and a display.
        EXPECT_EQ(e.errori, "");
        // nothing made
        EXPECT_EQ(QDir(cartella.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }
}

// Each case expects code 2, the exact error text on standard error, nothing on standard output,
// and no entry made in the working folder.
TEST(Strumenti, AWrongCommandLineIsSaidInTheToolsWords)
{
    const struct {
        const char *programma;
        QStringList argomenti;
        std::string errori;
    } casi[] = {
        {SERVERMENU, {}, "Uso: servermenu <file di configurazione> [--senza-programma] (servermenu --help per l'aiuto)\n"},
        {SERVERMENU, {"--pippo", "a.ini"},
         "Opzione sconosciuta: pippo\nUso: servermenu <file di configurazione> [--senza-programma] (servermenu --help "
         "per l'aiuto)\n"},
        {SERVERMENU, {"a.ini", "b.ini"},
         "Un solo file di configurazione, non: a.ini b.ini\nUso: servermenu <file di configurazione> "
         "[--senza-programma] (servermenu --help per l'aiuto)\n"},
        {PREPARA_DEMO, {"demo"}, "Uso: prepara_demo <cartella> <programma> <database> (prepara_demo --help per l'aiuto)\n"},
        // an empty name is none, not the server's default database
        {CREA_DITTA_DEMO, {""},
         "Manca il database della ditta\nUso: crea_ditta_demo [--ordini <n>] [--seme <n>] <database> (crea_ditta_demo "
         "--help per l'aiuto)\n"},
        {CREA_DITTA_DEMO, {"--ordini", "3", " "},
         "Manca il database della ditta\nUso: crea_ditta_demo [--ordini <n>] [--seme <n>] <database> (crea_ditta_demo "
         "--help per l'aiuto)\n"},
        {EVASORD_RUN, {"--db", ""}, "[errore] Manca il database della ditta (--db vuoto)\n"},
        {EVASORD_RUN, {"--db", " ", "--utente", "demo"}, "[errore] Manca il database della ditta (--db vuoto)\n"},
        {PREPARA_DEMO, {"--pippo", "demo", "EvasOrd", "ditta.db"},
         "Opzione sconosciuta: pippo\nUso: prepara_demo <cartella> <programma> <database> (prepara_demo --help per "
         "l'aiuto)\n"},
    };
    for (const auto &k : casi) {
        // The trace joins program and arguments with spaces, so an empty argument shows only as an
        // extra space.
        SCOPED_TRACE(std::string(k.programma) + " " + k.argomenti.join(u' ').toStdString());
        QTemporaryDir cartella;
        const Esito e = esegui(k.programma, k.argomenti, cartella.path());
        EXPECT_EQ(e.codice, 2);
        EXPECT_EQ(e.errori, k.errori);
        EXPECT_EQ(e.uscita, "");
        // Hidden with NoDotAndDotDot lists every entry, dotfiles included, while leaving out "."
        // and "..", so an untouched folder gives an empty list.
        EXPECT_EQ(QDir(cartella.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }
}
