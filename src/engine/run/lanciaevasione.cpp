// The run driver: one synchronous call converts every order that the request selects. It reads
// the run's settings, saves the request, selects the orders, refuses to start over an
// interrupted run, locks every order, converts them one by one, closes the run's documents and
// reports.
#include "scevaordven.h"

#include "blocchi.h"
#include "bloccoselezione.h"
#include "bloccoordine.h"
#include "contesto.h"
#include "decodcodice.h"
#include "databaseditta.h"
#include "dialoghi.h"
#include "elaborazione.h"
#include "errori.h"
#include "identitarun.h"
#include "letteralisql.h"
#include "marcatorirun.h"
#include "menuclient.h"
#include "paginaordini.h"
#include "parametri.h"
#include "presentazione.h"
#include "riprovaconflitti.h"
#include "richiestasalvata.h"
#include "runinterrotta.h"
#include "segnorun.h"
#include "serviziEvasione.h"
#include "textcompare.h"
#include "utentemenu.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace sqlEva;

namespace {

void messaggio(const QString &testo)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"));
}

// The error being handled, as the error list takes it.
struct ErroreCorrente {
    int32_t numero = 0;
    QString descrizione;
};

// Whether the run wrote nothing of the order: no line or level taken, no document line from it.
bool nienteScritto(const ChiaveOrdine &o, const QString &tabDett)
{
    return !MarcatoreRun::OrdinePreso(o.anno, o.numRif)
           && !CiSonoRighe(QStringLiteral("from ") + tabDett + QStringLiteral(" Where TipoProv = 'O' AND AnnoRifProv = ")
                           + I(Variant(o.anno)) + QStringLiteral(" AND NumRifProv = ") + L(Variant(o.numRif)));
}

// Holds one run: no second run, and no end of the program, while it lasts.
class RunInCorso {
public:
    explicit RunInCorso(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunInCorso() { m_flag = false; }
    RunInCorso(const RunInCorso &) = delete;
    RunInCorso &operator=(const RunInCorso &) = delete;

private:
    bool &m_flag;
    ElaborazioneInCorso m_elaborazione;
    ParametriDelRun m_parametri;
};

} // namespace

