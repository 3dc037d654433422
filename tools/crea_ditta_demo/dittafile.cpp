#include "dittafile.h"

#include "apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files SQLite keeps beside a database while it is open or after a crash.
constexpr const char *kAccanto[] = {"-journal", "-wal", "-shm"};

[[noreturn]] void rifiuta(const QString &perche)
{
    throw AppError(ErrNum::InvalidCall, perche, QStringLiteral("crea_ditta_demo"));
}

QByteArray locale(const QString &percorso)
{
    return QFile::encodeName(percorso);
}

QString erroreSistema()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// What a name that is there already is.
QString cheCosE(const QString &percorso, const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("una cartella");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("un collegamento simbolico");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("una FIFO");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("un socket");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("un dispositivo");
    QFile f(percorso);
    if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16))
        return QStringLiteral("un database SQLite");
    return QStringLiteral("un file di %1 byte").arg(st.st_size);
}

// The name's state when it may take the company: free (false) or an empty file (true, with its
// identity and permissions in `vuoto`). Anything else is refused.
bool liberoOVuoto(const QString &percorso, struct stat &vuoto)
{
    for (const char *suffisso : kAccanto) {
        const QString accanto = percorso + QLatin1String(suffisso);
        struct stat st {};
        if (::lstat(locale(accanto).constData(), &st) == 0)
            rifiuta(QStringLiteral("c'è già %1, un file di SQLite per un database con quel nome; la ditta dimostrativa si "
                                   "crea solo in un file nuovo o vuoto")
                        .arg(accanto));
    }
    if (::lstat(locale(percorso).constData(), &vuoto) != 0) {
        if (errno == ENOENT)
            return false;
        rifiuta(QStringLiteral("impossibile esaminare %1: %2").arg(percorso, erroreSistema()));
    }
    if (S_ISREG(vuoto.st_mode) && vuoto.st_size == 0)
        return true;
    rifiuta(QStringLiteral("%1 c'è già ed è %2; la ditta dimostrativa si crea solo in un file nuovo o vuoto")
                .arg(percorso, cheCosE(percorso, vuoto)));
}

// A new file of its own beside the name, made with the permissions a new file gets.
QString fileDiLavoro(const QString &percorso)
{
    for (int prova = 0; prova < 100; ++prova) {
        const QString nome = percorso + QStringLiteral(".nuovo-%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                          QLatin1Char('0'));
        const int fd = ::open(locale(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return nome;
        }
        if (errno != EEXIST)
            rifiuta(QStringLiteral("impossibile creare un file nella cartella %1: %2")
                        .arg(QFileInfo(percorso).absolutePath(), erroreSistema()));
    }
    rifiuta(QStringLiteral("impossibile creare un file nella cartella %1").arg(QFileInfo(percorso).absolutePath()));
}

// The work file and what SQLite kept beside it: all the build's own.
void togli(const QString &lavoro)
{
    QFile::remove(lavoro);
    for (const char *suffisso : kAccanto)
        QFile::remove(lavoro + QLatin1String(suffisso));
}

void costruisci(const QString &lavoro, const suite::FixtureOptions &opzioni)
{
    const QString conn = QStringLiteral("crea_ditta_demo");
    QString errore;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(lavoro);
        if (!db.open()) {
            errore = QStringLiteral("apertura di ") + lavoro + QStringLiteral(": ") + db.lastError().databaseText();
        } else {
            try {
                suite::buildCompany(db, opzioni);
            } catch (const AppError &e) {
                errore = e.description();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (!errore.isEmpty())
        rifiuta(errore);
}

// The built file takes the name: a free name only if it is still free, an empty file only if it
// is still that same empty file.
void daiNome(const QString &lavoro, const QString &percorso, const struct stat *vuoto)
{
    if (vuoto) {
        struct stat ora {};
        if (::lstat(locale(percorso).constData(), &ora) != 0 || !S_ISREG(ora.st_mode) || ora.st_size != 0 ||
            ora.st_ino != vuoto->st_ino || ora.st_dev != vuoto->st_dev)
            rifiuta(QStringLiteral("%1 è cambiato mentre si creava la ditta dimostrativa: non è stato toccato").arg(percorso));
        ::chmod(locale(lavoro).constData(), vuoto->st_mode & 07777);
        if (::rename(locale(lavoro).constData(), locale(percorso).constData()) != 0)
            rifiuta(QStringLiteral("impossibile sostituire %1: %2").arg(percorso, erroreSistema()));
        return;
    }
    // never over a name taken meanwhile
    int esito = ::renameat2(AT_FDCWD, locale(lavoro).constData(), AT_FDCWD, locale(percorso).constData(), RENAME_NOREPLACE);
    if (esito != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // a file system that does not know the call: a hard link fails just the same on a name taken
        esito = ::link(locale(lavoro).constData(), locale(percorso).constData());
        if (esito == 0)
            ::unlink(locale(lavoro).constData());
    }
    if (esito == 0)
        return;
    if (errno == EEXIST)
        rifiuta(QStringLiteral("%1 è stato creato mentre si creava la ditta dimostrativa: non è stato toccato").arg(percorso));
    rifiuta(QStringLiteral("impossibile dare il nome %1 alla ditta creata: %2").arg(percorso, erroreSistema()));
}

} // namespace

QString creaInFile(const QString &percorso, const suite::FixtureOptions &opzioni)
{
    const QString finale = QFileInfo(percorso).absoluteFilePath();
    struct stat vuoto {};
    const bool sostituisce = liberoOVuoto(finale, vuoto);
    const QString cartella = QFileInfo(finale).absolutePath();
    if (!QDir().mkpath(cartella))
        rifiuta(QStringLiteral("impossibile creare la cartella ") + cartella);
    const QString lavoro = fileDiLavoro(finale);
    try {
        costruisci(lavoro, opzioni);
        // what came meanwhile beside the name is not written over either
        struct stat ora {};
        if (liberoOVuoto(finale, ora) != sostituisce)
            rifiuta(QStringLiteral("%1 è cambiato mentre si creava la ditta dimostrativa: non è stato toccato").arg(finale));
        daiNome(lavoro, finale, sostituisce ? &vuoto : nullptr);
    } catch (...) {
        togli(lavoro);
        throw;
    }
    return finale;
}
