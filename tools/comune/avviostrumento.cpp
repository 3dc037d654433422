#include "avviostrumento.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

void preparaCartellaRuntime()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t utente = ::geteuid();
    const passwd *pw = ::getpwuid(utente);
    const QByteArray nome = pw && pw->pw_name ? QByteArray(pw->pw_name) : QByteArray::number(utente);
    // the folder Qt itself would take
    const QByteArray cartella = QFile::encodeName(QDir::tempPath()) + "/runtime-" + nome;
    ::mkdir(cartella.constData(), 0700);
    struct stat st {};
    if (::lstat(cartella.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != utente ||
        (st.st_mode & 0777) != 0700)
        return;
    qputenv("XDG_RUNTIME_DIR", cartella);
}

bool schermoDisponibile()
{
    const QByteArray piattaforma = qgetenv("QT_QPA_PLATFORM");
    if (piattaforma.startsWith("offscreen") || piattaforma.startsWith("minimal"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString leggiRigaDiComando(QCommandLineParser &p, const QStringList &argomenti)
{
    if (p.parse(argomenti))
        return {};
    if (!p.unknownOptionNames().isEmpty())
        return QStringLiteral("Opzione sconosciuta: ") + p.unknownOptionNames().join(QStringLiteral(", "));
    return QStringLiteral("Manca il valore di un'opzione, o ne ha uno un'opzione che non lo vuole");
}

int rigaDiComandoErrata(const QString &perche, const QString &uso, const QString &strumento)
{
    const QString testo = (perche.isEmpty() ? QString() : perche + u'\n') + uso + QStringLiteral(" (") + strumento +
                          QStringLiteral(" --help per l'aiuto)\n");
    std::fputs(qUtf8Printable(testo), stderr);
    std::fflush(stderr);
    return 2;
}
