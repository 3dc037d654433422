#pragma once
// The run's identity as the database keeps it: the program id of its saved request, the menu
// entry its documents are registered under, and the documents it registered to close.
#include <QString>

class scEvaOrdVen;

// A menu entry in the form the registrations write it, its name and parameter joined: "EVAORD X",
// as the menu names it, is "EVAORDX".
QString VoceRegistrata(const QString &voce);
// The menu entry the program was started from, as the menu names it ("EVAORD X").
QString VoceDiAvvio();

// The documents the run of `utente` registered for its menu entry and year and did not close:
// " from DocDaElab Where ...", for a selection of its own.
QString DaDocDaElab(const scEvaOrdVen &eva, const QString &utente);
