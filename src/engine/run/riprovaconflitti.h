#pragma once
// Work that meets another user's transaction on a record (3260: a record held past the wait for
// locks, or a deadlock the server broke by undoing this side; 3197: a record changed since it
// was read) is given up and done again, after a pause that grows with the attempts.
#include <QString>
#include <cstdint>
#include <functional>

// As many attempts as the stock posting gives a row.
inline constexpr int kTentativiConflitto = 10;

// Whether an error number (as UtilGenerali::NumeroErrore gives it) is such a conflict.
bool EConflitto(int32_t numero);

// The pause after the failed attempt `tentativo` (0.1 s, 0.2 s, ...): the other transaction gets
// what this one gave up before it is asked again; at once, this one would take it back first and
// meet the other one as before.
void PausaDopoConflitto(int tentativo);

// The conflicts met in a row by the process's retries, those of a retry nested in another one
// included: a stage retried whole around a record retried inside it shares the record's attempts
// instead of multiplying them (on a SQLite file each attempt waits for locks first). Retried work
// that goes through starts the count again, until the attempts are spent: the run stops there, and
// what it still writes on its way out is tried once, the rest being the recovery's. A run starts
// with a count of its own.
int ContaConflitto();
void ConflittiSuperati();
bool TentativiEsauriti();
void ContoConflittiDaCapo();
// The attempts spent: a loop whose own attempts ran out, or a held record that stopped the run
// by a way of its own (the stock posting asks its own attempts).
void TentativiSpesi();

// `lavoro` done until it goes through: after a conflict every transaction level it opened is
// rolled back, `ripristina` puts the caller's state back as it was, and after the pause it is
// done again, up to kTentativiConflitto times (fewer when the conflicts in a row reach that
// many); any other error, or the last conflict, reaches the caller as it came.
void RiprovaSuConflitto(const std::function<void()> &lavoro, const std::function<void()> &ripristina);

// A lock asked for by `richiesta` (BloccaRecord's result) again while it fails on such a
// conflict (its row held by another program's transaction), up to kTentativiConflitto times
// (fewer when the conflicts in a row reach that many); the key's set is closed between attempts. The last result.
int16_t BloccoRiprovando(QString &chiave, const std::function<int16_t()> &richiesta);
