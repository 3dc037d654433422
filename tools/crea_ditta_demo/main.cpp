// crea_ditta_demo [--ordini <n>] [--seme <n>] <file.db | ODBC;...>: creates the demo company
// database with the suite's schema, its master data and open orders; --help says how. A SQLite
// file that exists is replaced only once the new one is complete: the build goes to a file beside
// it, then takes its place. A PostgreSQL database, named by its connect text as the program names
// it, must be empty (dittaserver.h). Exit code: 0 created (or the help shown), 1 not created, 2 a
// wrong command line.
#include "apperror.h"
#include "companyfixture.h"
#include "dittaserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr int kCreata = 0, kNonCreata = 1, kRigaErrata = 2;
// beyond it the build would take hours and the file gigabytes
constexpr qulonglong kMaxOrdini = 1000000;

const QString kUso = QStringLiteral("Uso: crea_ditta_demo [--ordini <n>] [--seme <n>] <file.db | ODBC;connessione>");

QString aiuto()
{
    const suite::FixtureOptions predefinite;
    return kUso + QStringLiteral("\n\n"
                                 "Crea il database di una ditta dimostrativa: lo schema della suite, %1 clienti,\n"
                                 "%2 articoli e gli ordini di vendita aperti dell'anno %3.\n\n"
                                 "Un file SQLite che c'è già è sostituito solo quando il nuovo è completo.\n"
                                 "Un database PostgreSQL si nomina come lo nomina il menu (--db di evasord_run):\n"
                                 "\"ODBC;\" seguito dalla stringa di connessione, per esempio\n"
                                 "  \"ODBC;DRIVER={PostgreSQL Unicode};SERVER=localhost;PORT=5432;DATABASE=ditta;UID=mario;PWD=...\"\n"
                                 "con DbPgNativo=1 per il client di Qt su libpq al posto di ODBC. Il database deve\n"
                                 "essere vuoto (createdb ditta): uno che ha già delle tabelle non è toccato.\n\n"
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
    const QString t = testo.trimmed();
    bool ok = false;
    const qulonglong n = t.toULongLong(&ok);
    const bool cifre = std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return ok && cifre && n <= massimo ? std::optional<qulonglong>(n) : std::nullopt;
}

bool build(const QString &path, const suite::FixtureOptions &opzioni, QString *error)
{
    const QString conn = QStringLiteral("crea_ditta_demo");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            try {
                suite::buildCompany(db, opzioni);
                ok = true;
            } catch (const AppError &e) {
                *error = e.description();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr), out(stdout);
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("ordini"), QString(), QStringLiteral("n")},
                  {QStringLiteral("seme"), QString(), QStringLiteral("n")},
                  {QStringLiteral("help"), QString()}});
    const auto errata = [&](const QString &perche) {
        err << perche << "\n" << kUso << " (crea_ditta_demo --help per l'aiuto)\n";
        return kRigaErrata;
    };
    if (!p.parse(app.arguments()))
        return errata(p.unknownOptionNames().isEmpty()
                          ? QStringLiteral("Manca il valore di un'opzione")
                          : QStringLiteral("Opzione sconosciuta: ") + p.unknownOptionNames().join(QStringLiteral(", ")));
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
        opzioni.orders = static_cast<int>(*n);
    }
    if (p.isSet(QStringLiteral("seme"))) {
        const auto n = intero(p.value(QStringLiteral("seme")), std::numeric_limits<uint32_t>::max());
        if (!n)
            return errata(QStringLiteral("Valore errato per --seme: %1 (un numero intero da 0 a %2)")
                              .arg(p.value(QStringLiteral("seme")))
                              .arg(std::numeric_limits<uint32_t>::max()));
        opzioni.seed = static_cast<uint32_t>(*n);
    }
    const QStringList args = p.positionalArguments();
    if (args.size() != 1)
        return errata(args.isEmpty() ? QStringLiteral("Manca il file della ditta")
                                     : QStringLiteral("Un solo file della ditta, non: ") + args.join(u' '));
    if (testoServer(args[0])) {
        try {
            const QString database = creaSuServer(args[0], opzioni);
            out << "Ditta dimostrativa creata nel database PostgreSQL " << database << " (" << opzioni.orders
                << " ordini, seme " << opzioni.seed << ")\n";
            return kCreata;
        } catch (const AppError &e) {
            err << "Creazione della ditta dimostrativa non riuscita: " << e.description() << "\n";
            return kNonCreata;
        }
    }
    const QFileInfo target(args[0]);
    if (!QDir().mkpath(target.absolutePath())) {
        err << "Impossibile creare la cartella " << target.absolutePath() << "\n";
        return kNonCreata;
    }
    const QString finalPath = target.absoluteFilePath();
    const QString work = finalPath + QStringLiteral(".nuovo");
    QFile::remove(work);
    QString error;
    if (!build(work, opzioni, &error)) {
        QFile::remove(work);
        err << "Creazione della ditta dimostrativa non riuscita: " << error << "\n";
        return kNonCreata;
    }
    if (QFile::exists(finalPath) && !QFile::remove(finalPath)) {
        QFile::remove(work);
        err << "Impossibile sostituire " << finalPath << ": il file non si può cancellare\n";
        return kNonCreata;
    }
    // A journal or log left beside the old file would be read as the new one's.
    for (const char *resto : {"-journal", "-wal", "-shm"})
        QFile::remove(finalPath + QLatin1String(resto));
    if (!QFile::rename(work, finalPath)) {
        err << "Impossibile rinominare " << work << " in " << finalPath << "\n";
        return kNonCreata;
    }
    out << "Ditta dimostrativa creata: " << finalPath << " (" << opzioni.orders << " ordini, seme " << opzioni.seed
        << ")\n";
    return kCreata;
}
