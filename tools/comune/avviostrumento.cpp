#include "avviostrumento.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

namespace {

// Whether a server listens on the socket: connected to, then left at once.
bool risponde(int famiglia, const sockaddr *indirizzo, socklen_t lunghezza)
{
    const int fd = ::socket(famiglia, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool connesso = ::connect(fd, indirizzo, lunghezza) == 0;
    if (!connesso && errno == EINPROGRESS) {
        // a display of another machine: as long as a user would wait for a window
        pollfd p{fd, POLLOUT, 0};
        int errore = 0;
        socklen_t l = sizeof errore;
        connesso = ::poll(&p, 1, 3000) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &errore, &l) == 0 && errore == 0;
    }
    ::close(fd);
    return connesso;
}

// A socket of this machine by its path, or (`astratto`) by its name in the abstract namespace.
bool rispondeLocale(const QByteArray &percorso, bool astratto = false)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const size_t inizio = astratto ? 1 : 0;
    if (percorso.isEmpty() || inizio + size_t(percorso.size()) >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path + inizio, percorso.constData(), size_t(percorso.size()));
    const auto lunghezza = socklen_t(offsetof(sockaddr_un, sun_path) + inizio + size_t(percorso.size()) + (astratto ? 0 : 1));
    return risponde(AF_UNIX, reinterpret_cast<const sockaddr *>(&a), lunghezza);
}

bool rispondeTcp(const QByteArray &host, int porta)
{
    addrinfo richiesta{};
    richiesta.ai_socktype = SOCK_STREAM;
    addrinfo *trovati = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(porta).constData(), &richiesta, &trovati) != 0)
        return false;
    bool ok = false;
    for (const addrinfo *i = trovati; i && !ok; i = i->ai_next)
        ok = risponde(i->ai_family, i->ai_addr, i->ai_addrlen);
    ::freeaddrinfo(trovati);
    return ok;
}

// The X display of DISPLAY ("[host]:n[.schermo]"): a local one by its socket, another machine's
// by its port. A form not told apart here is left to Qt.
bool displayXRaggiungibile()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return false;
    const qsizetype dueP = display.lastIndexOf(':');
    if (dueP < 0)
        return true;
    const QByteArray host = display.left(dueP);
    bool numero = false;
    const int n = display.mid(dueP + 1).split('.').front().toInt(&numero);
    if (!numero || n < 0 || host.contains('/'))
        return true;
    if (host.isEmpty() || host == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
        return rispondeLocale(socket) || rispondeLocale(socket, true);
    }
    return rispondeTcp(host, 6000 + n);
}

// The Wayland display of WAYLAND_DISPLAY: its socket, in the runtime folder unless given whole.
bool displayWaylandRaggiungibile()
{
    const QByteArray nome = qgetenv("WAYLAND_DISPLAY");
    if (nome.isEmpty())
        return false;
    if (nome.startsWith('/'))
        return rispondeLocale(nome);
    const QByteArray cartella = qgetenv("XDG_RUNTIME_DIR");
    return !cartella.isEmpty() && rispondeLocale(cartella + '/' + nome);
}

bool piattaformaSenzaSchermo()
{
    const QByteArray piattaforma = qgetenv("QT_QPA_PLATFORM");
    return piattaforma.startsWith("offscreen") || piattaforma.startsWith("minimal");
}

} // namespace

bool schermoDisponibile()
{
    return !piattaformaSenzaSchermo() && (displayXRaggiungibile() || displayWaylandRaggiungibile());
}

void scegliPiattaforma()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || displayXRaggiungibile())
        return;
    // Qt's own choice would abort on a display named and not there
    qputenv("QT_QPA_PLATFORM", displayWaylandRaggiungibile() ? "wayland;offscreen" : "offscreen");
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
