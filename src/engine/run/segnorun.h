#pragma once
// The mark of a run, or of a recovery, in progress, kept in the database so that every
// workstation sees it: one LockGest row of type "R" per user (its Stato "0" for a run, "P" for a
// recovery), with the process (and its server session) in Varie and its start in Ora, and beside
// it (NumReg negated) the row that names its workstation. One user works one run or one recovery
// at a time, from whichever menu entry: the request a run saves, the orders and documents it
// holds and what the recovery closes are the user's, not the menu entry's.
#include "variant.h"

#include <QString>
#include <optional>
#include <vector>

// A run or recovery of the user that may still be going, as its mark tells it.
struct RunSegnata {
    QString utente;     // as the mark names the user
    int16_t posto = 0;
    int32_t numero = 0;
    QString varie;      // the mark's process identity
    QString postazione; // the workstation's host name; empty when the mark does not say
    Variant avvio;      // when it started
    bool ripristino = false; // a recovery, not a run
    bool incerta = false;    // another workstation's, whose end cannot be told from here
    bool soloPostazione = false; // the row naming the workstation alone, its mark gone
};

// The run or recovery that holds the place of a mark not written; none when it was written.
using OccupanteSegno = std::optional<RunSegnata>;

// This workstation's name as the marks and the saved request keep it: cut to the width of
// LockGest.Varie, the narrower of the two columns, so that both name it alike.
inline constexpr qsizetype kLarghezzaPostazione = 50;
QString NomePostazione();

class SegnoRun {
public:
    SegnoRun() = default;
    ~SegnoRun();
    SegnoRun(const SegnoRun &) = delete;
    SegnoRun &operator=(const SegnoRun &) = delete;

    // Writes the mark of a run, or of a recovery. When a run or recovery of the same user that
    // may still be going holds it, nothing is written and that one is returned as the occupant. A mark the
    // database could not read or write raises its error (the run stops in the database's words,
    // rather than go on where its recovery would not see it).
    [[nodiscard]] OccupanteSegno prendi(const QString &utente, bool ripristino = false);
    // Removes it (also on destruction).
    void rilascia() noexcept;

private:
    QString m_chiave;
    int16_t m_posto = -1;
    int32_t m_numero = 0;
};

// The runs and recoveries of `utente` that may still be going, as their marks tell, this
// process's own left out. Only reads; with `togliFinite` the marks of those that are over, and
// rows that no run of this program writes, are removed.
std::vector<RunSegnata> RunVive(const QString &utente, bool togliFinite);
// The mark a run of `utente` left when its process died, still there (no later run or recovery
// of the user has taken its place): the workstation and start of the run that waits for the
// recovery. nullopt when there is none. Only reads.
std::optional<RunSegnata> SegnoDiRunFinita(const QString &utente);
// Removes the marks of runs the user confirmed are over.
void TogliSegni(const std::vector<RunSegnata> &runs);
// Where and when it started, as a message says it: "sulla postazione PC2 (avviata il
// 13/12/2026 alle 10:02)" ("avviato" for a recovery).
QString DoveEQuando(const RunSegnata &run);
// When a run started, as a message says it: " il 13/12/2026 alle 10:02" (the day alone when its
// time was not kept); empty when not known.
QString IlGiornoAlle(const Variant &avvio);
// What it is, as a message names it: "un'evasione ordini dell'utente mario" or "un ripristino
// dell'evasione ordini dell'utente mario".
QString NomeRunSegnata(const RunSegnata &run);
// The message that refuses to start a run beside it.
QString TestoRunInCorso(const RunSegnata &run);
