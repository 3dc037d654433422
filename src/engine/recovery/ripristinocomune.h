#pragma once
// What the units of the recovery share: the keys of orders, documents and movements, the
// journal, the reads of a query's keys and values, the documents the run registered, and the
// engine set on one order of the run.
#include "scevaordven.h"
#include "variant.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ripristino {

struct Chiave {
    int16_t anno = 0;
    int32_t numero = 0;
};

bool operator==(const Chiave &a, const Chiave &b);

// A line of the caller's journal (nothing without one).
void giornale(const QString &tipo, const QString &testo);

// The phase the error list names for what the recovery itself refuses.
QString FaseRipristino();

// The rows of a query, each as its first `colonne` values.
std::vector<std::vector<Variant>> valori(const QString &sql, int colonne);
std::vector<Chiave> chiavi(const QString &sql);

// The user's rows of this program in LockGest of lock type `tipo`: " from LockGest Where ...".
QString bloccoDellUtente(const QString &tipo);

// Every document the user's runs registered and did not close, whatever the menu entry or year.
QString documentiDellUtente();
// The documents the interrupted run registered and did not close.
QString documentiDellaRun(const scEvaOrdVen &eva);

// What became of an order of the interrupted run.
enum class Ripreso {
    Finito,    // brought to its end, or only released
    Rifiutato, // its data cannot be converted: refused and released, with what it had written
    Sospeso,   // left as it stands (locked, marked) for another recovery
};

QString ordineNonCompletato(const Chiave &o);

// The engine's record sets on the order (and on the run's document `doc`, or the movement
// `mov`, when not 0) and the order's settings and lock; false, with an error line, when not.
bool rileggi(scEvaOrdVen &eva, const Chiave &o, int32_t doc, const Chiave &mov, bool &esci);

// Whether the interrupted run left a line of the order written without its levels, or levels
// written: a part of a line that only its conversion can complete.
bool righeAMeta(const Chiave &o);

// The check of an order to resume (the engine stands on it): an order whose data cannot be
// converted is refused (what it had written stays, the rest of it is released) when nothing of
// it is half-written, else left for a recovery after its data is corrected. nullopt when it may
// be resumed.
std::optional<Ripreso> controllaDaRiprendere(scEvaOrdVen &eva, const Chiave &o, bool aMeta);

} // namespace ripristino
