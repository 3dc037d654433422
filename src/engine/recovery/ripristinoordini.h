#pragma once
// The orders the interrupted run held, each brought to the end the run would have given it.
#include "ripristinocomune.h"

namespace ripristino {

// Whether the run had taken the order's lines (some marked as being fulfilled).
bool inCorso(const Chiave &o);

// The run's document that holds lines of the order; 0 when none does.
int32_t documentoDellOrdine(const scEvaOrdVen &eva, const Chiave &ordine);

// One order of the interrupted run brought to its end.
Ripreso recuperaOrdine(scEvaOrdVen &eva, const Chiave &o, bool &esci);

} // namespace ripristino
