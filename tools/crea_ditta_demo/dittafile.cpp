#include "dittafile.h"

#include "apperror.h"
#include "checose.h"
#include "filedilavoro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <cerrno>
#include <climits>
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

// A name SQLite can keep its log beside: the name and "-wal" within the folder's longest name.
void controllaLunghezza(const QString &percorso)
{
    const QByteArray nome = locale(QFileInfo(percorso).fileName());
    QString cartella = QFileInfo(percorso).absolutePath();
    while (!QFileInfo(cartella).isDir() && !QDir(cartella).isRoot())
        cartella = QFileInfo(cartella).absolutePath();
    const long lunghezzaMassima = ::pathconf(locale(cartella).constData(), _PC_NAME_MAX);
    const qsizetype massimo = (lunghezzaMassima > 0 ? lunghezzaMassima : NAME_MAX) - qsizetype(std::strlen("-wal"));
    if (nome.size() > massimo)
        rifiuta(QStringLiteral("il nome %1 è troppo lungo per un database SQLite: %2 byte, al massimo %3 (accanto al "
                               "database SQLite crea un file con lo stesso nome seguito da -wal)")
                    .arg(percorso)
                    .arg(nome.size())
                    .arg(massimo));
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
    controllaLunghezza(finale);
    struct stat vuoto {};
    const bool sostituisce = liberoOVuoto(finale, vuoto);
    const QString cartella = QFileInfo(finale).absolutePath();
    // the folders made here go with the build that fails
    QStringList fatte;
    for (QString c = cartella; !QFileInfo(c).exists() && !QFileInfo(c).isSymLink() && !QDir(c).isRoot();
         c = QFileInfo(c).absolutePath())
        fatte << c;
    if (!QDir().mkpath(cartella)) {
        for (const QString &c : fatte)
            QDir().rmdir(c);
        rifiuta(QStringLiteral("impossibile creare la cartella ") + cartella);
    }
    FileDiLavoro lavoro(cartella, fatte);
    costruisci(lavoro.percorso(), opzioni);
    // what came meanwhile beside the name is not written over either
    struct stat ora {};
    if (liberoOVuoto(finale, ora) != sostituisce)
        rifiuta(QStringLiteral("%1 è cambiato mentre si creava la ditta dimostrativa: non è stato toccato").arg(finale));
    // the company takes its name whole, or stays the build's work file to remove
    SegnaliTrattenuti trattenuti;
    daiNome(lavoro.percorso(), finale, sostituisce ? &vuoto : nullptr);
    lavoro.consegnato();
    return finale;
}
