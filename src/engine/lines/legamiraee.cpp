/*
 * Links each document line to the document line of its RAEE companion, both known by their
 * order-line key. Two parallel lists map each order key written so far to its document key.
 * Another pair holds lines waiting for a companion not yet written; a 0 in their slots marks a
 * free entry. CollegaRaee records the current line, then points it at a companion that is already
 * written, or queues it with a negated marker. Finally it links every queued line that was waiting
 * for the current one.
 */
#include "scritturariga.h"

#include "connessionedb.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "scevaordven.h"
#include "sqlrighe.h"
#include "utilgenerali.h"

#include <algorithm>

namespace {

// The document key of an order line written earlier in this call, 0 when none.
int32_t RigaDocumentoDi(const LegamiRaee &g, int32_t rigLivOrdine)
{
    const auto it = std::find(g.rigLivOrdine.cbegin(), g.rigLivOrdine.cend(), rigLivOrdine);
    // The two lists share indexes, so the position found in one selects the document key in the
    // other.
    return it == g.rigLivOrdine.cend() ? 0 : g.rigLivDocumento[it - g.rigLivOrdine.cbegin()];
}

void RicordaRiga(LegamiRaee &g, int32_t rigLivOrdine, int32_t rigLivDocumento)
{
    const auto it = std::find(g.rigLivOrdine.cbegin(), g.rigLivOrdine.cend(), rigLivOrdine);
    if (it != g.rigLivOrdine.cend()) {
        // A repeated order key keeps its single entry, now pointing at the newest document key.
        g.rigLivDocumento[it - g.rigLivOrdine.cbegin()] = rigLivDocumento;
        return;
    }
    g.rigLivOrdine.append(rigLivOrdine);
    g.rigLivDocumento.append(rigLivDocumento);
}

void MettiInAttesa(LegamiRaee &g, int32_t rigLivDocumento, int32_t rigLivRaee)
{
    // A slot freed by a resolved wait is reused before either list grows.
    const auto libero = std::find(g.attesaDocumento.begin(), g.attesaDocumento.end(), 0);
    if (libero == g.attesaDocumento.end()) {
        g.attesaDocumento.append(rigLivDocumento);
        g.attesaOrdine.append(rigLivRaee);
        return;
    }
    const auto i = libero - g.attesaDocumento.begin();
    g.attesaDocumento[i] = rigLivDocumento;
    g.attesaOrdine[i] = rigLivRaee;
}

} // namespace

void CollegaRaee(scEvaOrdVen &eva, ConversioneRighe &c, int32_t rigLivOrdine, int32_t rigLivRaee,
                 int32_t rigLivDocumento)
{
    LegamiRaee &g = c.raee;
    GestRecordset &rs = eva.mgRecs();
    RicordaRiga(g, rigLivOrdine, rigLivDocumento);

    // Only a line that has a companion and no link yet is handled here, so an existing link is
    // never overwritten.
    if (rigLivRaee > 0 && rs.LeggiCampo(c.aliasDettDoc, u"RigLivRAEE").toLong() == 0) {
        const int32_t collegata = RigaDocumentoDi(g, rigLivRaee);
        if (collegata > 0) {
            rs.ScriviCampo(c.aliasDettDoc, u"RigLivRAEE", Variant(collegata));
        } else {
            // The linked line is still to come: the negated order key marks the wait.
            MettiInAttesa(g, rigLivDocumento, rigLivRaee);
            // For example, a companion with order key 7 not yet written leaves -7 here until key 7
            // arrives.
            rs.ScriviCampo(c.aliasDettDoc, u"RigLivRAEE", Variant(-rigLivRaee));
        }
    }

    // Every line waiting for this one gets its link, whatever link this line has itself.
    for (qsizetype i = 0; i < g.attesaDocumento.size(); ++i) {
        if (g.attesaDocumento[i] == 0 || g.attesaOrdine[i] != rigLivOrdine)
            continue;
        // The waiting row is no longer the current record of the document alias, so it is updated
        // through SQL.
        ggDbAzienda->Esegui(gsNomeConn, SqlCollegaRaee(eva.msTabDett, eva.oiAnno, c.numRifDoc, g.attesaDocumento[i],
                                                       rigLivDocumento));
        // Zeroing both entries frees the slot for MettiInAttesa.
        g.attesaDocumento[i] = 0;
        g.attesaOrdine[i] = 0;
    }
}
