#pragma once
// The identity of this program's process (and of its server session) as a lock row keeps it in
// Varie, so that another program can tell a row left by a program that died (a crash, a power
// cut) from one whose program still runs.
#include <QString>

// Machine, process and its start, then the server session if any, joined by ";".
QString IdentitaSessione();

// What became of the program whose identity `varie` is, for a row only this program writes: a
// row that names no process (empty, malformed) is no program's.
enum class StatoSessione {
    Viva,      // its program runs (or its server session is open)
    Terminata, // its program is over, or the row names no process
    Incerta,   // another machine's program, and no server session to ask: it may still run
};
StatoSessione GiudicaSessione(const QString &varie);

// Whether the program that wrote `varie` may still run: alive or undecided, or a row that names
// no process (which another program of the suite may have written).
bool SessioneViva(const QString &varie);
