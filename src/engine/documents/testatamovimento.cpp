#include "testatamovimento.h"

#include "apperror.h"
#include "blocchi.h"
#include "cambioordine.h"
#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "errori.h"
#include "letteralisql.h"
#include "riprovaconflitti.h"
#include "scevaordven.h"
#include "scrivitestatamov.h"
#include "textcompare.h"
#include "transazionecomune.h"
#include "utilgenerali.h"

namespace {

QString chiaveMovimento(const scEvaOrdVen &eva)
{
    return QStringLiteral("Movimento di magazzino n.reg ") + QString::number(eva.mlNumRegMov) +
           QStringLiteral(" anno ") + QString::number(eva.miAnnoMov);
}

// The lock of the new movement was not taken: the header goes again, and a row that is not this
// run's (another user's lock on that number) is left as it is.
void rinunciaAlMovimento(scEvaOrdVen &eva, int16_t esito, const QString &utente)
{
    if (esito == EsitoBlocco::InUso) {
        eva.AccodaErroreEva(ErrDb::Bloccato, chiaveMovimento(eva) + QStringLiteral(" in uso da ") + TitolareBlocco(utente));
    } else {
        const ErroreBlocco &e = UltimoErroreBlocco();
        eva.AccodaErroreEva(e.numero, chiaveMovimento(eva) + QStringLiteral(" errore nel loccaggio: ") + e.descrizione);
    }
    ggRecLock().Chiudi(eva.msAliasLockMov);
    eva.msAliasLockMov.clear();
    eva.mgRecs().Chiudi(eva.msRidMovTes);
    eva.msRidMovTes.clear();
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete from MovMagTes Where Anno = ") +
                                        sqlEva::I(eva.miAnnoMov) +
                                        QStringLiteral(" And NumReg = ") +
                                        sqlEva::L(eva.mlNumRegMov));
}

} // namespace

void CreaTestMovMag(scEvaOrdVen &eva, bool &pbEsci)
{
    try {
        eva.msFase = QStringLiteral("Evasione Ordine: Creazione testata mov. di magazzino");
        GestRecordset &rs = eva.mgRecs();
        const QString &ord = eva.msAliasOrd;
        const auto testo = [&](QStringView campo) { return rs.LeggiCampo(ord, campo).text(); };

        const QString moneta = testo(u"OrdVenTest.Moneta");
        const double cambio = CambioOrdine(eva);

        QString gruppo = testo(u"OrdVenTest.GruppoCli");
        QString mastro = testo(u"OrdVenTest.MastroCli");
        QString conto = testo(u"OrdVenTest.ContoCli");
        if (conto.isEmpty()) {
            gruppo = eva.msGruppoCliCorr;
            mastro = eva.msMastroCliCorr;
            conto = eva.msContoCliCorr;
        }
        QString destinazione;
        if (textEquals(eva.msDestCorr, u"C")) {
            destinazione = gruppo + mastro + conto;
        } else {
            gruppo.clear();
            mastro.clear();
            conto.clear();
        }

        const int32_t numRif = UtilGenerali::ValoreLong(rs.LeggiCampo(ord, u"OrdVenTest.NumRif"));
        const int32_t numDoc = UtilGenerali::ValoreLong(rs.LeggiCampo(ord, u"OrdVenTest.NumDoc"));
        QString gestione = CodiceBlocco::Gestione();
        QString utenteLock;
        // The header and its lock stand together: a stop in between would leave a header that
        // no lock names, which no recovery finds. (The lock asks nothing of the user.) A number
        // another program is storing at that moment, held past the wait for locks, is asked
        // again as any held record is: the next attempt numbers afresh.
        RiprovaSuConflitto(
            [&] {
                TransazioneComune transazione(true);
                const int16_t esito = ScriviTestataMov(
                    gestione, eva.oiAnno, Variant(eva.otDataEvasione), numRif, rs, eva.mlNumRegMov, eva.miAnnoMov,
                    utenteLock, eva.msRidMovTes, eva.msCausaleCorr, testo(u"OrdVenTest.MagazzProv"), destinazione,
                    gruppo, mastro, conto, testo(u"OrdVenTest.Listino"), moneta, CodiceBlocco::Ordine(),
                    eva.osFattDocOrd, cambio, testo(u"OrdVenTest.PreDoc"), numDoc, eva.msAliasLockMov,
                    rs.ValoreCampo(ord, u"OrdVenTest.DataDoc"), QString(), QString());
                if (esito != EsitoBlocco::Preso) {
                    pbEsci = true;
                    rinunciaAlMovimento(eva, esito, utenteLock);
                }
                transazione.conferma();
            },
            [&] {
                if (!eva.msAliasLockMov.isEmpty())
                    ggRecLock().Chiudi(eva.msAliasLockMov);
                eva.msAliasLockMov.clear();
            });
    } catch (const AppError &e) {
        eva.AccodaErroreEva(e.number(), e.description());
        pbEsci = true;
    }
}

void CancellaTestMovMag(scEvaOrdVen &eva, GestRecordset &pgRecs, QString &psMovTes, QString &psLocMov,
                        const QString & /*psRidDocTest*/, bool pbFatRiep, const QString & /*psCamNumMovim*/,
                        const QString & /*psCamAnnoMovim*/)
{
    try {
        TransazioneComune transazione(true);
        if (pbFatRiep) {
            pgRecs.Delete(psMovTes);
            SbloccaRecord(psLocMov, false);
        }
        transazione.conferma();
    } catch (const AppError &e) {
        eva.AccodaErroreEva(e.number(), e.description());
    }
    ggRecLock().Chiudi(psLocMov);
    psLocMov.clear();
}
