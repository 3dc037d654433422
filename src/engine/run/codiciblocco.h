#pragma once
// The codes of this program's rows in LockGest: the Gestione every lock of the run, its
// recovery and the picking window carries, and the Tipo of each kind of row.
#include <QString>

namespace CodiceBlocco {

// Gestione of every row this program writes.
inline QString Gestione() { return QStringLiteral("3"); }

// Tipo of each kind of row.
inline QString Ordine() { return QStringLiteral("O"); }
inline QString Ddt() { return QStringLiteral("D"); }
inline QString Fattura() { return QStringLiteral("F"); }
inline QString Movimento() { return QStringLiteral("M"); }
inline QString SessionePrelievo() { return QStringLiteral("V"); }
inline QString Run() { return QStringLiteral("R"); }

// Stato of a picking session's row: picking, or handing a group over to the run.
inline QString SessioneInPrelievo() { return QStringLiteral("0"); }
inline QString SessioneInEvasione() { return QStringLiteral("1"); }

} // namespace CodiceBlocco
