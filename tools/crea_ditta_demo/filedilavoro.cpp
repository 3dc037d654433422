#include "filedilavoro.h"

#include "apperror.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "crea_ditta_demo-<16 hex digits>.nuovo", and what SQLite keeps beside it while it is open or
// after a crash.
const QString kPrefisso = QStringLiteral("crea_ditta_demo-");
const QString kEstensione = QStringLiteral(".nuovo");
constexpr const char *kAccanto[] = {"-journal", "-wal", "-shm"};

constexpr int kSegnali[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

QByteArray locale(const QString &percorso)
{
    return QFile::encodeName(percorso);
}

// The build's lock: the first byte of the work file, held by an open file description (not by
// the process, as SQLite's own locks, which lie far beyond it): a live build holds it for
// writing, another build takes it for reading to prove the build dead.
enum class Blocco { Preso, Occupato, NonSupportato };

Blocco blocca(int fd, short tipo)
{
    struct flock l {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &l) == 0)
        return Blocco::Preso;
    return errno == EAGAIN || errno == EACCES ? Blocco::Occupato : Blocco::NonSupportato;
}

// Whether the name still names the file open on fd.
bool stessoFile(int fd, const QByteArray &nome)
{
    struct stat aperto {}, ora {};
    return ::fstat(fd, &aperto) == 0 && ::lstat(nome.constData(), &ora) == 0 && aperto.st_dev == ora.st_dev &&
           aperto.st_ino == ora.st_ino;
}

void togliAccanto(const QByteArray &principale)
{
    for (const char *suffisso : kAccanto)
        ::unlink((principale + suffisso).constData());
}

// The work files of builds that died in the folder: a work file whose lock no one holds, and
// what SQLite kept beside a work file that is gone. A build's lock goes only with its process,
// so one that is alive keeps its file, whatever happens here.
void spazza(const QString &cartella)
{
    static const QRegularExpression nome(QStringLiteral("^crea_ditta_demo-[0-9a-f]{16}\\.nuovo(-journal|-wal|-shm)?$"));
    const QDir dir(cartella);
    const QStringList voci = dir.entryList({kPrefisso + u'*'}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &voce : voci) {
        const QRegularExpressionMatch m = nome.match(voce);
        if (!m.hasMatch())
            continue;
        const QByteArray percorso = locale(dir.filePath(voce));
        if (!m.captured(1).isEmpty()) {
            // what a dead build, or one that has just removed its work file, left beside it
            struct stat st {};
            const QByteArray principale = percorso.left(percorso.size() - m.captured(1).size());
            if (::lstat(principale.constData(), &st) != 0 && errno == ENOENT)
                ::unlink(percorso.constData());
            continue;
        }
        const int fd = ::open(percorso.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && blocca(fd, F_RDLCK) == Blocco::Preso &&
            stessoFile(fd, percorso)) {
            ::unlink(percorso.constData());
            togliAccanto(percorso);
        }
        ::close(fd);
    }
}

// What a signal that stops the build removes: the work file and what SQLite keeps beside it,
// then the folders made for it, encoded before any signal may come.
char gDaTogliere[1 + std::size(kAccanto)][PATH_MAX];
constexpr size_t kMaxCartelle = 16;
char gCartelle[kMaxCartelle][PATH_MAX];
volatile sig_atomic_t gArmato = 0;
struct sigaction gPrima[std::size(kSegnali)];
bool gInstallato[std::size(kSegnali)];

extern "C" void togliAlSegnale(int segnale)
{
    if (gArmato) {
        for (const char *percorso : gDaTogliere)
            ::unlink(percorso);
        for (const char *cartella : gCartelle)
            if (cartella[0] != '\0')
                ::rmdir(cartella);
    }
    // then the signal's own effect: the process ends by it, as it would without the build
    ::signal(segnale, SIG_DFL);
    ::raise(segnale);
}

