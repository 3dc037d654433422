#pragma once
// The order lines a run fulfils: articles ("A") and stock articles ("M"); the others are
// descriptions, notes and the like. A line fulfilled has StatoRiga "E". The run, the picking
// and the undo of a document read them here.
#include <QString>

namespace RigheArticolo {

// Whether a line of this TipoRiga is one the run fulfils.
bool Articolo(const QString &tipoRiga);
// The same as SQL terms on `tabella`'s TipoRiga (empty: the field unqualified), in parentheses.
QString SqlArticolo(const QString &tabella);
// Whether a line of this StatoRiga is fulfilled.
bool Evasa(const QString &statoRiga);
// The terms of a line not fulfilled yet, on `tabella`'s StatoRiga (empty: unqualified).
QString SqlAperta(const QString &tabella);

} // namespace RigheArticolo
