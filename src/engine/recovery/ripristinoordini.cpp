#include "ripristinoordini.h"

#include "blocchi.h"
#include "connessionedb.h"
#include "contesto.h"
#include "evadoordtest.h"
#include "letteralisql.h"
#include "marcatorirun.h"
#include "serviziEvasione.h"

using namespace sqlEva;

namespace ripristino {

bool inCorso(const Chiave &o)
{
    return MarcatoreRun::OrdinePreso(o.anno, o.numero);
}

namespace {

// An order the run had taken (its lines marked) and written nothing of, that has nothing left
// to deliver: closed as a run closes such an order, with no document or movement, its marks
// cleared. False when it has something to deliver.
bool chiusoSenzaConsegne(scEvaOrdVen &eva, const Chiave &o, bool &esci)
{
    if (!eva.servizi().OrdineSoloASaldo(eva))
        return false;
    giornale(QStringLiteral("ripristino"), QStringLiteral("Ordine %1/%2: niente da consegnare").arg(o.anno).arg(o.numero));
    MarcatoreRun::LiberaOrdine(o.anno, o.numero, false, true);
    eva.ChiudiOrdineSenzaConsegne(esci);
    return true;
}

// One order of an interrupted cash-sale run whose movement, if any, is done (recuperaMovimenti):
// an order whose lines the run had taken is converted now, with a movement of its own when a
// line of it moves stock, as the run does; any other is only released.
Ripreso recuperaCorrispettivo(scEvaOrdVen &eva, const Chiave &o, bool &esci)
{
    const bool daRiprendere = inCorso(o);
    giornale(QStringLiteral("ripristino"),
             QStringLiteral("Ordine %1/%2: %3")
                 .arg(o.anno)
                 .arg(o.numero)
                 .arg(daRiprendere ? QStringLiteral("movimento da creare") : QStringLiteral("sbloccato")));
    if (!rileggi(eva, o, 0, Chiave{}, esci))
        return Ripreso::Sospeso;
    if (!daRiprendere) {
        SbloccaRecord(eva.msAliasLockOrd, true);
        return Ripreso::Finito;
    }
    if (const std::optional<Ripreso> r = controllaDaRiprendere(eva, o, righeAMeta(o)))
        return *r;
    if (chiusoSenzaConsegne(eva, o, esci))
        return esci ? Ripreso::Sospeso : Ripreso::Finito;
    eva.servizi().EvadeDettCorrisp(eva, esci, true);
    eva.PostEvasioneDett(int16_t{1}, esci);
    return esci ? Ripreso::Sospeso : Ripreso::Finito;
}

} // namespace

int32_t documentoDellOrdine(const scEvaOrdVen &eva, const Chiave &ordine)
{
    // the registered documents of the run's year, joined with the lines that came from the order
    const std::vector<Chiave> documenti =
        chiavi(documentiDellaRun(eva) + QStringLiteral(" AND NumReg In (Select NumRif from ") + eva.msTabDett +
               QStringLiteral(" Where Anno = ") + sqlEva::L(eva.oiAnno) + QStringLiteral(" AND TipoProv = 'O' AND AnnoRifProv = ") +
               sqlEva::L(ordine.anno) + QStringLiteral(" AND NumRifProv = ") + sqlEva::L(ordine.numero) +
               QStringLiteral(") Order by NumReg"));
    return documenti.empty() ? 0 : documenti.back().numero;
}

Ripreso recuperaOrdine(scEvaOrdVen &eva, const Chiave &o, bool &esci)
{
    if (eva.obEvACorrisp)
        return recuperaCorrispettivo(eva, o, esci);
    const bool daRiprendere = inCorso(o);
    const int32_t doc = documentoDellOrdine(eva, o);
    giornale(QStringLiteral("ripristino"), QStringLiteral("Ordine %1/%2: %3")
                                               .arg(o.anno)
                                               .arg(o.numero)
                                               .arg(daRiprendere ? QStringLiteral("righe da completare")
                                                    : doc != 0   ? QStringLiteral("da chiudere")
                                                                 : QStringLiteral("non raggiunto, sbloccato")));
    if (!rileggi(eva, o, doc, Chiave{}, esci))
        return Ripreso::Sospeso;
    if (!daRiprendere && doc == 0) {
        SbloccaRecord(eva.msAliasLockOrd, true);
        return Ripreso::Finito;
    }
    if (daRiprendere) {
        if (const std::optional<Ripreso> r = controllaDaRiprendere(eva, o, righeAMeta(o)))
            return *r;
    }
    ServiziEvasione &s = eva.servizi();
    if (doc == 0) {
        if (chiusoSenzaConsegne(eva, o, esci))
            return esci ? Ripreso::Sospeso : Ripreso::Finito;
        // The run takes an order's lines once its header is stored: a document of the run that
        // the order joins already holds the order's fields and notes, and gets only its lines.
        if (TestataRegistrataDellOrdine(eva) == 0) {
            s.EvadoOrdTest(eva, esci);
            if (esci)
                return Ripreso::Sospeso;
        }
    }
    int16_t righe = 0;
    if (daRiprendere)
        s.EvadoOrdDett(eva, esci, righe, true);
    // The order has lines in the document, whether this resumption added any (its reference
    // line is not written again): a finished order whose release was interrupted, or a resumed
    // one, gets its expenses and its state.
    eva.PostEvasioneDett(int16_t{1}, esci);
    return esci ? Ripreso::Sospeso : Ripreso::Finito;
}

} // namespace ripristino
