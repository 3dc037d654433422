/*
 * Names what an existing path is for a refusal message: the kind of entry from the lstat mode
 * first, and only for a regular file whether it holds a SQLite database, else its size.
 */
#include "checose.h"

#include <QFile>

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
    // The 16 bytes compared include the header's closing NUL; a file that cannot be opened or is
    // shorter falls through to its size.
    if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16))
        return QStringLiteral("un database SQLite");
    return QStringLiteral("un file di %1 byte").arg(st.st_size);
}
