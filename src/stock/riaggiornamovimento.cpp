/*
 * Posts a stock movement again from its work rows. RiaggiornaMovimento keeps the hourglass on and,
 * when there is no form of its own, points the progress display at the active form. It runs the
 * phases in fasi, whose failures and exceptions all accumulate in one EsitoPosting, and closes the
 * header and row aliases at the end. fasi first removes the old rows, either by unposting them or
 * by deleting them. It then posts the level and detail work rows, copies serial numbers and lot
 * tracing from their work tables and recalculates issue values, rewriting the stage of the
 * caller's lock before the removal and before the posting.
 */
#include "riaggiornamovimento.h"

#include "aggiornamovimento.h"
#include "blocchi.h"
#include "connessionedb.h"
#include "contesto.h"
#include "errori.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "rigaposting.h"
#include "righeapp.h"
#include "servizimagazzino.h"
#include "transazioni.h"
#include "utilgenerali.h"
#include "vistaposting.h"

#include <functional>

namespace {

// The hourglass for the length of the call.
class ClessidraAccesa {
public:
    ClessidraAccesa() { vistePosting().clessidra(true); }
    // A destructor is noexcept, so an exception leaving it would end the program; any failure to
    // turn the hourglass off is dropped instead.
    ~ClessidraAccesa()
    {
        try {
            vistePosting().clessidra(false);
        } catch (...) {
        }
    }
    ClessidraAccesa(const ClessidraAccesa &) = delete;
    ClessidraAccesa &operator=(const ClessidraAccesa &) = delete;
};

EsitoPosting fallito(int32_t numero, const QString &descrizione)
{
    EsitoPosting e;
    e.numero = numero;
    e.descrizione = descrizione;
    return e;
}

// The stage of the caller's lock rewritten; a failure when it was not (the lock service has
// shown why).
EsitoPosting ristadia(const QString &stato, int16_t anno, int32_t numReg, QString &chiave)
{
    int16_t esito = EsitoBlocco::Errore;
    try {
        // BloccaRecord runs in a transaction that is retried on lock conflicts; an error it still
        // throws becomes this stage's failure.
        EseguiInTransazione([&] {
            QString utente, gestione = QStringLiteral("M"), varie, statoLock;
            esito = BloccaRecord(stato, QStringLiteral("M"), anno, numReg, false, true, chiave,
                                 QStringLiteral("Il movimento"), utente, gestione, varie, false, QString(), 0, 0, 0,
                                 statoLock)
                        .toInteger();
        });
    } catch (const AppError &e) {
        return fallito(UtilGenerali::NumeroErrore(e), e.description());
    }
    if (esito == EsitoBlocco::Preso)
        return {};
    // When the lock was not taken, the lock service's last error explains why; when none is
    // recorded, a generic locked error is returned.
    const ErroreBlocco &e = UltimoErroreBlocco();
    if (e.numero != 0)
        return fallito(e.numero, e.descrizione);
    return fallito(ErrDb::Bloccato, QStringLiteral("Impossibile aggiornare lo stato del blocco del movimento"));
}

QString movimento(const QString &tabella, int16_t anno, int32_t numReg)
{
    // The table names come from literals in elimina; anno and numReg go through the SQL literal
    // helpers.
    return QStringLiteral("Delete from ") + tabella + QStringLiteral(" Where anno = ") +
           sqlEva::I(anno) + QStringLiteral(" And numreg = ") +
           sqlEva::L(numReg);
}

// The deletions of the old rows, together or not at all.
void elimina(const QStringList &tabelle, int16_t anno, int32_t numReg)
{
    // All the deletions share one transaction, which is retried as a whole on lock conflicts, so
    // the tables are emptied together.
    EseguiInTransazione([&] {
        for (const QString &t : tabelle)
            ggDbAzienda->Esegui(gsNomeConn, movimento(t, anno, numReg));
    });
}

// The phases in their order, their results gathered in `esito`; a failure that must stop the
// re-posting returns.
void fasi(EsitoPosting &esito, GestRecordset &rec, QString &aliasTes, QString &aliasLiv, QString &aliasDett,
          int16_t anno, int32_t numReg, bool conForm, bool disaggiorna, QString &chiaveLock, bool senzaVecchie)
{
    // One error mode, starting at 0, is passed to every posting call below, so a value one call
    // writes into it reaches the calls after it.
    int16_t errore = 0;

    // The old rows.
    if (!senzaVecchie) {
        // With senzaVecchie there are no old rows and posting starts at once. Unposting sets stage
        // 2 and unposts the level rows, then the detail rows, each only when everything before it
        // succeeded; only the serial and tracing rows are then deleted here. Otherwise stage B
        // deletes the rows of all four tables with no unposting.
        if (disaggiorna) {
            esito.aggiungi(ristadia(QStringLiteral("2"), anno, numReg, chiaveLock));
            if (!esito.riuscito())
                return;
            esito.aggiungi(DisaggiornaMovimento(anno, numReg, rec, aliasLiv, QStringLiteral("L"), conForm, aliasTes,
                                                true, QStringLiteral("2"), errore));
            if (esito.riuscito())
                esito.aggiungi(DisaggiornaMovimento(anno, numReg, rec, aliasDett, QStringLiteral("D"), conForm,
                                                    aliasTes, true, QStringLiteral("2"), errore));
            if (!esito.riuscito())
                return;
            elimina({QStringLiteral("MovMagMatr"), QStringLiteral("MovMagRintraccia")}, anno, numReg);
        } else {
            esito.aggiungi(ristadia(QStringLiteral("B"), anno, numReg, chiaveLock));
            if (!esito.riuscito())
                return;
            elimina({QStringLiteral("MovMagDett"), QStringLiteral("MovMagLiv"), QStringLiteral("MovMagMatr"),
                     QStringLiteral("MovMagRintraccia")},
                    anno, numReg);
        }
    }

    // The work rows posted, level rows first.
    esito.aggiungi(ristadia(QStringLiteral("3"), anno, numReg, chiaveLock));
    if (!esito.riuscito())
        return;
    QString aliasRiga;
    // Level rows are posted before detail rows, and a failure on the level rows skips the detail
    // ones.
    esito.aggiungi(AggiornaMovimento(anno, numReg, rec, QStringLiteral("L"), conForm, aliasTes, aliasRiga, true,
                                     QStringLiteral("0"), errore, true));
    if (!esito.riuscito())
        return;
    aliasRiga.clear();
    esito.aggiungi(AggiornaMovimento(anno, numReg, rec, QStringLiteral("D"), conForm, aliasTes, aliasRiga, true,
                                     QStringLiteral("0"), errore, true));

    // Serial numbers and lot tracing: the work rows are cleared once copied.
    const bool matricole =
        CopiaRigheApp(anno, numReg, QStringLiteral("MovMagMatrApp"), QStringLiteral("MovMagMatr")) == 0;
    const bool rintraccia =
        CopiaRigheApp(anno, numReg, QStringLiteral("MovMagRintracciaApp"), QStringLiteral("MovMagRintraccia")) == 0;
    // Only the work tables whose copy returned 0, which is also the case when they had no rows,
    // are cleared; a failed copy keeps its work rows and adds a failure numbered 3146.
    EseguiInTransazione([&] {
        CancellaRigheApp(anno, numReg, std::nullopt, std::nullopt, std::nullopt,
                         matricole ? std::optional<QString>(QStringLiteral("MovMagMatrApp")) : std::nullopt,
                         rintraccia ? std::optional<QString>(QStringLiteral("MovMagRintracciaApp")) : std::nullopt);
    });
    if (!matricole || !rintraccia)
        esito.aggiungi(fallito(3146, QStringLiteral("Matricole o rintracciabilità del movimento non copiate")));

    // The issue values of the lines of articles with levels.
    EseguiInTransazione(
        [&] { serviziMagazzino().AggValoriScarico(mgAvanzamento(), anno, numReg, QString(), QString()); });
}

} // namespace

