/*
 * Runs database work in shared transactions and retries it when data is locked or changed by
 * another user. EseguiRigaInTransazione serves the posting of one row: after a series of automatic
 * retries it asks the user whether to go on, and it reports a failed row either as a conflict or
 * as another error. EseguiInTransazione retries a fixed number of times and then rethrows.
 */
#include "rigaposting.h"

#include "contestoposting.h"
#include "dialoghi.h"
#include "errori.h"
#include "transazionecomune.h"
#include "utilgenerali.h"

namespace {

constexpr int32_t kTentativiAutomatici = 10;
const QString kACapo = QStringLiteral("\r\n");

void mostraTentativo(const QString &testo, int32_t numero, int32_t tentativo)
{
    const QString motivo = numero == ErrDb::Bloccato ? QStringLiteral("Dati bloccati tentativo n. ")
                                                     : QStringLiteral("Dati modificati tentativo n. ");
    mgAvanzamento().Messaggio(testo + kACapo + motivo + QString::number(tentativo));
}

bool riprovare(int32_t numero)
{
    const QString domanda =
        (numero == ErrDb::Bloccato ? QStringLiteral("Dati in uso da altri: RIPROVARE")
                                   : QStringLiteral("Dati modificati da altri: RIPROVARE")) +
        kACapo + QStringLiteral("(In caso contrario i dati delle sintesi movimenti potrebbero non essere giusti)");
    return dialoghi().MsgBox(domanda, PulsantiMsg::SiNo, IconaMsg::Domanda, QString()) == RispostaMsg::Si;
}

} // namespace

std::optional<RigaNonEseguita> EseguiRigaInTransazione(bool disaggiorna, const QString &testoAvanzamento,
                                                       const std::function<void()> &passi)
{
    // The count of the row's conflicts, both kinds together.
    int32_t contatore = disaggiorna ? 0 : 1;
    // Posting starts the count at 1 and unposting at 0, so before the user is asked, posting
    // retries 9 times and unposting 10; after each yes the count restarts at 1, which gives 9 more
    // retries.
    for (;;) {
        try {
            TransazioneComune transazione(true);
            passi();
            transazione.conferma();
            return std::nullopt;
        } catch (const AppError &e) {
            const int32_t numero = UtilGenerali::NumeroErrore(e);
            if (numero != ErrDb::Bloccato && numero != ErrDb::ModificatoDaAltri)
                return RigaNonEseguita{e, false};
            if (contatore < kTentativiAutomatici) {
                // Posting shows a changed row's attempt before counting it; the rest count first.
                if (!disaggiorna && numero == ErrDb::ModificatoDaAltri) {
                    // In posting, a first changed-row conflict shows attempt 1 and then counts 2,
                    // while a lock conflict counts 2 and then shows 2.
                    mostraTentativo(testoAvanzamento, numero, contatore);
                    ++contatore;
                } else {
                    ++contatore;
                    mostraTentativo(testoAvanzamento, numero, contatore);
                }
                continue;
            }
            if (!riprovare(numero))
                return RigaNonEseguita{e, true};
            contatore = 1;
            mostraTentativo(testoAvanzamento, numero, contatore);
        }
    }
}

void EseguiInTransazione(const std::function<void()> &lavoro)
{
    for (int32_t tentativo = 1;; ++tentativo) {
        try {
            TransazioneComune transazione(true);
            lavoro();
            transazione.conferma();
            return;
        } catch (const AppError &e) {
            const int32_t numero = UtilGenerali::NumeroErrore(e);
            // Any error other than a conflict, or the conflict of the tenth attempt, is thrown on
            // to the caller.
            if ((numero != ErrDb::Bloccato && numero != ErrDb::ModificatoDaAltri) || tentativo == kTentativiAutomatici)
                throw;
        }
    }
}
