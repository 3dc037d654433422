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
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * tentativo));
}

void RiprovaSuConflitto(const std::function<void()> &lavoro, const std::function<void()> &ripristina)
{
    const int livello = ggDbAzienda->LivelloTransazioni(gsNomeConn);
    for (int tentativo = 1;; ++tentativo) {
        try {
            lavoro();
            return;
        } catch (const AppError &e) {
            if (!EConflitto(UtilGenerali::NumeroErrore(e)) || tentativo >= kTentativiConflitto)
                throw;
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
        if (esito != EsitoBlocco::Errore || !EConflitto(UltimoErroreBlocco().numero) || tentativo >= kTentativiConflitto)
            return esito;
        ggRecLock().Chiudi(chiave);
        PausaDopoConflitto(tentativo);
    }
}
