// crea_ditta_demo [--ordini <n>] [--seme <n>] <database>: creates the demo company database with
// the suite's schema, its master data and open orders; --help says how. The database is named as
// evasord_run --db names it and reached the same way: a SQLite file (dittafile.h: a new name or
// an empty file, never anything else that is there), or a PostgreSQL database that must be empty
// (dittaserver.h). Exit code: 0 created (or the help shown), 1 not created, 2 a wrong command
// line.
#include "apperror.h"
#include "avviostrumento.h"
#include "companyfixture.h"
#include "nomeditta.h"
#include "dittafile.h"
#include "dittaserver.h"
#include "formeconnessione.h"
#include "winpaths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Exit code 2, for a wrong command line, comes from rigaDiComandoErrata, so only these two codes
// are chosen here.
constexpr int kCreata = 0, kNonCreata = 1;
// beyond it the build would take hours and the file gigabytes
constexpr qulonglong kMaxOrdini = 1000000;

// The same usage line opens the help and follows every command-line error, through errata.
const QString kUso = QStringLiteral("Uso: crea_ditta_demo [--ordini <n>] [--seme <n>] <database>");

QString aiuto()
{
    // A default-built FixtureOptions supplies the numbers the help shows, so the text follows
    // whatever defaults the fixture has rather than copies of them.
    const suite::FixtureOptions predefinite;
    return kUso + QStringLiteral("\n\n"
                                 "Crea il database di una ditta dimostrativa: lo schema della suite, %1 clienti,\n"
                                 "%2 articoli e gli ordini di vendita aperti dell'anno %3.\n\n"
                                 "Il database si nomina come lo nomina il menu, e lo raggiunge, evasord_run --db:\n"
                                 "  ditta.db            un file SQLite (un nome con un punto)\n"
                                 "  ditta.dsn           un'origine dati ODBC su file, che nomina un database PostgreSQL\n"
                                 "  ditta               un'origine dati ODBC di odbc.ini (un nome senza punto)\n"
                                 "  \"ODBC;...\"          la stringa di connessione di un database PostgreSQL, per esempio\n"
                                 "    \"ODBC;DRIVER={PostgreSQL Unicode};SERVER=localhost;PORT=5432;DATABASE=ditta;UID=mario;PWD=...\"\n"
                                 "                      con DbPgNativo=1 per il client di Qt su libpq al posto di ODBC\n\n"
                                 "Un file che c'è già non è mai sovrascritto: il nome dev'essere nuovo, o di un file\n"
                                 "vuoto; la ditta si crea accanto e prende il nome solo quando è completa. Un database\n"
                                 "PostgreSQL dev'essere vuoto (createdb ditta): uno che ha già tabelle, viste o sequenze,\n"
                                 "di chiunque siano, non è toccato, e in un database si crea una ditta alla volta. Se la\n"
                                 "creazione non riesce, o è interrotta (Ctrl+C, kill), non resta nulla di ciò che aveva\n"
                                 "fatto; il file di lavoro di una creazione uccisa con kill -9 lo toglie la creazione\n"
                                 "seguente nella stessa cartella.\n\n"
                                 "Opzioni:\n"
                                 "  --ordini <n>   gli ordini aperti, da 0 a %4 (predefiniti: %5)\n"
                                 "  --seme <n>     il seme di quantità, prezzi e scelte: con lo stesso seme la stessa\n"
                                 "                 ditta (predefinito: %6)\n"
                                 "  --help         questo aiuto\n\n"
                                 "Codici di uscita: 0 ditta creata, 1 ditta non creata, 2 riga di comando errata.\n")
                        .arg(predefinite.customers)
                        .arg(predefinite.articles)
                        .arg(predefinite.year)
                        .arg(kMaxOrdini)
                        .arg(predefinite.orders)
                        .arg(predefinite.seed);
}

