// prepara_demo <cartella> <programma> <database>: writes the demo's ini chain and the
// stand-in menu server's configuration (servermenu.ini, journal giornale.txt) into the folder,
// for the company database named as evasord_run --db names it; --help says how. What it cannot
// use is refused before anything is written. Exit code: 0 written (or the help shown), 1 a file
// not written, 2 a wrong command line, or a folder, program or database that cannot be used.
#include "apperror.h"
#include "avviostrumento.h"
#include "checose.h"
#include "connessionedb.h"
#include "nomeditta.h"
#include "democonfig.h"
#include "formeconnessione.h"
#include "winpaths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kUso = QStringLiteral("Uso: prepara_demo <cartella> <programma> <database>");

QString aiuto()
{
    return kUso + QStringLiteral(
               "\n\n"
               "Scrive nella cartella (creata se manca) i file intorno al database di una ditta\n"
               "dimostrativa: il file ini principale suite.ini con la voce che sceglie, ditta.ini, e la\n"
               "configurazione del server menu servermenu.ini, che avvia il programma indicato sulla\n"
               "ditta del database con i parametri di menu della ditta dimostrativa (utente demo, data di\n"
               "lavoro 30/06/2024), e il cui giornale è giornale.txt nella stessa cartella. I tre file,\n"
               "se ci sono, sono riscritti; il database non è toccato (lo crea crea_ditta_demo).\n\n"
               "Il database si nomina come lo nomina evasord_run --db:\n"
               "  ditta.db            un file SQLite (un nome con un punto)\n"
               "  ditta.dsn           un'origine dati ODBC su file, che nomina un database PostgreSQL\n"
               "  ditta               un'origine dati ODBC di odbc.ini (un nome senza punto)\n"
               "  \"ODBC;...\"          la stringa di connessione di un database PostgreSQL\n"
               "e va nel parametro di menu NomeDBAzie com'è (un file, SQLite o .dsn, con il percorso\n"
               "completo), con ConnectDBAzie vuoto: il programma e evasord_run senza --db aprono quella\n"
               "ditta. Prima di scrivere, la cartella, il programma e il database sono controllati: un\n"
               "database che non si raggiunge o che non è di una ditta non è preso, e nulla è scritto.\n"
               "Poi: servermenu <cartella>/servermenu.ini, oppure evasord_run --config\n"
               "<cartella>/servermenu.ini.\n\n"
               "Opzioni:\n"
               "  --help   questo aiuto\n\n"
               "Codici di uscita: 0 file scritti, 1 un file non scritto, 2 riga di comando errata, o\n"
               "cartella, programma o database che non si possono usare (nulla è scritto).\n");
}

[[noreturn]] void inutilizzabile(const QString &perche)
{
    throw AppError(ErrNum::InvalidCall, perche, QStringLiteral("prepara_demo"));
}

// The folder, if it is there, is one, and each file written in it is a file to write over.
void controllaCartella(const QString &cartella, const FileDemo &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(cartella).constData(), &st) != 0) {
        if (errno != ENOENT)
            inutilizzabile(QStringLiteral("impossibile usare la cartella %1: %2")
                               .arg(cartella, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    if (!S_ISDIR(st.st_mode))
        inutilizzabile(QStringLiteral("%1 c'è già ed è %2, non una cartella").arg(cartella, cheCosE(cartella, st)));
    for (const QString &f : {file.suiteIni, file.dittaIni, file.serverMenu}) {
        // a FIFO or a device would hold the writer, or take what is written somewhere else
        if (::stat(QFile::encodeName(f).constData(), &st) == 0 && !S_ISREG(st.st_mode))
            inutilizzabile(QStringLiteral("%1 c'è già ed è %2, non un file da riscrivere").arg(f, cheCosE(f, st)));
    }
}

// A program the server can start.
void controllaProgramma(const QString &programma)
{
    struct stat st {};
    const QByteArray percorso = QFile::encodeName(programma);
    if (::stat(percorso.constData(), &st) != 0)
        inutilizzabile(errno == ENOENT ? QStringLiteral("il programma %1 non c'è").arg(programma)
                                       : QStringLiteral("impossibile usare il programma %1: %2")
                                             .arg(programma, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(st.st_mode))
        inutilizzabile(QStringLiteral("il programma %1 è %2, non un programma").arg(programma, cheCosE(programma, st)));
    if (::access(percorso.constData(), X_OK) != 0)
        inutilizzabile(QStringLiteral("il programma %1 non è eseguibile").arg(programma));
}

// The company database as the program is to open it (NomeDBAzie): a file, SQLite or data source,
// by its whole path, whatever the folder the program starts in; a server's database as named.
// It is opened as evasord_run opens it, and must be a company's.
QString controllaDatabase(const QString &nome)
{
    const FormaConnessione forma = formaConnessione(nome);
    const bool file = forma == FormaConnessione::FileDb || forma == FormaConnessione::FileDsn;
    const QString nomeDBAzie = file ? QFileInfo(mapWindowsPath(nome)).absoluteFilePath() : nome;
    if (forma == FormaConnessione::FileDb && !QFileInfo::exists(nomeDBAzie))
        inutilizzabile(QStringLiteral("il database della ditta %1 non c'è (lo crea crea_ditta_demo)").arg(nomeDBAzie));
    ConnessioneDb conn;
    apriDatabaseDitta(conn, nomeDBAzie);
    return nomeDBAzie;
}

} // namespace

int main(int argc, char *argv[])
{
    preparaCartellaRuntime();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr), out(stdout);
    QCommandLineParser p;
    p.addOption({QStringLiteral("help"), QString()});
    const auto errata = [](const QString &perche) {
        return rigaDiComandoErrata(perche, kUso, QStringLiteral("prepara_demo"));
    };
    if (const QString errore = leggiRigaDiComando(p, app.arguments()); !errore.isEmpty())
        return errata(errore);
    if (p.isSet(QStringLiteral("help"))) {
        out << aiuto();
        return 0;
    }
    const QStringList args = p.positionalArguments();
    if (args.size() != 3)
        return errata(QString());
    // an empty name names no database, not the server's default one
    if (args[2].trimmed().isEmpty())
        return errata(kMancaDatabaseDitta);
    ConfigurazioneDemo c;
    c.cartella = QFileInfo(args[0]).absoluteFilePath();
    c.programma = QFileInfo(args[1]).absoluteFilePath();
    c.giornale = QDir(c.cartella).absoluteFilePath(QStringLiteral("giornale.txt"));
    try {
        // the configuration is lines of text: a line break in a value would make another key
        for (const QString &a : args) {
            if (std::any_of(a.cbegin(), a.cend(), [](QChar ch) { return ch.category() == QChar::Other_Control; }))
                inutilizzabile(a + QStringLiteral(": un nome con un a capo o un altro carattere di controllo non si "
                                                  "scrive nella configurazione"));
        }
        controllaCartella(c.cartella, fileDemo(c.cartella));
        controllaProgramma(c.programma);
        c.database = controllaDatabase(args[2].trimmed());
    } catch (const AppError &e) {
        err << "Configurazione non scritta: " << e.description() << "\n";
        return 2;
    }
    try {
        const FileDemo f = scriviConfigurazioneDemo(c);
        out << "Configurazione del server menu: " << f.serverMenu << "\n";
    } catch (const AppError &e) {
        err << e.description() << "\n";
        return 1;
    }
    return 0;
}
