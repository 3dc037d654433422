/*
 * Fills the engine's rate vector with each foreign, non-EU currency of the selected orders, along
 * with its description and the rate known at the fulfilment date. The query groups the order
 * headers by currency and joins Monete, so only codes Monete knows appear. For each currency the
 * help service is asked for a rate, and 0 is stored when none is returned.
 */
#include "cambirichiesta.h"

#include "contesto.h"
#include "gestoreaiuto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "scevaordven.h"
#include "utilgenerali.h"

using namespace sqlEva;

namespace {

// Closes the record set however the walk ends.
class RecordsetAperto {
public:
    // Keeps the alias that Apri returned; the destructor closes it, so the early return on an
    // empty result, or an exception, still closes the record set.
    RecordsetAperto(GestRecordset &recs, QString alias) : m_recs(recs), m_alias(std::move(alias)) {}
    ~RecordsetAperto() { m_recs.Chiudi(m_alias); }
    RecordsetAperto(const RecordsetAperto &) = delete;
    RecordsetAperto &operator=(const RecordsetAperto &) = delete;
    const QString &alias() const { return m_alias; }

private:
    GestRecordset &m_recs;
    QString m_alias;
};

} // namespace

void CaricaCambiRichiesta(scEvaOrdVen &eva)
{
    VettoreChiavi &cambi = eva.ogCambi();
    // Emptied first, so a currency no longer in the selection leaves no stale rate behind.
    cambi.Svuota();

    // A currency without a Cee flag is no EU currency either. A code missing from Monete has no
    // rate to ask: the run refuses its orders by name.
    const QString sql = QStringLiteral("SELECT OrdVenTest.Moneta, Monete.Descrizione")
                        + QStringLiteral(" FROM OrdVenTest INNER JOIN Monete")
                        + QStringLiteral(" ON OrdVenTest.Moneta = Monete.Moneta") + eva.PrepSqlWhere()
                        + QStringLiteral(" and (Monete.Cee Is Null Or Monete.Cee<>'S' )")
                        + QStringLiteral(" and OrdVenTest.Moneta <>") + T(gsCodLira)
                        + QStringLiteral(" and OrdVenTest.Moneta <>") + T(gsCodEuro)
                        + QStringLiteral(" GROUP BY OrdVenTest.Moneta, Monete.Descrizione")
                        + QStringLiteral(" , Monete.NumDec, Monete.NumDecGest");
    GestRecordset recs;
    const RecordsetAperto monete(recs, recs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, 4));
    if (recs.NessunRecord(monete.alias()))
        return;

    for (; !recs.Eof(monete.alias()); recs.MoveNext(monete.alias())) {
        const QString moneta = recs.LeggiCampo(monete.alias(), u"Moneta").text();
        cambi.setTesto(moneta, true, recs.LeggiCampo(monete.alias(), u"Descrizione").text());
        double cambio = 0;
        Date dataCambio;
        // When a rate is found, the date it was read for is stored beside it.
        if (ggAiuto->LeggiCambio(moneta, Variant(eva.otDataEvasione), cambio, dataCambio).toBool()) {
            cambi.setValore(moneta, true, cambio);
            cambi.setData(moneta, true, Variant(dataCambio));
        } else {
            cambi.setValore(moneta, true, 0);
        }
    }
}
