// prepara_demo <cartella> <programma> <database>: writes the demo's ini chain and the
// stand-in menu server's configuration (servermenu.ini, journal giornale.txt) into the folder;
// --help says how. Exit code: 0 written (or the help shown), 1 a file not written, 2 a wrong
// command line.
#include "apperror.h"
#include "avviostrumento.h"
#include "democonfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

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
               "se ci sono, sono riscritti; il database non è toccato (lo crea crea_ditta_demo).\n"
               "Poi: servermenu <cartella>/servermenu.ini, oppure evasord_run --config\n"
               "<cartella>/servermenu.ini.\n\n"
               "Opzioni:\n"
               "  --help   questo aiuto\n\n"
               "Codici di uscita: 0 file scritti, 1 un file non scritto, 2 riga di comando errata.\n");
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
    ConfigurazioneDemo c;
    c.cartella = args[0];
    c.programma = args[1];
    c.database = args[2];
    c.giornale = QDir(args[0]).absoluteFilePath(QStringLiteral("giornale.txt"));
    try {
        const FileDemo f = scriviConfigurazioneDemo(c);
        out << "Configurazione del server menu: " << f.serverMenu << "\n";
    } catch (const AppError &e) {
        err << e.description() << "\n";
        return 1;
    }
    return 0;
}
