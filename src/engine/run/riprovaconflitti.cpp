/*
 * Retries work and lock requests that fail on a record conflict, keeping one per-thread count of
 * conflicts in a row that is shared by nested retries. Each conflict raises the count. A success
 * resets it unless it has already reached kTentativiConflitto, so once spent it stays spent until
 * ContoConflittiDaCapo.
 */
#include "riprovaconflitti.h"

#include "apperror.h"
#include "blocchi.h"
#include "connessionedb.h"
#include "contesto.h"
#include "errori.h"
#include "transazioni.h"
#include "utilgenerali.h"

#include <chrono>
#include <thread>

bool EConflitto(int32_t numero)
{
    return numero == ErrDb::Bloccato || numero == ErrDb::ModificatoDaAltri;
}

void PausaDopoConflitto(int tentativo)
{
    // The pause grows linearly: attempt 3 waits 300 ms and attempt 9 waits 900 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * tentativo));
}

namespace {
// thread_local, so each thread keeps a count of its own.
thread_local int tConflittiDiFila = 0;
}

int ContaConflitto()
{
    return ++tConflittiDiFila;
}

bool TentativiEsauriti()
{
    return tConflittiDiFila >= kTentativiConflitto;
}

void ConflittiSuperati()
{
    if (!TentativiEsauriti())
        tConflittiDiFila = 0;
}

void ContoConflittiDaCapo()
{
    tConflittiDiFila = 0;
}

void TentativiSpesi()
{
    tConflittiDiFila = kTentativiConflitto;
}

void RiprovaSuConflitto(const std::function<void()> &lavoro, const std::function<void()> &ripristina)
{
    // The level before the first attempt, so the rollback returns exactly to the caller's level
    // and never goes below it.
    const int livello = ggDbAzienda->LivelloTransazioni(gsNomeConn);
    for (int tentativo = 1;; ++tentativo) {
        try {
            lavoro();
            ConflittiSuperati();
            return;
        } catch (const AppError &e) {
            if (!EConflitto(UtilGenerali::NumeroErrore(e)))
                throw;
            // The loop stops at whichever limit comes first. If an enclosing retry has already
            // counted 8 conflicts, the second conflict here reaches 10 and is rethrown.
            if (ContaConflitto() >= kTentativiConflitto || tentativo >= kTentativiConflitto) {
                TentativiSpesi();
                throw;
            }
            // A savepoint given back frees no one who waits for it: the whole of it goes.
            while (ggDbAzienda->LivelloTransazioni(gsNomeConn) > livello)
                AnnullaTransazione();
            ripristina();
            PausaDopoConflitto(tentativo);
        }
    }
}

int16_t BloccoRiprovando(QString &chiave, const std::function<int16_t()> &richiesta)
{
    for (int tentativo = 1;; ++tentativo) {
        const int16_t esito = richiesta();
        // A success, or an error that is not a conflict, ends the loop and returns the result as
        // it is.
        if (esito != EsitoBlocco::Errore || !EConflitto(UltimoErroreBlocco().numero)) {
            ConflittiSuperati();
            return esito;
        }
        if (ContaConflitto() >= kTentativiConflitto || tentativo >= kTentativiConflitto) {
            TentativiSpesi();
            return esito;
        }
        // The key's set is closed before the next request opens it again.
        ggRecLock().Chiudi(chiave);
        PausaDopoConflitto(tentativo);
    }
}
