/*
 * Transfers the variant levels of an order line into the document and the order. EvadoLivelliRiga
 * resets the line's totals and walks the line's levels. Levels already transferred by an
 * interrupted run are only summed, open levels are written one by one, and closed levels are
 * skipped. It then checks the order line's fulfilment against the level sums and overwrites the
 * document line's quantities and values with those sums. Last, it clears the run markers.
 */
#include "campiriga.h"
#include "evasionedettagli.h"
#include "comunirighe.h"
#include "marcatorirun.h"
#include "scevaordven.h"
#include "statoriga.h"
#include "transazionecomune.h"

namespace {

// A level picked only to be closed, with nothing to deliver.
bool soloChiusura(scEvaOrdVen &eva, const QString &cur)
{
    const GestRecordset &recs = eva.mgRecs();
    // Both must hold: the level is marked to balance (S) and its staged quantity is zero.
    return eva.obEvasManule && Flag(recs, cur, u"OrdVenEvaDett.ASaldo", u"S") &&
           QtaZero(recs.ValoreCampo(cur, u"OrdVenEvaDett.QtaDaEva"));
}

void trasferisciLivello(scEvaOrdVen &eva, ConversioneRighe &c, RigaInConversione &riga, bool rigaPropria)
{
    // Each level commits on its own, inside the line's transaction.
    TransazioneComune transazione(true);
    riga.livQta = 0;
    // Reset for each level, so that a level that is only closed passes zero to
    // AggiornaLivelloOrdine.
    riga.livQtaProv = 0;
    // A line without a document row of its own is one whose levels are all only closed.
    if (rigaPropria && !soloChiusura(eva, c.aliasCursore))
        ScriviLivelloDocumento(eva, c, riga);
    // An open order has no level quantities to advance.
    if (!OrdineAperto(eva))
        AggiornaLivelloOrdine(eva, c, c.aliasCursore, riga.livQtaProv);
    transazione.conferma();
}

} // namespace

void EvadoLivelliRiga(scEvaOrdVen &eva, ConversioneRighe &c, RigaInConversione &riga, bool rigaPropria)
{
    GestRecordset &recs = eva.mgRecs();
    const QString &cur = c.aliasCursore;
    eva.msFase = FaseCreazione(eva, true);
    riga.totQta = riga.totQtaProv = riga.totValTotale = riga.totValLire = riga.totValEuro = SommaEsatta();
    PerOgniLivello(recs, cur, [&] {
        if (c.pbRipri && Flag(recs, cur, u"OrdVenLiv.FlagStato", MarcatoreRun::LivelloTrasferito()))
            SommaLivelloGiaScritto(eva, c, riga);
        else if (!LivelloChiuso(eva, recs, cur))
            trasferisciLivello(eva, c, riga, rigaPropria);
    });

    if (!OrdineAperto(eva))
        ControllaDettaglioEvaso(eva, c.aliasOrdDett, cur, riga.totQtaProv.valore());
    // These level sums replace whatever quantities and values the line's own row received when it
    // was written.
    if (rigaPropria) {
        const QString &doc = c.aliasDettDoc;
        recs.Edit(doc);
        recs.ScriviCampo(doc, u"Qta", Variant(riga.totQta.valore()));
        recs.ScriviCampo(doc, u"QtaProv", Variant(riga.totQtaProv.valore()));
        recs.ScriviCampo(doc, u"ValTotale", Variant(riga.totValTotale.valore()));
        recs.ScriviCampo(doc, u"ValLire", Variant(riga.totValLire.valore()));
        recs.ScriviCampo(doc, u"ValEuro", Variant(riga.totValEuro.valore()));
        recs.Update(doc);
    }
    AzzeraMarcatoriRiga(eva, c, cur, c.aliasOrdDett);
}
