#pragma once
// The run's request kept in AppoggioTemp while the run lasts: one row per criterion and per
// exchange rate, under the user and the program id "scEvaOrdVen". Rows left behind mark a run
// that did not end normally, and are enough to rebuild the request.
//
// CreaAppoggioTemp, CancellaAppoggioTemp and ImportaAppoggioTemp have the signatures of the
// engine's services (ServiziEvasione), which forward to them.
#include "variant.h"

#include <QString>
#include <cstdint>

class scEvaOrdVen;

// Value kinds of a saved row: the column it goes to.
namespace TipoAppoggio {
inline constexpr int16_t Testo = 1;  // Valorestringa
inline constexpr int16_t Numero = 2; // Valorenumero
inline constexpr int16_t Data = 3;   // Valoredata (an empty date stored as Null)
} // namespace TipoAppoggio

// Stores one value, asking again while another program holds the table; 0 when the row was
// inserted, 1 when it was refused (nothing shown). A record still held after every attempt, or the
// database lost, reaches the caller.
Variant InserAppoggioTemp(scEvaOrdVen &eva, const QString &psUtente, const QString &psProgramma,
                          const QString &psIdCampo, const Variant &pvValore, int16_t piTipo);
// The stored value, or the kind's default ("" for text, 0 for a number, the empty date
// 01/01/100 for a date, "~" for another kind) when it is not stored. Errors reach the caller.
Variant LeggiAppoggioTemp(scEvaOrdVen &eva, const QString &psUtente, const QString &psPrg, const QString &psIdCampo,
                          int16_t piTipo);
// Deletes the user's rows of the program, asking again while another program holds them; 0 when
// done, 1 after a failure (in the run's error list, for the caller to show).
Variant CancellaAppoggioTemp(scEvaOrdVen &eva, const QString &psUtente, const QString &psProgramma);
// Saves the engine's request (26 criteria, then the rates of ogCambi) under the current user;
// 0 when every row was stored, else 1 after a message.
int16_t CreaAppoggioTemp(scEvaOrdVen &eva);
// Reads the request saved under the user back into the engine; rates join ogCambi. The run's
// menu entry is the one saved, else (a request of the version before this one) the one its
// documents of the request's year are registered under. 0; errors reach the caller.
int16_t ImportaAppoggioTemp(scEvaOrdVen &eva, const QString &psTerminaleMenu);