bool scEvaOrdVen::LanciaEvasioneOrdVen(bool pbDaOrdAperto)
{
    // A message of the run lets events through; a request arriving meanwhile waits for the end.
    if (m_runInCorso)
        return false;
    RunInCorso inCorso(m_runInCorso);
    SegnoRun segno;
    mbRipristinoRichiesto = false;

    bool avanzamentoAvviato = false;
    const auto pulizia = [&]() noexcept {
        try {
            ClessidraEvasione(false);
        } catch (...) {
        }
        try {
            if (avanzamentoAvviato)
                mgAvanzElab().Termina();
        } catch (...) {
        }
        if (m_recs) {
            m_recs->Chiudi(msAliasOrd);
            m_recs->Chiudi(msAliasDocDaElab);
        }
        RilasciaRecordset();
    };
    // From the locks of the orders on, a stop may leave work that only the recovery finishes.
    bool lavoroAvviato = false;
    const auto gestisciErrore = [&](const ErroreCorrente &e) {
        try {
            AccodaErroreEva(e.numero, e.descrizione);
            if (lavoroAvviato && !DatabasePerso() && LasciatoAlRipristino())
                AccodaRichiestaRipristino();
            frmMsgCom::msgCom(msErrori, QStringLiteral("&Ok"));
        } catch (...) {
        }
        pulizia();
    };
    // A run refused before it began: the user is told why, and nothing of it stays.
    const auto rifiuta = [&](const QString &motivo) {
        messaggio(motivo);
        pulizia();
        return false;
    };

    try {
        // Every row the run writes names its user.
        if (!UtenteMenuIndicato()) {
            pulizia();
            return false;
        }
        msFase = QStringLiteral("Evasione Ordini vendita");
        // A company file without a table or field the run reads would be fulfilled on defaults.
        if (const QStringList mancanze = MancanzeDatabaseDitta(); !mancanze.isEmpty())
            return rifiuta(TestoMancanzeDatabaseDitta(mancanze));

        // Settings of the user.
        msDicIntentiVerif = LeggiParamPers(QStringLiteral("EvasioneOrd"), QStringLiteral("DicIntentiVerif"), Variant("V")).text();
        const QString rigDescrEva = LeggiParamPers(QStringLiteral("Ordini"), QStringLiteral("RigDescrEva"), Variant(QString())).text();
        mdDivPezziConf = UtilGenerali::ValoreNumerico(
            LeggiParamPers(QStringLiteral("Articoli"), QStringLiteral("DivPezziConf"), Variant("1")), false);
        mbStDesLunDaDoc = textEquals(
            LeggiParamPers(QStringLiteral("EvasioneOrd"), QStringLiteral("StDesLunDaDoc"), Variant("N")).text(), u"S");
        mbRigDescrEva = false;
        if (!rigDescrEva.isEmpty()) {
            mbRigDescrEva = true;
            const Variant parti = UtilGenerali::Dividi(rigDescrEva, QStringLiteral(";"));
            const auto &voci = parti.toArray().items;
            if (voci.size() < 3) {
                messaggio(QStringLiteral("Errore nei parametri di personalizzazione Ordini,RigDescrEva: pochi parametri"));
                return false;
            }
            for (size_t i = 0; i < 3; ++i)
                msRigDescrEva[i + 1] = voci[i].text();
        }
        mbDaOrdAperto = pbDaOrdAperto;

        const QString utente = ggMenuClient->NomeUtente();
        // One run of a user at a time, and none while what an interrupted run of the user left
        // waits for the recovery (any year, kind of document or menu entry): the saved request
        // is the user's, and the recovery reads the interrupted run's from it.
        msFase = QStringLiteral("Evasione Ord: Controllo elaborazioni in corso");
        // Read first: the mark is a write, which a live run in the middle of a transaction on a
        // SQLite file would hold up until the wait for locks ran out.
        if (const std::optional<QString> rifiuto = RifiutoAltreElaborazioni(utente))
            return rifiuta(*rifiuto);
        // Seen by every other run and recovery of the user, which do not start beside it; what
        // an interrupted run left is looked for again under it, for a run that ended meanwhile.
        if (const OccupanteSegno tenuta = segno.prendi(utente))
            return rifiuta(TestoRunInCorso(*tenuta));
        if (const std::optional<RunInterrotta> interrotta = RunInterrottaDellUtente(utente))
            return rifiuta(TestoRunInterrotta(utente, *interrotta));
        msProgrammaRun.clear();
        // The run registers its documents through this set and closes them from it.
        GestRecordset &rs = mgRecs();
        msAliasOrd = QStringLiteral("EvaOrdTestate");
        msAliasDocDaElab = QStringLiteral("EvaOrdDocDaElab");
        rs.Apri(*ggDbAzienda, gsNomeConn, msAliasDocDaElab, SqlDocDaElab(utente), false, dbOpenDynaset);

        // A request that could not be removed would be taken for this one's by the recovery.
        if (servizi().CancellaAppoggioTemp(*this, utente, RichiestaSalvata::IdProgramma()).toInteger() != 0) {
            frmMsgCom::msgCom(msErrori, QStringLiteral("&Ok"));
            pulizia();
            return false;
        }
        if (!LeggiComuniOK(false)) {
            pulizia();
            return false;
        }
        // The request was checked before the run; a type or causal read again that could not be
        // read would leave the run without its stock causals.
        QString nonUsato;
        if (LetCtrFatDocOrdErr(nonUsato) && DecodCodiceNonLetto())
            throw ErroreDecodCodice();
        avanzamentoAvviato = true;

        // The orders of the request (in manual mode the orders picked): their keys now, the orders
        // themselves page by page as they are converted.
        msFase = QStringLiteral("Evasione Ordini vendita: Selezione Ordini vendita");
        const std::vector<ChiaveOrdine> ordini = ChiaviOrdini();
        if (ordini.empty()) {
            // Nothing was done: the request saved for a recovery goes, as at a normal end.
            servizi().CancellaAppoggioTemp(*this, utente, RichiestaSalvata::IdProgramma());
            messaggio(QStringLiteral("Non ci sono Ordini vendita nell'intervallo"));
            if (miNumErrori > 0)
                frmMsgCom::msgCom(msErrori, QStringLiteral("&Ok"));
            pulizia();
            return false;
        }
        mlOrdiniSelezionati = static_cast<int32_t>(ordini.size());

        // Each stage counts its own work: the orders locked, then converted, of those selected.
        bool esci = false;
        lavoroAvviato = true;
        BloccaOrdini(ordini, esci);

        if (!esci)
            ConvertiOrdini(ordini, esci);

        FineEvasione(esci);
        // A run that lost its database has not ended: its list says so, and what to do.
        if (!DatabasePerso())
            frmMsgCom::msgCom(QStringLiteral("Elaborazione terminata"), QStringLiteral("&Ok"), {}, {}, {}, 80,
                              giSuonoAvviso != 0, 600, Variant(static_cast<int16_t>(24)));
        pulizia();
        return !esci;
    } catch (const AppError &e) {
        gestisciErrore({e.number(), e.description()});
    } catch (const std::exception &e) {
        gestisciErrore({0, QString::fromLocal8Bit(e.what())});
    }
    return false;
}