// Called with the signals held back.
void arma(const QString &lavoro, const QStringList &cartelle)
{
    const QByteArray principale = locale(lavoro);
    if (principale.size() + 16 >= PATH_MAX)
        return;
    std::strcpy(gDaTogliere[0], principale.constData());
    for (size_t i = 0; i < std::size(kAccanto); ++i)
        std::strcpy(gDaTogliere[i + 1], (principale + kAccanto[i]).constData());
    for (size_t i = 0; i < kMaxCartelle; ++i) {
        const QByteArray c = i < size_t(cartelle.size()) ? locale(cartelle[qsizetype(i)]) : QByteArray();
        // a folder deeper than the signal can name stays, and so do those above it
        if (c.size() >= PATH_MAX)
            break;
        std::strcpy(gCartelle[i], c.constData());
    }
    struct sigaction azione {};
    azione.sa_handler = togliAlSegnale;
    sigemptyset(&azione.sa_mask);
    for (const int s : kSegnali)
        sigaddset(&azione.sa_mask, s);
    for (size_t i = 0; i < std::size(kSegnali); ++i) {
        // a signal ignored by who started the tool (nohup) stays ignored
        gInstallato[i] = ::sigaction(kSegnali[i], nullptr, &gPrima[i]) == 0 && gPrima[i].sa_handler != SIG_IGN &&
                         ::sigaction(kSegnali[i], &azione, nullptr) == 0;
    }
    gArmato = 1;
}

void disarma()
{
    gArmato = 0;
    for (size_t i = 0; i < std::size(kSegnali); ++i) {
        if (gInstallato[i])
            ::sigaction(kSegnali[i], &gPrima[i], nullptr);
        gInstallato[i] = false;
    }
}

[[noreturn]] void nonCreato(const QString &cartella, const QString &perche)
{
    throw AppError(ErrNum::InvalidCall,
                   QStringLiteral("impossibile creare un file nella cartella %1").arg(cartella) +
                       (perche.isEmpty() ? QString() : QStringLiteral(": ") + perche),
                   QStringLiteral("crea_ditta_demo"));
}

} // namespace

SegnaliTrattenuti::SegnaliTrattenuti()
{
    sigset_t segnali;
    sigemptyset(&segnali);
    for (const int s : kSegnali)
        sigaddset(&segnali, s);
    ::pthread_sigmask(SIG_BLOCK, &segnali, &m_prima);
}

SegnaliTrattenuti::~SegnaliTrattenuti()
{
    ::pthread_sigmask(SIG_SETMASK, &m_prima, nullptr);
}

FileDiLavoro::FileDiLavoro(const QString &cartella, const QStringList &cartelleFatte) : m_cartelle(cartelleFatte)
{
    try {
        crea(cartella);
    } catch (...) {
        togliCartelle();
        throw;
    }
}

void FileDiLavoro::togliCartelle() const
{
    // only while empty: what anyone else put there meanwhile stays, and the folders above it
    for (const QString &c : m_cartelle)
        if (::rmdir(locale(c).constData()) != 0)
            return;
}

void FileDiLavoro::crea(const QString &cartella)
{
    spazza(cartella);
    const QDir dir(cartella);
    for (int prova = 0; prova < 100; ++prova) {
        const QString nome = dir.filePath(
            kPrefisso + QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) +
            kEstensione);
        const QByteArray percorso = locale(nome);
        // made, held and named for the signals in one step
        SegnaliTrattenuti trattenuti;
        const int fd = ::open(percorso.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            nonCreato(cartella, QString::fromLocal8Bit(std::strerror(errno)));
        }
        // Another build may have found it before its lock was taken, and taken it for a dead
        // one's: that build removes it, this one makes another.
        if (blocca(fd, F_WRLCK) == Blocco::Occupato || !stessoFile(fd, percorso)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_percorso = nome;
        arma(nome, m_cartelle);
        return;
    }
    nonCreato(cartella, {});
}

FileDiLavoro::~FileDiLavoro()
{
    SegnaliTrattenuti trattenuti;
    disarma();
    if (!m_consegnato) {
        const QByteArray percorso = locale(m_percorso);
        ::unlink(percorso.constData());
        togliAccanto(percorso);
    }
    ::close(m_fd);
    if (!m_consegnato)
        togliCartelle();
}

void FileDiLavoro::consegnato()
{
    m_consegnato = true;
    disarma();
}
