// A new target header numbered in the run's year, and the lock of the target header.
#include "testataincorso.h"

#include "blocchi.h"
#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "dialoghi.h"
#include "errori.h"
#include "evadoordtest.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "riprovaconflitti.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "transazioni.h"
#include "ultimerighe.h"
#include "utilgenerali.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr int16_t kTentativi = 10;

NumeratoreTestate &numeratore()
{
    static NumeratoreTestate n;
    return n;
}

int32_t prossimoNumero(int16_t anno, const QString &tabella)
{
    if (numeratore())
        return numeratore()(anno, tabella);
    return UltimoNumero(anno, tabella, QStringLiteral("NumRif"), false).toLong();
}

void annullaInCorso(GestRecordset &rs, const QString &alias)
{
    try {
        if (rs.Recordset(alias).InModifica())
            rs.CancelUpdate(alias);
    } catch (const AppError &) {
        // Nothing pending.
    }
}

} // namespace

NumeratoreTestate ImpostaNumeratoreTestate(NumeratoreTestate n)
{
    std::swap(numeratore(), n);
    return n;
}

void CancellaTestata(scEvaOrdVen &eva, int32_t numRif)
{
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete from ") + eva.msTabTesta + QStringLiteral(" Where Anno = ") +
                                        sqlEva::I(eva.oiAnno) +
                                        QStringLiteral(" And NumRif = ") + sqlEva::L(numRif));
}

namespace {

// The header's lock as the run writes it (stage "0", the order as its parent).
int16_t richiediBlocco(scEvaOrdVen &eva, TestataInCorso &t, int32_t numero, QString &utente)
{
    GestRecordset &rs = eva.mgRecs();
    const int16_t annoOrdine = rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.Anno").toInteger();
    const int32_t numOrdine = rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.NumRif").toLong();
    QString gestione = CodiceBlocco::Gestione(), varie, statoLock;
    return BloccaRecord(QStringLiteral("0"), eva.msTipoLockTes, eva.oiAnno, numero, true, false, t.chiaveLock,
                        QStringLiteral("La fattura"), utente, gestione, varie, false, CodiceBlocco::Ordine(), annoOrdine,
                        numOrdine, 0, statoLock)
        .toInteger();
}

// The question asked while another user holds the header's lock; false, with the stop in the
// error list, when the user answers "Esci".
bool riprovaTestata(scEvaOrdVen &eva, int32_t numero, const QString &utente)
{
    if (frmMsgCom::msgCom(QStringLiteral("Doc. in uso da ") + TitolareBlocco(utente), QStringLiteral("Riprova"),
                          Variant(QStringLiteral("Esci")), Variant(), Variant(), 80, false, 600, Variant(), 1) != 2)
        return true;
    eva.AccodaErroreEva(ErrDb::Bloccato, QStringLiteral("Elaborazione interrotta con Esci: documento n.rif ") +
                                             QString::number(numero) + QStringLiteral(" anno ") +
                                             QString::number(eva.oiAnno) + QStringLiteral(" in uso da ") +
                                             TitolareBlocco(utente));
    return false;
}

void erroreBlocco(scEvaOrdVen &eva, int32_t numero)
{
    const ErroreBlocco &e = UltimoErroreBlocco();
    eva.AccodaErroreEva(e.numero, QStringLiteral("DDt n.rif ") + QString::number(numero) + QStringLiteral(" anno ") +
                                      QString::number(eva.oiAnno) +
                                      QStringLiteral(" errore nel loccaggio della testata doc.: ") + e.descrizione);
}

} // namespace

