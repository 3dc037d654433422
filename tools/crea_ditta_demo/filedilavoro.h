#pragma once
// The file a SQLite build works in, beside the company's name, until it takes that name. It is
// the build's own: held by a lock of its process from the moment it is made (so that another
// build can tell a live one's work from a dead one's), removed with what SQLite kept beside it
// when the build fails, is stopped by a signal it can take (Ctrl+C, a terminal closed, kill), or
// its object goes, and with it the folders made for it. A build killed outright leaves it; the
// next build in the folder removes it.
#include <QString>
#include <QStringList>
#include <csignal>

// The signals that stop a build held back for the time of a step that must not be cut in two:
// they take effect at its end.
class SegnaliTrattenuti {
public:
    SegnaliTrattenuti();
    ~SegnaliTrattenuti();
    SegnaliTrattenuti(const SegnaliTrattenuti &) = delete;
    SegnaliTrattenuti &operator=(const SegnaliTrattenuti &) = delete;

private:
    sigset_t m_prima;
};

class FileDiLavoro {
public:
    // Removes the work files of the folder's dead builds, then makes this build's own (a short
    // name whatever the company's). Raises AppError when the folder takes no new file.
    // `cartelleFatte`, the folders the build made for it (the deepest first), go with it while
    // they hold nothing else.
    explicit FileDiLavoro(const QString &cartella, const QStringList &cartelleFatte = {});
    ~FileDiLavoro();
    FileDiLavoro(const FileDiLavoro &) = delete;
    FileDiLavoro &operator=(const FileDiLavoro &) = delete;

    const QString &percorso() const { return m_percorso; }
    // The file has taken the company's name: it is no longer the build's to remove. Called with
    // the signals held back, right after the rename.
    void consegnato();

private:
    void crea(const QString &cartella);
    void togliCartelle() const;

    QString m_percorso;
    QStringList m_cartelle;
    int m_fd = -1;
    bool m_consegnato = false;
};
