/*
 * Writes back to the order what a line's conversion did. ScriviStatoRiga stores the fulfilled
 * quantity, releases the commitment and sets the run marker. ControllaDettaglioEvaso decides
 * whether the line is closed ("E") or partly fulfilled ("P").
 */
#include "statoriga.h"

#include "campiriga.h"
#include "connessionedb.h"
#include "contesto.h"
#include "evasionedettagli.h"
#include "marcatorirun.h"
#include "comunirighe.h"
#include "righearticolo.h"
#include "scevaordven.h"
#include "sqlrighe.h"
#include "utilgenerali.h"

void ScriviStatoRiga(scEvaOrdVen &eva, ConversioneRighe &c, const RigaInConversione &riga)
{
    GestRecordset &recs = eva.mgRecs();
    const QString &cur = c.aliasCursore;
    const QString &ord = c.aliasOrdDett;
    const bool conLivelli = RigaConLivelli(eva, cur);
    // Lines with levels get their quantities through their levels, so only an article line without
    // levels, in an order that is not open, is updated here.
    if (RigheArticolo::Articolo(Testo(recs, cur, u"OrdVenDett.TipoRiga")) && !OrdineAperto(eva) && !conLivelli) {
        // ScriviEvaso returns the quantity fulfilled before this run. For example, 4 before and a
        // qtaProv of 3 give qtaEvasa 7, qtaEvasaPrec 4 and qtaMov 3 for the release.
        const double prima = ScriviEvaso(recs, ord, QStringLiteral("OrdVenDett"), cur, riga.qtaProv);
        recs.Update(ord);
        ImpegnoDaRilasciare i = ImpegnoDelCursore(recs, cur, false);
        i.qtaEvasa = prima + riga.qtaProv;
        i.qtaEvasaPrec = prima;
        i.qtaMov = riga.qtaProv;
        RilasciaImpegni(eva, cur, i);
    }
    recs.Edit(ord);
    // The marker stays at RigaScritta while the line's levels are still to follow, and goes back
    // to Libero otherwise.
    recs.ScriviCampo(ord, u"FlagStato", Variant(conLivelli ? MarcatoreRun::RigaScritta() : MarcatoreRun::Libero()));
    recs.Update(ord);
}

void ControllaDettaglioEvaso(scEvaOrdVen &eva, const QString &psROrdDetAgg, const QString &psROrdDet,
                             double pdTotQtaEvaDet)
{
    // An open order never has its lines closed or its quantities added here.
    if (OrdineAperto(eva))
        return;
    GestRecordset &recs = eva.mgRecs();
    if (!RigheArticolo::Articolo(Testo(recs, psROrdDet, u"OrdVenDett.TipoRiga")))
        return;
    QString stato = QStringLiteral("P");
    // An automatic run always closes the line; a manual run closes it only when no level of the
    // line is left open, and otherwise leaves it at "P".
    if (!eva.obEvasManule) {
        stato = QStringLiteral("E");
    } else {
        const QString sql = SqlLivelliApertiDellaRiga(recs.LeggiCampo(psROrdDet, u"OrdVenDett.Anno"),
                                                      recs.LeggiCampo(psROrdDet, u"OrdVenDett.NumRif"),
                                                      recs.LeggiCampo(psROrdDet, u"OrdVenDett.RigLiv"));
        const QString aperti = recs.Apri(*ggDbAzienda, gsNomeConn, alias::kLivAperti, sql, false, dbOpenSnapshot);
        if (recs.NessunRecord(aperti))
            stato = QStringLiteral("E");
        recs.Chiudi(aperti);
    }
    recs.Edit(psROrdDetAgg);
    // Adds pdTotQtaEvaDet to the stored QtaEvasa; chiudiRiga passes 0, so only the state changes.
    recs.ScriviCampo(psROrdDetAgg, u"QtaEvasa", Variant(Numero(recs, psROrdDetAgg, u"OrdVenDett.QtaEvasa") + pdTotQtaEvaDet));
    recs.ScriviCampo(psROrdDetAgg, u"StatoRiga", Variant(stato));
    recs.Update(psROrdDetAgg);
}
