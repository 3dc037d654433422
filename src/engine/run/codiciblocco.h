#pragma once
// The codes of this program's rows in LockGest: the Gestione every lock of the run, its
// recovery and the picking window carries, and the Tipo of each kind of row.
#include <QByteArray>
#include <QString>
#include <cstdint>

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

// The NumReg of a user's own row (the mark of a run, a picking session): the same for every row
// of one user whatever the case of the name, so that two started together meet on the table's
// unique key.
inline int32_t NumeroUtente(const QString &utente)
{
    const QByteArray nome = utente.toCaseFolded().toUtf8();
    uint32_t h = 2166136261u;
    for (const char c : nome) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h & 0x3FFFFFFFu) + 1;
}

} // namespace CodiceBlocco
