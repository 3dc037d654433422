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

// What the run left of its document headers besides the ones it will close: a registered
// document that got no line of an order would close as a document without details, and a
// header locked but never registered (the run stopped while creating it) is never closed. The
// empty ones are removed whole; one with lines of the run's kind and year is registered to be
// closed with its totals. A header with lines of another kind or year is left, locked, for a
// recovery of its own run: false then.
bool liberaTestateIncomplete(scEvaOrdVen &eva);

} // namespace ripristino
