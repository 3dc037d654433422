#include "recupero.h"

#include "apperror.h"
#include "bloccoselezione.h"
#include "codiciblocco.h"
#include "contesto.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "identitarun.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "richiestasalvata.h"
#include "ripristinocomune.h"
#include "ripristinomovimenti.h"
#include "ripristinoordini.h"
#include "ripristinotestate.h"
#include "runinterrotta.h"
#include "scevaordven.h"
#include "segnorun.h"
#include "serviziEvasione.h"
#include "utentemenu.h"

#include <algorithm>
#include <optional>
#include <vector>

using namespace sqlEva;
using namespace ripristino;

namespace {

// Whether no run or recovery of the user is going, whatever its menu entry: every order lock of
// the user, every document the user registered, may be a live run's. A run of another
// workstation whose end cannot be told from here is taken over when the user confirms it is over
// (`forza`, or the answer to the question); its mark goes then.
bool nessunaRunViva(const QString &utente, bool forza)
{
    const std::vector<RunSegnata> vive = RunVive(utente, true);
    const auto certa = std::find_if(vive.begin(), vive.end(), [](const RunSegnata &r) { return !r.incerta; });
    if (certa != vive.end()) {
        frmMsgCom::msgCom(QStringLiteral("Ripristino non eseguito: ") + NomeRunSegnata(*certa) +
                              QStringLiteral(" \u00e8 ancora in corso ") + DoveEQuando(*certa) +
                              (certa->ripristino ? QStringLiteral(".")
                                                 : QStringLiteral(". Lanciare il ripristino quando sar\u00e0 terminata.")),
                          QStringLiteral("&Ok"));
        return false;
    }
    for (const RunSegnata &r : vive) {
        const QString run = NomeRunSegnata(r) + QLatin1Char(' ') + DoveEQuando(r);
        if (forza) {
            giornale(QStringLiteral("ripristino"), QStringLiteral("Data per terminata ") + run);
            continue;
        }
        const QString domanda =
            QStringLiteral("Risulta in corso ") + run +
            QStringLiteral(", che da questa postazione non si pu\u00f2 verificare.\r\nSe non \u00e8 pi\u00f9 in corso "
                           "(il programma \u00e8 stato chiuso o la postazione spenta) il ripristino pu\u00f2 prenderne il "
                           "posto.\r\n") +
            (r.ripristino ? QStringLiteral("Il ripristino \u00e8 terminato?") : QStringLiteral("L'evasione \u00e8 terminata?"));
        if (frmMsgCom::msgCom(domanda, QStringLiteral("&S\u00ec"), Variant(QStringLiteral("&No")), Variant(), Variant(), 80,
                              false, 600, Variant(), 2) != 1) {
            frmMsgCom::msgCom(QStringLiteral("Ripristino non eseguito: ") + run +
                                  QStringLiteral(" potrebbe essere ancora in corso."),
                              QStringLiteral("&Ok"));
            return false;
        }
    }
    TogliSegni(vive);
    return true;
}

// Without the request the interrupted run saved (a run of an older version could lose it to a
// later run), what the run left says its menu entry, year and kind of document: its registered
// documents, else its document headers' locks. The criteria are then those given.
void contestoDaiResti(scEvaOrdVen &eva, const QString &utente)
{
    const std::optional<RestiRun> resti = RestiDellaRun(utente);
    if (!resti)
        return;
    if (!resti->programma.isEmpty())
        eva.msProgrammaRun = resti->programma;
    const QString &tipoLock = resti->tipoLock;
    const Chiave doc{resti->anno, resti->documento};
    eva.oiAnno = doc.anno;
    if (tipoLock.isEmpty())
        return;
    const std::vector<std::vector<Variant>> tipo =
        valori(QStringLiteral("Select FattDocumento from ") + tipologia(tipoLock).testa + chiaveDocumento(doc), 1);
    if (tipo.empty() || tipo.front().front().text().trimmed().isEmpty())
        return;
    eva.osTipoDocEva = tipo.front().front().text().trimmed();
    eva.obEvACorrisp = false;
    eva.obSoloASaldo = false;
}

// Documents of the user registered under another menu entry or year than the run recovered: of
// another interrupted run, which a recovery of its own finishes. Named in the list; false when
// there are some.
bool nessunAltroRegistrato(scEvaOrdVen &eva, const QString &utente)
{
    const std::vector<std::vector<Variant>> altri = valori(
        QStringLiteral("Select Programma, Anno, NumReg from DocDaElab Where Utente = ") + T(utente) +
            QStringLiteral(" AND (Programma <> ") + T(eva.ProgrammaRun()) + QStringLiteral(" OR Anno <> ") + sqlEva::L(eva.oiAnno) +
            QStringLiteral(") Order by Anno, NumReg"),
        3);
    if (altri.empty())
        return true;
    eva.msFase = FaseRipristino();
    for (const std::vector<Variant> &r : altri)
        eva.AccodaErroreEva(0, QStringLiteral("Documento n.rif %1 anno %2 di un'altra evasione interrotta (voce di menu "
                                              "%3): resta da ripristinare")
                                   .arg(r[2].toLong())
                                   .arg(r[1].toInteger())
                                   .arg(r[0].text()));
    return false;
}

// A recovery stopped by the database ends its list as a stopped run does, while the interrupted
// run still waits (also when what it left cannot be read). A lost database has said it already.
void richiestaRipristino(scEvaOrdVen &eva, const QString &utente)
{
    if (eva.DatabasePerso())
        return;
    bool resta = true;
    try {
        resta = RunInterrottaDellUtente(utente).has_value();
    } catch (const AppError &) {
    }
    if (resta)
        eva.AccodaRichiestaRipristino();
}

} // namespace

