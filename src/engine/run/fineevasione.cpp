// The end of a run, the re-opening of a run's record sets for one order and one document, and
// a field of the current order.
#include "scevaordven.h"

#include "blocchi.h"
#include "codiciblocco.h"
#include "contesto.h"
#include "dialoghi.h"
#include "identitarun.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "presentazione.h"
#include "richiestasalvata.h"
#include "runinterrotta.h"
#include "serviziEvasione.h"

using namespace sqlEva;

void scEvaOrdVen::FineEvasione(bool &pbEsci)
{
    GestRecordset &rs = mgRecs();
    if (!pbEsci && !obSoloASaldo && !obEvACorrisp) {
        // the documents closed of those the run made
        mlContaAvanz = 0;
        mgAvanzElab().NuovaFase(QStringLiteral("Chiusura fatture o bolle"), rs.RecordCount(msAliasDocDaElab));
        servizi().ChiudiFatBolle(*this, msAliasDocDaElab, pbEsci, mgAvanzElab());
    }
    rs.Chiudi(msAliasOrd);
    rs.Chiudi(msAliasDocDaElab);
    // A stopped run keeps its saved request only for what it leaves to the recovery (a picking
    // keeps it whatever), and says what it leaves. A lost database has said it already.
    const bool fermata = pbEsci && !DatabasePerso();
    const bool daRipristinare = fermata && LasciatoAlRipristino();
    if (!pbEsci || (fermata && !obEvasManule && !daRipristinare))
        servizi().CancellaAppoggioTemp(*this, ggMenuClient->NomeUtente(), RichiestaSalvata::IdProgramma());
    if (daRipristinare)
        AccodaRichiestaRipristino();
    mgAvanzElab().Termina(true);
    ClessidraEvasione(false);
    if (miNumErrori > 0)
        frmMsgCom::msgCom(msErrori, QStringLiteral("&Ok"));
}

bool scEvaOrdVen::LasciatoAlRipristino()
{
    // the user's only run is this one: what is left of the user's is its own
    try {
        return RunInterrottaDellUtente(ggMenuClient->NomeUtente()).has_value();
    } catch (const AppError &) {
        // What the run left cannot be read: the user is sent to the recovery, not told nothing.
        return true;
    }
}

void scEvaOrdVen::RileggiDocEOrd(int16_t piAnnoOrd, int32_t plNumRifOrd, int16_t piAnnoDoc, int32_t plNumRifDoc,
                                 QString &psErrori, const QString &psUtente, int16_t piAnnoRegMov, int32_t plNumRegMov)
{
    GestRecordset &rs = mgRecs();
    psErrori.clear();
    if (msAliasOrd.isEmpty())
        msAliasOrd = QStringLiteral("EvaOrdTestate");
    if (msAliasTesDoc.isEmpty())
        msAliasTesDoc = QStringLiteral("EvaOrdTesDoc");
    if (msAliasDocDaElab.isEmpty())
        msAliasDocDaElab = QStringLiteral("EvaOrdDocDaElab");

    rs.Apri(*ggDbAzienda, gsNomeConn, msAliasOrd, PrepSqlSelOrd(false, piAnnoOrd, plNumRifOrd), false, dbOpenDynaset);
    if (rs.NessunRecord(msAliasOrd)) {
        psErrori = QStringLiteral("Manca la testata dell'ordine n.") + QString::number(piAnnoOrd) + QStringLiteral("/")
                   + QString::number(plNumRifOrd);
    } else if (piAnnoDoc >= 1) {
        rs.Apri(*ggDbAzienda, gsNomeConn, msAliasTesDoc,
                QStringLiteral("select * from ") + msTabTesta + QStringLiteral(" Where ") + msTabTesta
                    + QStringLiteral(".Anno = ") + I(Variant(piAnnoDoc)) + QStringLiteral(" and ") + msTabTesta
                    + QStringLiteral(".NumRif = ") + L(Variant(plNumRifDoc)),
                false, dbOpenDynaset);
        if (rs.NessunRecord(msAliasTesDoc))
            psErrori = QStringLiteral("Manca la testata del documento n.") + QString::number(piAnnoDoc) + QStringLiteral("/")
                       + QString::number(plNumRifDoc);
    }
    rs.Apri(*ggDbAzienda, gsNomeConn, msAliasDocDaElab, SqlDocDaElab(psUtente), false, dbOpenDynaset);

    if (obEvACorrisp) {
        QString utenteLock, gestione = CodiceBlocco::Gestione(), varie, statoLock;
        BloccaRecord(QStringLiteral("0"), CodiceBlocco::Movimento(), piAnnoRegMov, plNumRegMov, true, false, msAliasLockMov,
                     QStringLiteral("Movimenti di magazzino"), utenteLock, gestione, varie, true, QString(), 0, 0, 0, statoLock);
        mlNumRegMov = plNumRegMov;
    }
}

QString scEvaOrdVen::SqlDocDaElab(const QString &psUtente) const
{
    // The run's documents are registered under the program's identity.
    return QStringLiteral("Select *") + DaDocDaElab(*this, psUtente);
}

Variant scEvaOrdVen::LegDaOrdTes(const QString &psCosa)
{
    return mgRecs().LeggiCampo(msAliasOrd, psCosa);
}
