#pragma once
// The identity of this program's process (and of its server session) as a lock row keeps it in
// Varie, so that another program can tell a row left by a program that died (a crash, a power
// cut) from one whose program still runs.
#include <QString>

// Machine, process and its start, then the server session if any, joined by ";". Empty when the
// process cannot tell its own start: such a row names no process.
QString IdentitaSessione();

// Whether the program that wrote `varie` may still run; only a program known to be over is not
// (a row that names no process, or another machine's without a server to ask, may be alive).
bool SessioneViva(const QString &varie);