std::vector<ChiaveOrdine> scEvaOrdVen::ChiaviOrdini()
{
    std::vector<ChiaveOrdine> chiavi;
    GestRecordset letture;
    PagineOrdini pagine(letture, QStringLiteral("EvaOrdChiavi"), QStringLiteral("OrdVenTest.Anno, OrdVenTest.NumRif"),
                        DaSelOrd(obEvasManule, 0, 0), mlRighePagina);
    while (pagine.Prossima())
        for (; !letture.Eof(QStringLiteral("EvaOrdChiavi")); letture.MoveNext(QStringLiteral("EvaOrdChiavi")))
            chiavi.push_back(pagine.Chiave());
    chiavi.shrink_to_fit();
    return chiavi;
}

void scEvaOrdVen::ConvertiOrdini(const std::vector<ChiaveOrdine> &pOrdini, bool &pbEsci)
{
    GestRecordset &rs = mgRecs();
    mlContaAvanz = 0;
    mgAvanzElab().NuovaFase(QStringLiteral("Elaborazione Ordini"), mlOrdiniSelezionati);
    // The orders locked, in their order: one that has left the selection since is not converted,
    // nor one that came into it after the locks (the count passes over both).
    auto prossimo = pOrdini.begin();
    PagineOrdini pagine(rs, msAliasOrd, CampiSelOrd(), DaSelOrd(obEvasManule, 0, 0), mlRighePagina);
    while (!pbEsci && prossimo != pOrdini.end() && pagine.Prossima()) {
        for (; !pbEsci && prossimo != pOrdini.end() && !rs.Eof(msAliasOrd); rs.MoveNext(msAliasOrd)) {
            const ChiaveOrdine chiave = pagine.Chiave();
            while (prossimo != pOrdini.end() && *prossimo < chiave)
                ++prossimo;
            if (prossimo == pOrdini.end() || *prossimo != chiave)
                continue;
            ++prossimo;
            mlContaAvanz = static_cast<int32_t>(prossimo - pOrdini.begin());
            mgAvanzElab().Avanza(Variant(mlContaAvanz));
            EvadeOrdine(pbEsci);
            if (DatabasePerso())
                pbEsci = true;
        }
    }
    if (!pbEsci && mlContaAvanz < mlOrdiniSelezionati) {
        mlContaAvanz = mlOrdiniSelezionati;
        mgAvanzElab().Avanza(Variant(mlContaAvanz));
    }
    // A stop leaves locked only what the recovery has to finish: the orders not reached, and the
    // stopped one when nothing of it was written, go back to everyone (picked ones too: the
    // picking hands the rest to the recovery).
    if (!pbEsci || DatabasePerso())
        return;
    std::vector<ChiaveOrdine> liberi(prossimo, pOrdini.end());
    if (prossimo != pOrdini.begin() && !obEvACorrisp && !obSoloASaldo && nienteScritto(*(prossimo - 1), msTabDett)) {
        ggRecLock().Chiudi(msAliasLockOrd);
        msAliasLockOrd.clear();
        liberi.insert(liberi.begin(), *(prossimo - 1));
    }
    QString chiave;
    SbloccaOrdini(chiave, liberi, liberi.size());
}

