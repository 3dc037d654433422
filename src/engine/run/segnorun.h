#pragma once
// The mark of a run in progress, kept in the database so that every workstation sees it: one
// LockGest row of type "R" per run, numbered by the user and the program, with the process (and
// its server session) in Varie. The recovery of that user and program does not start while a
// run it marks is alive: it would close documents the run is still writing.
#include <QString>

class SegnoRun {
public:
    SegnoRun() = default;
    ~SegnoRun();
    SegnoRun(const SegnoRun &) = delete;
    SegnoRun &operator=(const SegnoRun &) = delete;

    // Writes the run's mark. A mark that cannot be written lets the run go all the same: it only
    // guards the recovery. The database lost raises, with the driver's words of that loss.
    void prendi(const QString &utente);
    // Removes it (also on destruction).
    void rilascia() noexcept;

private:
    QString m_chiave;
};

// Whether a run of `utente` and this program is alive (its mark names a process that may still
// run). When none is, the marks left by runs that died are removed.
bool RunViva(const QString &utente);