// A whole number of digits within the bound, nullopt for anything else.
std::optional<qulonglong> intero(const QString &testo, qulonglong massimo)
{
    // Surrounding spaces are allowed: " 42 " gives 42.
    const QString t = testo.trimmed();
    bool ok = false;
    const qulonglong n = t.toULongLong(&ok);
    // The conversion alone decides nothing: this check keeps only the digits 0 to 9, so any sign,
    // letter or inner space is refused. An empty text passes this check but fails the conversion,
    // and a number beyond 64 bits fails it too.
    const bool cifre = std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Example with kMaxOrdini: "1000000" gives 1000000, "1000001" gives nullopt.
    return ok && cifre && n <= massimo ? std::optional<qulonglong>(n) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // It must run before the QCoreApplication below exists, since the runtime folder is settled
    // before Qt looks for one.
    preparaCartellaRuntime();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr), out(stdout);
    QCommandLineParser p;
    // help is an ordinary option, not Qt's own, so --help prints the Italian text of aiuto.
    p.addOptions({{QStringLiteral("ordini"), QString(), QStringLiteral("n")},
                  {QStringLiteral("seme"), QString(), QStringLiteral("n")},
                  {QStringLiteral("help"), QString()}});
    const auto errata = [](const QString &perche) {
        return rigaDiComandoErrata(perche, kUso, QStringLiteral("crea_ditta_demo"));
    };
    // A parse error (an unknown option, or a value missing after --ordini or --seme) exits with
    // code 2.
    if (const QString errore = leggiRigaDiComando(p, app.arguments()); !errore.isEmpty())
        return errata(errore);
    // --help is checked before any value is validated, so "--help --ordini x" still shows the
    // help, on standard output, and exits with 0.
    if (p.isSet(QStringLiteral("help"))) {
        out << aiuto();
        return kCreata;
    }
    suite::FixtureOptions opzioni;
    if (p.isSet(QStringLiteral("ordini"))) {
        const auto n = intero(p.value(QStringLiteral("ordini")), kMaxOrdini);
        if (!n)
            return errata(QStringLiteral("Valore errato per --ordini: %1 (un numero intero da 0 a %2)")
                              .arg(p.value(QStringLiteral("ordini")))
                              .arg(kMaxOrdini));
        // The bound of one million lies well within int, so the cast keeps the value.
        opzioni.orders = static_cast<int>(*n);
    }
    if (p.isSet(QStringLiteral("seme"))) {
        // The seed's bound is the largest 32-bit value: 4294967295 is taken, 4294967296 gives exit
        // 2.
        const auto n = intero(p.value(QStringLiteral("seme")), std::numeric_limits<uint32_t>::max());
        if (!n)
            return errata(QStringLiteral("Valore errato per --seme: %1 (un numero intero da 0 a %2)")
                              .arg(p.value(QStringLiteral("seme")))
                              .arg(std::numeric_limits<uint32_t>::max()));
        opzioni.seed = static_cast<uint32_t>(*n);
    }
    const QStringList args = p.positionalArguments();
    // Two or more names are refused here; none leaves args.value(0) empty, which is refused below.
    if (args.size() > 1)
        return errata(QStringLiteral("Un solo database della ditta, non: ") + args.join(u' '));
    // the name as the program's connection reads it: an empty one names no database, not the
    // server's default one
    const QString nome = args.value(0).trimmed();
    // A name made only of spaces also ends here with exit 2.
    if (nome.isEmpty())
        return errata(kMancaDatabaseDitta);
    try {
        // Only the file branch passes the name through mapWindowsPath; the server branch gets it
        // as given.
        if (formaConnessione(nome) == FormaConnessione::FileDb) {
            // creaInFile returns the absolute path, so the message names the file wherever the
            // name was relative.
            const QString file = creaInFile(mapWindowsPath(nome), opzioni);
            out << "Ditta dimostrativa creata: " << file << " (" << opzioni.orders << " ordini, seme " << opzioni.seed
                << ")\n";
        } else {
            // The printed name is the one the server reports as current, not the name given.
            const QString database = creaSuServer(nome, opzioni);
            out << "Ditta dimostrativa creata nel database PostgreSQL " << database << " (" << opzioni.orders
                << " ordini, seme " << opzioni.seed << ")\n";
        }
    } catch (const AppError &e) {
        err << "Creazione della ditta dimostrativa non riuscita: " << e.description() << "\n";
        return kNonCreata;
    }
    return kCreata;
}
