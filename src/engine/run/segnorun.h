#pragma once
// The mark of a run in progress, kept in the database so that every workstation sees it: one
// LockGest row of type "R" per run, numbered by the user and the program, with the process (and
// its server session) in Varie and its start in Ora, and beside it (NumReg negated) the row that
// names its workstation. The recovery of that user does not start while a run it marks is
// alive: it would close documents the run is still writing.
#include "variant.h"

#include <QString>
#include <vector>

// A run of the user that may still be going, as its mark tells it.
struct RunSegnata {
    QString utente;
    int16_t posto = 0;
    int32_t numero = 0;
    QString varie;      // the mark's process identity
    QString postazione; // the workstation's host name; empty when the mark does not say
    Variant avvio;      // when the run started
    bool incerta = false; // another workstation's run, whose end cannot be told from here
};

class SegnoRun {
public:
    SegnoRun() = default;
    ~SegnoRun();
    SegnoRun(const SegnoRun &) = delete;
    SegnoRun &operator=(const SegnoRun &) = delete;

    // Writes the run's mark. A mark the database could not read or write raises its error (the
    // run stops in the database's words, rather than go on where its recovery would not see
    // it); every place held by a live run of the same user lets the run go unmarked.
    void prendi(const QString &utente);
    // Removes it (also on destruction).
    void rilascia() noexcept;

    // The other runs of `utente` and this program that may still be going (this one's own mark
    // left out).
    std::vector<RunSegnata> altreRun(const QString &utente) const;

private:
    QString m_chiave;
    int16_t m_posto = -1;
    int32_t m_numero = 0;
};

// The runs of `utente` that may still be going: of this program identity, or with ogniProgramma
// of every one (the same program from another menu entry). The marks of runs that are over, and
// rows that no run of this program writes, are removed.
std::vector<RunSegnata> RunVive(const QString &utente, bool ogniProgramma);
// Removes the marks of runs the user confirmed are over.
void TogliSegni(const std::vector<RunSegnata> &runs);
// Where and when the run started, as a message says it: "sulla postazione PC2 (avviata il
// 13/12/2026 alle 10:02)".
QString DoveEQuando(const RunSegnata &run);
