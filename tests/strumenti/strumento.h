#pragma once
// A tool run as a user runs it, on a machine without a session's runtime folder or a display:
// its exit code and what it printed; what a folder holds, to tell that a tool left it as it was.
#include "attese.h"

#include <QDirIterator>
#include <QFile>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

struct Esito {
    int codice = -1; // -1: ended by a signal, or never
    std::string uscita, errori;
};

// The environment of a tool: the test's, without a runtime folder or a display, with `ambiente`
// ("NOME=valore") added.
inline QProcessEnvironment ambienteStrumento(const QStringList &ambiente = {})
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    e.remove(QStringLiteral("DISPLAY"));
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString &v : ambiente)
        e.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
    return e;
}

// The end of a process started by the test, awaited as long as a loaded machine may need; killed
// after that.
inline Esito fineStrumento(QProcess &p)
{
    Esito e;
    if (!p.waitForFinished(kAttesaMassimaMs)) {
        p.kill();
        p.waitForFinished(kAttesaMassimaMs);
        ADD_FAILURE() << p.program().toStdString() << " non termina";
        return e;
    }
    e.uscita = p.readAllStandardOutput().toStdString();
    e.errori = p.readAllStandardError().toStdString();
    e.codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return e;
}

// The tool run in `cartella` to its end.
inline Esito esegui(const char *programma, const QStringList &argomenti, const QString &cartella,
                    const QStringList &ambiente = {})
{
    QProcess p;
    p.setProcessEnvironment(ambienteStrumento(ambiente));
    p.setWorkingDirectory(cartella);
    p.start(QString::fromUtf8(programma), argomenti);
    p.closeWriteChannel();
    return fineStrumento(p);
}

inline std::string t(const QString &s)
{
    return s.toStdString();
}

// Everything under the folder: each path with its kind, size and time of last change.
inline QStringList contenuto(const QString &cartella)
{
    QStringList voci;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(percorso).constData(), &st);
        voci << QStringLiteral("%1 %2 %3 %4.%5")
                    .arg(percorso)
                    .arg(st.st_mode, 0, 8)
                    .arg(st.st_size)
                    .arg(st.st_mtim.tv_sec)
                    .arg(st.st_mtim.tv_nsec);
    }
    voci.sort();
    return voci;
}
