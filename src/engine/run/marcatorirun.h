#pragma once
// The run's markers (FlagStato) on an order's lines (OrdVenDett) and levels (OrdVenLiv): how far
// a run got with each row. The run sets them, and its recovery and the picking read them to
// tell which orders a run holds; all of them ask here.
#include <QString>
#include <cstdint>

namespace MarcatoreRun {

// The values of FlagStato: not taken by a run, or finished; taken by the run's selection and
// nothing of it converted yet; an order line whose document line is written while its levels are
// still to transfer; a level whose document level row is written.
QString Libero();
QString Segnato();
QString RigaScritta();
QString LivelloTrasferito();

// The terms of a row of `tabella` (OrdVenDett or OrdVenLiv) that a run has taken and not
// finished: its FlagStato set and not "0" (joined by the caller with " AND").
QString Preso(const QString &tabella);

// Whether a run holds the order: a line or a level of it taken and not finished.
bool OrdinePreso(int16_t anno, int32_t numRif);
// Whether a run had begun converting the order: a line with its document line written, or a
// level transferred.
bool OrdineAMeta(int16_t anno, int32_t numRif);
// The order's lines (and with `livelli` its levels) given back: those still only marked for the
// run (`soloSegnati`), or every one the run holds.
void LiberaOrdine(int16_t anno, int32_t numRif, bool soloSegnati, bool livelli);

} // namespace MarcatoreRun
