#pragma once
// What a run of the user that did not end left for the recovery: documents registered in
// DocDaElab, locks of this program ("3") on orders, document headers and stock movements. One
// user works one run at a time (segnorun.h), so whatever a run of the user left is that run's,
// whatever its year, kind of document or menu entry: a later run of the user would take its
// orders, join its documents or replace the request the recovery reads, and is refused until the
// recovery has been run.
//
// The order locks of a picking session are the session's while it is open, and while it was
// still picking when its program died (reopening the picking frees them): only those handed to
// a run that then died are the run's.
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

// The message that refuses a new run while it waits for the recovery: the user named as the
// run's rows name it, else as given.
QString TestoRunInterrotta(const QString &utente, const RunInterrotta &run);

// Why a run of the user may not start now, as the message says it: a run or a recovery of the
// user that may still be going, or an interrupted run waiting for the recovery; nullopt when it
// may start. Only reads.
std::optional<QString> RifiutoAltreElaborazioni(const QString &utente);

// Where a lock of the user's own on order `anno`/`numRif` is held, as the message that meets it
// says after the user's name: " nella selezione ordini da evadere aperta in un'altra sessione",
// " in una selezione ordini da evadere interrotta (riaprirla per liberare l'ordine)" or " in
// un'altra sessione di lavoro".
QString SessioneDelBloccoOrdine(const QString &utente, int16_t anno, int32_t numRif);

// Whether the order lock of `utente` on order `anno`/`numRif` is held by a picking session of the
// user that is open: the session's, not a run's.
bool OrdineDiSelezioneAperta(const QString &utente, int16_t anno, int32_t numRif);

// The menu entry under which the user's runs registered documents of year `anno` in DocDaElab
// (of any year when 0), as the registrations write it; the first by year and entry, empty when
// there is none.
QString VoceDeiDocumentiRegistrati(const QString &utente, int16_t anno = 0);

// The entries of the saved request (AppoggioTemp, program "scEvaOrdVen") that name the run
// itself beside its criteria: its menu entry, workstation and start.
namespace RichiestaSalvata {
inline constexpr const char *kProgramma = "ProgrammaRun";
inline constexpr const char *kPostazione = "PostazioneRun";
inline constexpr const char *kAvvio = "AvvioRun";
} // namespace RichiestaSalvata
