/*
 * Runs one pass of posting or unposting over the rows a selection picks, either detail rows or
 * level rows, each row in its own transaction. EseguiPassata first opens the movement header. It
 * then reads every row's key once, sorts the keys, starts the progress display and runs the
 * optional preparation. Next, for each key it reopens that row alone and hands it to the pass's
 * steps through EseguiRigaInTransazione. Rows that fail are gathered in the returned EsitoPosting,
 * and piErrore decides whether the walk stops at the first failure, shows each one or only counts
 * them.
 */
#include "passataposting.h"

#include "connessionedb.h"
#include "contesto.h"
#include "errori.h"
#include "letteralisql.h"
#include "mostraerraggmov.h"
#include "rigaposting.h"
#include "selezionimovimento.h"
#include "testoerrore.h"
#include "utilposting.h"
#include "vistaposting.h"

#include <algorithm>
#include <vector>

namespace {

// The key of one row: detail rows need only rigLiv, while level rows add the two level codes,
// which stay default Variants for detail rows.
struct ChiaveRiga {
    Variant rigLiv, livello1, livello2;
};

// A result for an error, with `righe` as the count of rows not done: 0 when the pass failed before
// its walk, 1 for each failed row.
EsitoPosting esitoDi(const AppError &e, int32_t righe)
{
    EsitoPosting esito;
    esito.numero = UtilGenerali::NumeroErrore(e);
    esito.descrizione = e.description();
    esito.righeNonEseguite = righe;
    return esito;
}

} // namespace

PassataPosting::PassataPosting(bool disaggiorna_, int16_t anno_, int32_t numReg_, QString tipoRiga_, bool conForm_,
                               QString tabDett_, QString tabLiv_)
    : disaggiorna(disaggiorna_), anno(anno_), numReg(numReg_), tipoRiga(std::move(tipoRiga_)), conForm(conForm_),
      tabDett(std::move(tabDett_)), tabLiv(std::move(tabLiv_))
{
}

// Detail rows use the detail table and every other row type the level table; the key fields and
// the SQL of the pass are qualified with this name.
const QString &PassataPosting::tabella() const
{
    return eRigaDettaglio(tipoRiga) ? tabDett : tabLiv;
}

// Writes FlagStato, qualified with the table name, through Edit and Update on the alias's current
// record, so the alias must already stand on the row.
void SegnaRiga(GestRecordset &pgRec, const QString &psAliasRiga, const QString &psTabella, const QString &psFlagStato)
{
    pgRec.Edit(psAliasRiga);
    pgRec.ScriviCampo(psAliasRiga, psTabella + QStringLiteral(".FlagStato"), Variant(psFlagStato));
    pgRec.Update(psAliasRiga);
}