EsitoRipristino RecuperaEvasione(scEvaOrdVen &eva, bool forza)
{
    if (!UtenteMenuIndicato())
        return EsitoRipristino::Fallito;
    const QString utente = ggMenuClient->NomeUtente();
    bool fallito = false;
    int rifiutati = 0;
    // The orders left for another recovery (year 0: any year).
    std::vector<Chiave> lasciati;
    // What another interrupted run left (another menu entry or year): for a recovery of its own.
    bool altriResti = false;
    SegnoRun segno;
    try {
        // the orders, documents and locks of a run still going are not the recovery's to touch
        if (!nessunaRunViva(utente, forza))
            return EsitoRipristino::Fallito;
        // and no run or other recovery of the user starts while this one works
        if (const OccupanteSegno tenuta = segno.prendi(utente, true)) {
            frmMsgCom::msgCom(QStringLiteral("Ripristino non eseguito: ") + NomeRunSegnata(*tenuta) +
                                  QStringLiteral(" \u00e8 in corso ") + DoveEQuando(*tenuta) + QLatin1Char('.'),
                              QStringLiteral("&Ok"));
            return EsitoRipristino::Fallito;
        }
    } catch (const AppError &e) {
        eva.msFase = FaseRipristino();
        eva.AccodaErroreEva(e.number(), e.description());
        richiestaRipristino(eva, utente);
        frmMsgCom::msgCom(eva.msErrori, QStringLiteral("&Ok"));
        return EsitoRipristino::Fallito;
    }
    try {
        eva.msFase = FaseRipristino();
        // Nothing of the user's waits (another user's interrupted run is that user's to recover);
        // a request alone is a run that died before it took anything.
        if (!RunInterrottaDellUtente(utente)) {
            if (eva.servizi().CancellaAppoggioTemp(eva, utente, RichiestaSalvata::IdProgramma()).toInteger() != 0) {
                frmMsgCom::msgCom(eva.msErrori, QStringLiteral("&Ok"));
                return EsitoRipristino::Fallito;
            }
            frmMsgCom::msgCom(QStringLiteral("Non risultano evasioni ordini interrotte dell'utente ") + utente +
                                  QStringLiteral(": non c'\u00e8 nulla da ripristinare."),
                              QStringLiteral("&Ok"));
            return EsitoRipristino::Completo;
        }
        // What the interrupted run was doing is its saved request: its kind of document, year,
        // criteria, rates and menu entry. One run of the user at a time, and none while an
        // interrupted one waits: no later run of the user has replaced it.
        const bool salvata = CiSonoRighe(QStringLiteral("from AppoggioTemp Where Utente = ") + T(utente)
                                    + QStringLiteral(" AND IdProgramma = ") + T(RichiestaSalvata::IdProgramma()));
        eva.msProgrammaRun.clear();
        if (!salvata)
            contestoDaiResti(eva, utente);
        if (!eva.LeggiComuniOK(salvata, Variant(utente)))
            return EsitoRipristino::Fallito;
        if (eva.ProgrammaRun() != VoceRegistrata(VoceDiAvvio()))
            giornale(QStringLiteral("ripristino"), QStringLiteral("Evasione della voce di menu ") + eva.ProgrammaRun());
        // A cash sale registers no document, and the locks of its movements name their orders.
        if (!CiSonoRighe(DaDocDaElab(eva, utente)) && !movimentiFermi().empty())
            eva.obEvACorrisp = true;
        recuperaMovimenti(eva, lasciati);
        QString nonUsato;
        eva.LetCtrFatDocOrdErr(nonUsato);

        // An order that cannot be finished is said and left; the others are finished all the same.
        const auto lasciato = [&](const Chiave &o) {
            return std::any_of(lasciati.begin(), lasciati.end(),
                               [&](const Chiave &l) { return l.numero == o.numero && (l.anno == 0 || l.anno == o.anno); });
        };
        std::vector<Chiave> ordini =
            chiavi(QStringLiteral("Select Anno, NumReg") + bloccoDellUtente(CodiceBlocco::Ordine()) +
                   QStringLiteral(" Order by Anno, NumReg"));
        // the orders a picking session of the user holds while picking are the session's, also
        // when its program died: the user's next picking takes them back
        std::erase_if(ordini, [&](const Chiave &o) { return OrdineDellaSelezione(utente, o.anno, o.numero); });
        // The headers the run never registered first: an order goes into the one made for it, and
        // a number is judged unused before the recovery numbers documents of its own.
        if (!eva.obEvACorrisp)
            altriResti = !liberaTestateNonRegistrate(eva, ordini);
        std::vector<Chiave> sospesi;
        for (const Chiave &o : ordini) {
            // Without the database every other order would fail the same way.
            if (eva.DatabasePerso())
                break;
            // the order of a movement left unfinished gets no second one
            if (lasciato(o))
                continue;
            bool esci = false;
            Ripreso r = Ripreso::Sospeso;
            try {
                r = recuperaOrdine(eva, o, esci);
            } catch (const AppError &e) {
                eva.AccodaErroreEva(e.number(), e.description());
            }
            if (r == Ripreso::Rifiutato)
                ++rifiutati;
            if (r != Ripreso::Sospeso)
                continue;
            if (esci)
                eva.AccodaErroreEva(0, ordineNonCompletato(o));
            sospesi.push_back(o);
        }
        lasciati.insert(lasciati.end(), sospesi.begin(), sospesi.end());
        fallito = eva.DatabasePerso();
        if (!eva.obEvACorrisp && !fallito) {
            liberaTestateIncomplete(eva);
            // The documents holding lines of an order left for another recovery stay open with it.
            QStringList daTenere;
            for (const Chiave &o : sospesi) {
                if (const int32_t doc = documentoDellOrdine(eva, o))
                    daTenere << sqlEva::L(doc);
            }
            GestRecordset &rs = eva.mgRecs();
            eva.msAliasDocDaElab = QStringLiteral("EvaOrdDocDaElab");
            rs.Apri(*ggDbAzienda, gsNomeConn, eva.msAliasDocDaElab,
                    QStringLiteral("Select *") + DaDocDaElab(eva, utente)
                        + (daTenere.isEmpty() ? QString()
                                              : QStringLiteral(" AND NumReg Not In (") + daTenere.join(u',') + QStringLiteral(")")),
                    false, dbOpenDynaset);
            eva.servizi().ChiudiFatBolle(eva, eva.msAliasDocDaElab, fallito, eva.mgAvanzElab());
            rs.Chiudi(eva.msAliasDocDaElab);
            rs.Chiudi(eva.msAliasOrd);
        }
        if (!fallito && !nessunAltroRegistrato(eva, utente))
            altriResti = true;
        // The request goes with the run it belongs to: another interrupted run's leftovers are
        // found by a recovery of their own, from what that run left.
        if (!fallito && lasciati.empty())
            eva.servizi().CancellaAppoggioTemp(eva, utente, RichiestaSalvata::IdProgramma());
    } catch (const AppError &e) {
        eva.AccodaErroreEva(e.number(), e.description());
        fallito = true;
    }
    eva.mgAvanzElab().Termina(true);
    eva.RilasciaRecordset();
    if (fallito)
        richiestaRipristino(eva, utente);
    if (altriResti && !fallito)
        eva.AccodaRigaErrore(QStringLiteral("Lanciare di nuovo il programma di ripristino per completare l'altra evasione "
                                            "interrotta."));
    if (eva.miNumErrori > 0)
        frmMsgCom::msgCom(eva.msErrori, QStringLiteral("&Ok"));
    eva.msProgrammaRun.clear();
    if (fallito || !lasciati.empty() || altriResti)
        return EsitoRipristino::Fallito;
    frmMsgCom::msgCom(QStringLiteral("Ripristino terminato"), QStringLiteral("&Ok"));
    return eva.miNumErrori > 0 || rifiutati > 0 ? EsitoRipristino::ConErrori : EsitoRipristino::Completo;
}
