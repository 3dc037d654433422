#pragma once
// The document headers the interrupted run left besides those it will close.
#include "ripristinocomune.h"

#include <QString>

namespace ripristino {

QString chiaveDocumento(const Chiave &doc);

// The tables and the header lock of one kind of document.
struct Tipologia {
    QString testa, dett, liv, spese, tipoLock;
};

// The kind of document of a header lock's type.
Tipologia tipologia(const QString &tipoLock);

// The headers the run locked and never registered (left by an older version, or registrations
// lost), before any order is completed: one made for an order the recovery completes (its fields
// the order's, its lock naming the order, no line in it) is registered, and the order goes into
// it; one with lines of the run's kind and year is registered to be closed with its totals; an
// empty one is removed whole, its number left unused only when another document was numbered
// after it before the recovery numbered any. A header with lines of another kind or year is left,
// locked, for a recovery of its own run: false then. `ordini` are those the recovery completes.
bool liberaTestateNonRegistrate(scEvaOrdVen &eva, const std::vector<Chiave> &ordini);

// A registered document of the run that got no line of an order once the orders are completed
// would close as a document without details: removed whole.
void liberaTestateIncomplete(scEvaOrdVen &eva);

} // namespace ripristino