// psAliasTes receives the header's alias. psAliasDato, when not empty, is an open recordset whose
// rows give the keys in place of the selection. psAliasRiga holds each row's alias while it is
// open and is empty on return. piErrore is the error mode: -2 stops at the first failure that is
// not a declined conflict, 0 shows each failure, and any other value only counts it.
EsitoPosting EseguiPassata(const PassataPosting &d, GestRecordset &pgRec, QString &psAliasTes,
                           const QString &psAliasDato, QString &psAliasRiga, int16_t &piErrore)
{
    EsitoPosting esito;
    // 1. Header and causal.
    const int32_t testata = ApriTestataCausale(d.anno, d.numReg, pgRec, psAliasTes);
    // A positive result is the error number of the header's read; the progress display has not
    // been started yet, so nothing needs ending.
    if (testata > 0) {
        esito.numero = testata;
        esito.descrizione = QStringLiteral("Testata del movimento non letta");
        return esito;
    }

    const bool dettaglio = eRigaDettaglio(d.tipoRiga);
    const QString &tabella = d.tabella();
    const QString testo = (d.disaggiorna ? QStringLiteral("Disaggiornamento movimenti in corso: ")
                                         : QStringLiteral("Aggiornamento movimenti in corso: ")) +
                          (dettaglio ? QStringLiteral("Righe di dettaglio") : QStringLiteral("Righe dei livelli"));
    const QString titolo =
        d.disaggiorna ? QStringLiteral(" Disaggiornamento Movimenti") : QStringLiteral(" Aggiornamento Movimenti");
    const QString titoloErrore = d.disaggiorna ? QStringLiteral("Errore durante il Disaggiornamento")
                                               : QStringLiteral("Errore durante l'Aggiornamento");
    AvanzamentoElab &avanzamento = mgAvanzamento();
    bool avviato = false; // the display this pass started on the progress form
    // Ends the display only when it was started with the form; without conForm the display is left
    // running.
    const auto termina = [&] {
        if (d.conForm && avviato)
            avanzamento.Termina(true);
    };

    // 2-3. The rows' keys, read once; the progress display; the preparation.
    std::vector<ChiaveRiga> chiavi;
    try {
        const auto leggiChiavi = [&](const QString &alias) {
            for (pgRec.MoveFirst(alias); !pgRec.Eof(alias); pgRec.MoveNext(alias)) {
                ChiaveRiga k;
                k.rigLiv = pgRec.ValoreCampo(alias, tabella + QStringLiteral(".RigLiv"));
                if (!dettaglio) {
                    k.livello1 = pgRec.ValoreCampo(alias, tabella + QStringLiteral(".Livello1"));
                    k.livello2 = pgRec.ValoreCampo(alias, tabella + QStringLiteral(".Livello2"));
                }
                chiavi.push_back(k);
            }
        };
        if (!psAliasDato.isEmpty()) {
            leggiChiavi(psAliasDato);
        } else {
            // Without the caller's recordset, the selection is opened as a snapshot only to read
            // the keys.
            psAliasRiga = pgRec.Apri(*ggDbAzienda, gsNomeConn, QString(), d.selezione, false, dbOpenSnapshot);
            posting::AliasAperti selezione(pgRec);
            selezione.segui(psAliasRiga);
            leggiChiavi(psAliasRiga);
        }
        // The keys are now held in memory, so the alias is cleared and the caller is not handed
        // one from this read.
        psAliasRiga.clear();
        // In the order of the rows' keys, the same on every engine.
        std::sort(chiavi.begin(), chiavi.end(), [](const ChiaveRiga &a, const ChiaveRiga &b) {
            // Values that cannot be compared count as equal through value_or(0); keys sort by
            // RigLiv, then Livello1, then Livello2.
            const auto ordine = [](const Variant &x, const Variant &y) { return Variant::compare(x, y).value_or(0); };
            if (const int c = ordine(a.rigLiv, b.rigLiv))
                return c < 0;
            if (const int c = ordine(a.livello1, b.livello1))
                return c < 0;
            return ordine(a.livello2, b.livello2) < 0;
        });
        // An empty selection needs no header record; when there are rows to post, a missing header
        // is an error handled by the catch below like any other.
        if (!chiavi.empty() && pgRec.NessunRecord(psAliasTes))
            throw erroreDb(ErrDb::NessunRecordCorrente, QStringLiteral("testata del movimento"));
        const int32_t massimo = static_cast<int32_t>(chiavi.size());
        // The progress bar runs from 0 to the number of keys and advances by one for each row.
        if (d.conForm)
            avanzamento.AvviaConForm(vistePosting().formInElab(), massimo, testo, 0, true, true, Variant(int16_t(16)),
                                     titolo, 2, true);
        else
            avanzamento.Avvia(massimo, testo, 0, true, true, Variant(int16_t(16)), titolo, 2, true);
        avviato = true;
        if (d.preparazione)
            d.preparazione();
    } catch (const AppError &e) {
        // A failure before the walk posts nothing: the error is shown and returned with no rows
        // counted as not done.
        psAliasRiga.clear();
        TestoErrore(e);
        termina();
        return esitoDi(e, 0);
    }

    // 4. Each row once.
    const auto sqlRiga = [&](const ChiaveRiga &k) {
        // Each row is selected again by the pass's selection plus its key: RigLiv as a long
        // literal and, for level rows, the two level codes as text literals.
        QString sql = d.selezione + QStringLiteral(" AND ") + tabella + QStringLiteral(".RigLiv = ") +
                      sqlEva::L(k.rigLiv);
        if (!dettaglio)
            sql += QStringLiteral(" AND ") + tabella + QStringLiteral(".Livello1 = ") +
                   sqlEva::T(k.livello1) + QStringLiteral(" AND ") + tabella +
                   QStringLiteral(".Livello2 = ") + sqlEva::T(k.livello2);
        return sql;
    };
    for (size_t i = 0; i < chiavi.size(); ++i) {
        try {
            // A failure of the progress display is shown, but it does not stop the row.
            avanzamento.Messaggio(testo);
            avanzamento.Avanza(Variant(static_cast<int32_t>(i + 1)));
        } catch (const AppError &e) {
            TestoErrore(e);
        }
        const ChiaveRiga &k = chiavi[i];
        // The row is reread inside its transaction, so the steps work on its current state, and a
        // retried attempt opens it again.
        const std::optional<RigaNonEseguita> nonEseguita = EseguiRigaInTransazione(d.disaggiorna, testo, [&] {
            posting::AliasAperti aperti(pgRec);
            aperti.segui(psAliasRiga);
            psAliasRiga = pgRec.Apri(*ggDbAzienda, gsNomeConn, QString(), sqlRiga(k), false, dbOpenDynaset);
            // A row another user has taken out meanwhile is no longer this pass's.
            if (!pgRec.NessunRecord(psAliasRiga))
                d.passi(psAliasRiga);
        });
        psAliasRiga.clear();
        if (!nonEseguita)
            continue;

        // The row failed: it stays as it was. A conflict the user chose not to retry is counted
        // and passed over; any other error goes by the error mode.
        const AppError &errore = nonEseguita->errore;
        // Every failed row counts once in the result, conflicts included.
        esito.aggiungi(esitoDi(errore, 1));
        if (nonEseguita->conflitto)
            continue;
        // With mode -2, the walk stops at the first failure that is not a declined conflict, and
        // piErrore returns that failure's number.
        if (piErrore == -2) {
            piErrore = static_cast<int16_t>(UtilGenerali::NumeroErrore(errore));
            termina();
            return esito;
        }
        // With mode 0, the row is reopened as a snapshot outside the transaction so that the error
        // display can show its data.
        if (piErrore == 0) {
            QString alias;
            posting::AliasAperti aperti(pgRec);
            aperti.segui(alias);
            alias = pgRec.Apri(*ggDbAzienda, gsNomeConn, QString(), sqlRiga(k), false, dbOpenSnapshot);
            MostraErrAggMov(QStringLiteral("Errore (") + QString::number(UtilGenerali::NumeroErrore(errore)) +
                                QStringLiteral(") ") + errore.description(),
                            titoloErrore, pgRec, psAliasTes, alias, tabella);
        }
    }

    // 5. End of the walk.
    termina();
    return esito;
}
