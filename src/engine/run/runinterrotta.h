#pragma once
// What a run of the user that did not end left for the recovery: documents registered in
// DocDaElab, locks of this program ("3") on orders, document headers and stock movements. One
// user works one run at a time (segnorun.h), so whatever a run of the user left is that run's,
// whatever its year, kind of document or menu entry: a later run of the user would take its
// orders, join its documents or replace the request the recovery reads, and is refused until the
// recovery has been run.
//
// The order locks of a picking session are the session's (bloccoselezione.h): only those handed
// to a run that then died are the run's.
#include <QString>
#include <cstdint>
#include <optional>

struct RunInterrotta {
    QString utente;                   // as the rows it left name the user
    bool documentiRegistrati = false; // rows left in DocDaElab
    // What the run was, as the request it saved says it (or its documents, without it):
    // "in DDT dell'anno 2024, lanciata dalla voce di menu EVAORD sulla postazione PC1 il
    // 31/12/2024 alle 10:02"; empty when nothing says.
    QString descrizione;
};

// What the interrupted run of `utente` left; nullopt when nothing is left to recover. Only reads.
std::optional<RunInterrotta> RunInterrottaDellUtente(const QString &utente);

// What the remains of an interrupted run of the user say of it when its saved request is lost (a
// run of an older version could lose it to a later run): the menu entry and year its documents
// are registered under, else the year of its document headers' locks, and the lock type of its
// first document's header. nullopt when neither is there. Only reads.
struct RestiRun {
    QString programma; // empty when no document is registered
    int16_t anno = 0;
    int32_t documento = 0; // the first document's NumReg
    QString tipoLock;      // its header lock's type; empty when it has none
};
std::optional<RestiRun> RestiDellaRun(const QString &utente);

// The message that refuses a new run while it waits for the recovery: the user named as the
// run's rows name it, else as given.
QString TestoRunInterrotta(const QString &utente, const RunInterrotta &run);

// Why a run of the user may not start now, as the message says it: a run or a recovery of the
// user that may still be going, or an interrupted run waiting for the recovery; nullopt when it
// may start. Only reads.
std::optional<QString> RifiutoAltreElaborazioni(const QString &utente);

// The menu entry under which the user's runs registered documents of year `anno` in DocDaElab
// (of any year when 0), as the registrations write it; the first by year and entry, empty when
// there is none.
QString VoceDeiDocumentiRegistrati(const QString &utente, int16_t anno = 0);