void scEvaOrdVen::BloccaOrdini(const std::vector<ChiaveOrdine> &pOrdini, bool &pbEsci)
{
    msFase = QStringLiteral("Evasione Ordini vendita: Lock testate Ordini vendita");
    mlContaAvanz = 0;
    mgAvanzElab().NuovaFase(QStringLiteral("Lock testate Ordini vendita"), static_cast<int32_t>(pOrdini.size()));

    QString chiave;
    size_t ferma = 0;
    for (; ferma < pOrdini.size(); ++ferma) {
        ++mlContaAvanz;
        mgAvanzElab().Avanza(Variant(mlContaAvanz));
        const int16_t anno = pOrdini[ferma].anno;
        const int32_t numero = pOrdini[ferma].numRif;
        const QString ordine = QString::number(numero) + QStringLiteral(" anno ") + QString::number(anno);

        bool preso = false;
        try {
            if (!obEvasManule) {
                for (;;) {
                    QString utenteLock;
                    // a lock row another program is storing is asked for again, as a line is written again
                    const int16_t esito = BloccoRiprovando(chiave, [&] {
                        return BloccaOrdine(anno, numero, false, chiave, QStringLiteral("Il Ord"), utenteLock);
                    });
                    if (esito == EsitoBlocco::InUso || esito == EsitoBlocco::Conteso) {
                        // the user's own lock is named by what holds it
                        QString titolare = TitolareBlocco(utenteLock);
                        if (textEquals(utenteLock, ggMenuClient->NomeUtente()))
                            titolare += SessioneDelBloccoOrdine(utenteLock, anno, numero);
                        if (RiprovaBlocco(QStringLiteral("Ordini vendita n.rif ") + ordine + QStringLiteral(" in uso da ")
                                          + titolare))
                            continue;
                        pbEsci = true;
                    } else if (esito == EsitoBlocco::Errore) {
                        const ErroreBlocco &e = UltimoErroreBlocco();
                        AccodaErroreEva(e.numero, QStringLiteral("Ordini vendita n.rif ") + ordine
                                                      + QStringLiteral(" errore nel loccaggio della testata dell'ordine: ") + e.descrizione);
                        pbEsci = true;
                    } else {
                        preso = true;
                    }
                    break;
                }
            }
            // The lock row stays; the key keeps its alias for the next order.
            ggRecLock().Chiudi(chiave);
            // The state as it is now: another user may have fulfilled the order since the selection.
            QString stato;
            if (!pbEsci)
                RiprovaSuConflitto([&] { stato = StatoOrdineAttuale(anno, numero); }, [] {});
            if (stato.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0) {
                messaggio(QStringLiteral("Ord n.rif ") + ordine + QStringLiteral(" Gi\u00e0 evaso. "));
                pbEsci = true;
                // The stopping order's own lock was taken before the stop.
                if (preso)
                    ++ferma;
            }
        } catch (const AppError &e) {
            // What could not be read stops the locks as a lock refused does: those taken go back.
            ggRecLock().Chiudi(chiave);
            AccodaErroreEva(e.number(), eDatabasePerso(UtilGenerali::NumeroErrore(e))
                                            ? e.description()
                                            : QStringLiteral("Ordini vendita n.rif ") + ordine + QStringLiteral(": ") + e.description());
            pbEsci = true;
            if (preso)
                ++ferma;
        }
        if (pbEsci)
            break;
    }
    if (pbEsci)
        SbloccaOrdini(chiave, pOrdini, ferma);
}

void scEvaOrdVen::SbloccaOrdini(QString &psChiave, const std::vector<ChiaveOrdine> &pOrdini, size_t plFinoA)
{
    msFase = QStringLiteral("Evasione Ordini vendita: Sblocco testate Ordini vendita dopo un errore in Lock");
    const QString utente = ggMenuClient->NomeUtente();
    // Without the database every release would fail the same way: the locks stay for the recovery.
    for (size_t i = 0; i < plFinoA && i < pOrdini.size() && !DatabasePerso(); ++i) {
        const int16_t anno = pOrdini[i].anno;
        const int32_t numero = pOrdini[i].numRif;
        QString utenteLock;
        const int16_t esito = BloccaOrdine(anno, numero, true, psChiave, QStringLiteral("Il Ord"), utenteLock);
        if (esito == EsitoBlocco::Assente)
            continue;
        if (esito != EsitoBlocco::Preso || !textEquals(utenteLock, utente)) {
            const ErroreBlocco &e = UltimoErroreBlocco();
            AccodaErroreEva(e.numero, QStringLiteral("Errore nella riapertura del recordset di lock, Ordine n.rif ")
                                          + QString::number(numero) + QStringLiteral(" anno ") + QString::number(anno)
                                          + QStringLiteral(" in uso da ") + TitolareBlocco(utenteLock) + QStringLiteral(" : ") + e.descrizione);
            if (esito != EsitoBlocco::Preso)
                ggRecLock().Chiudi(psChiave);
            continue;
        }
        try {
            SbloccaRecord(psChiave, true);
        } catch (const AppError &e) {
            // That lock stays; the walk goes on releasing the others. After a stop on a record
            // held past every attempt the others would wait as long (a SQLite file is held whole):
            // they stay for the recovery.
            AccodaErroreEva(e.number(), QStringLiteral("Ordine n.rif ") + QString::number(numero) + QStringLiteral(" anno ")
                                            + QString::number(anno) + QStringLiteral(": ") + e.description());
            if (TentativiEsauriti() && EConflitto(UtilGenerali::NumeroErrore(e)))
                break;
        }
    }
    ggRecLock().Chiudi(psChiave);
}

QString scEvaOrdVen::StatoOrdineAttuale(int16_t piAnno, int32_t plNumRif)
{
    GestRecordset letto;
    const QString alias = letto.Apri(*ggDbAzienda, gsNomeConn, {},
                                     QStringLiteral("Select OrdVenTest.Stato from OrdVenTest Where OrdVenTest.Anno = ")
                                         + I(Variant(piAnno)) + QStringLiteral(" AND OrdVenTest.NumRif = ")
                                         + L(Variant(plNumRif)));
    return letto.LeggiCampo(alias, u"Stato").text();
}
