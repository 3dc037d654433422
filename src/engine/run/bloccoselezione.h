#pragma once
// The order locks of a user's picking session (LockGest type "V", its orders' locks naming it as
// their parent): the session's while it is open, and while it was still picking when its program
// died (reopening the picking frees them); those it handed to a run that then died are the run's.
#include "variant.h"

#include <QString>
#include <cstdint>

// A picking session row of the user: whether it is there, its stage and whether its program may
// still run.
struct SessionePrelievo {
    bool trovata = false;
    bool inEvasione = false; // handed to a run
    bool viva = false;
};
SessionePrelievo SessioneDiPrelievo(const QString &utente, const Variant &numero);

// Where a lock of the user's own on order `anno`/`numRif` is held, as the message that meets it
// says after the user's name: " nella selezione ordini da evadere aperta in un'altra sessione",
// " in una selezione ordini da evadere interrotta (riaprirla per liberare l'ordine)" or " in
// un'altra sessione di lavoro".
QString SessioneDelBloccoOrdine(const QString &utente, int16_t anno, int32_t numRif);

// Whether the order lock of `utente` on order `anno`/`numRif` is a picking session's own, not a
// run's: its session is open, or its program died while the user was picking (the user's next
// picking takes it back). Once the session hands its orders to a run, the locks are the run's.
bool OrdineDellaSelezione(const QString &utente, int16_t anno, int32_t numRif);