EsitoPosting RiaggiornaMovimento(int16_t piAnnoRegMov, int32_t plNumRegMov, bool pbConForm, bool pbDisaggiorna,
                                 QString &psChiaveLock, bool pbSenzaVecchie)
{
    GestRecordset rec;
    QString aliasTes, aliasLiv, aliasDett;
    EsitoPosting esito;
    try {
        ClessidraAccesa clessidra;
        // Without a form of its own, progress goes to the active view's form; it is detached again
        // after the phases, even after a failure.
        if (!pbConForm)
            mgAvanzamento().ImpostaForm(vistePosting().formAttiva());
        fasi(esito, rec, aliasTes, aliasLiv, aliasDett, piAnnoRegMov, plNumRegMov, pbConForm, pbDisaggiorna,
             psChiaveLock, pbSenzaVecchie);
    } catch (const AppError &e) {
        // An exception stops the phases where it occurs, so the later ones do not run, and the
        // failure joins the result.
        esito.aggiungi(fallito(UtilGenerali::NumeroErrore(e), e.description()));
    } catch (const std::exception &e) {
        esito.aggiungi(fallito(ErrNum::InvalidCall, QString::fromLocal8Bit(e.what())));
    }
    if (!pbConForm)
        mgAvanzamento().ImpostaForm(nullptr);
    // The aliases the phases opened are closed here, whether or not they failed.
    rec.Chiudi(aliasTes);
    rec.Chiudi(aliasLiv);
    rec.Chiudi(aliasDett);
    return esito;
}