bool CreaTestata(scEvaOrdVen &eva, TestataInCorso &t, bool &pbEsci)
{
    eva.msFase = QStringLiteral("Evasione Ordini: Evasione di un singolo Ordine: Creazione nuova testata");
    GestRecordset &rs = eva.mgRecs();
    const QString &alias = eva.msAliasTesDoc;
    std::optional<AppError> ultimo;
    // A number whose lock another run holds is passed over: the next attempts number past it.
    int32_t minimo = 0;
    for (int16_t falliti = 0; falliti < kTentativi;) {
        int32_t numero = 0;
        int16_t esito = EsitoBlocco::Errore;
        QString utente;
        try {
            annullaInCorso(rs, alias);
            numero = std::max(prossimoNumero(eva.oiAnno, eva.msTabTesta), minimo);
            // The number is taken together with the document's first content: the header and its
            // lock stay uncommitted until the caller stores the header's fields with its
            // registration, so that a stop or a retry before then gives the number back unseen and
            // no other user numbers past a header that may yet go. Each attempt takes a fresh
            // number: a number stored meanwhile by another user makes the store fail on the
            // table's key (or wait for that user's transaction), and so does any other failure.
            // Not a TransazioneComune: it outlives this function, held by its level in the caller's
            // TestataInCorso, and is undone down to that level however many a retry left above.
            IniziaTransazione();
            t.livelloNuova = ggDbAzienda->LivelloTransazioni(gsNomeConn);
            rs.AddNew(alias);
            rs.ScriviCampo(alias, u"Anno", Variant(eva.oiAnno));
            rs.ScriviCampo(alias, u"NumRif", Variant(numero));
            rs.ScriviCampo(alias, u"DataRif", UtilGenerali::ConvertiTipo(Variant(eva.otDataEvasione), vbDate));
            rs.Update(alias);
            rs.VaiUltimoModificato(alias);
            esito = richiediBlocco(eva, t, numero, utente);
            if (esito == EsitoBlocco::Preso) {
                t.numRif = numero;
                t.creata = true;
                t.lockPreso = true;
                t.lockScritto = true;
                DimenticaUltimeRighe(eva, numero);
                ConflittiSuperati();
                return true;
            }
        } catch (const AppError &e) {
            ultimo = e;
            AnnullaNuovaTestata(t);
            annullaInCorso(rs, alias);
            ++falliti;
            // A record or a file another user holds is asked again as the one retry rule asks
            // (its attempts shared with the retry around the header): at once it would meet the
            // other user's transaction again.
            if (EConflitto(UtilGenerali::NumeroErrore(e))) {
                if (ContaConflitto() >= kTentativiConflitto || falliti >= kTentativi) {
                    TentativiSpesi();
                    break;
                }
                PausaDopoConflitto(falliti);
            }
            continue;
        }
        // The number's lock is somebody else's: nothing of the attempt is left.
        AnnullaNuovaTestata(t);
        if (esito == EsitoBlocco::Errore) {
            erroreBlocco(eva, numero);
            pbEsci = true;
            return false;
        }
        if (ElaborazioneTitolare(eva, numero)) {
            minimo = numero + 1;
            continue;
        }
        if (!riprovaTestata(eva, numero, utente)) {
            pbEsci = true;
            return false;
        }
    }
    eva.AccodaErroreEva(ultimo->number(), ultimo->description());
    pbEsci = true;
    return false;
}

void AnnullaNuovaTestata(TestataInCorso &t) noexcept
{
    if (t.livelloNuova == 0)
        return;
    try {
        // a retry has rolled it back already
        while (ggDbAzienda->LivelloTransazioni(gsNomeConn) >= t.livelloNuova)
            AnnullaTransazione();
    } catch (const AppError &) {
        // The failure reported is the one that stopped the header.
    }
    try {
        ggRecLock().Chiudi(t.chiaveLock);
    } catch (const AppError &) {
    }
    t.livelloNuova = 0;
    t.chiaveLock.clear();
    t.numRif = 0;
    t.creata = false;
    t.lockPreso = false;
    t.lockScritto = false;
}

void ConfermaNuovaTestata(TestataInCorso &t)
{
    if (t.livelloNuova == 0)
        return;
    ConfermaTransazione();
    t.livelloNuova = 0;
}

void BloccaTestata(scEvaOrdVen &eva, TestataInCorso &t, bool &pbEsci, bool passaOltre)
{
    bool preso = false;
    t.passata = false;
    do {
        QString utente;
        // a lock row another program is storing is asked for again, as a line is written again
        const int16_t esito =
            BloccoRiprovando(t.chiaveLock, [&] { return richiediBlocco(eva, t, t.numRif, utente); });
        if (esito == EsitoBlocco::Preso) {
            preso = true;
            t.lockScritto = true;
        } else if (esito == EsitoBlocco::InUso || esito == EsitoBlocco::Conteso) {
            // The user's own lock is ours only on a document of this run: another session of the
            // same user, or a lock left behind, must not let two runs write one document.
            if (esito == EsitoBlocco::InUso && textEquals(ggMenuClient->NomeUtente(), utente) &&
                DocumentoRegistrato(eva, t.numRif)) {
                preso = true;
            } else if (passaOltre && ElaborazioneTitolare(eva, t.numRif)) {
                // Another run keeps its documents until its own end: waiting would not help.
                t.passata = true;
                break;
            } else if (!riprovaTestata(eva, t.numRif, utente)) {
                pbEsci = true;
            }
        } else {
            erroreBlocco(eva, t.numRif);
            pbEsci = true;
        }
    } while (!preso && !pbEsci);
    t.lockPreso = preso;
    // A lock row written now was nobody's a moment ago: lines written to the document meanwhile
    // are not the run's to know.
    if (t.lockScritto)
        DimenticaUltimeRighe(eva, t.numRif);
}
