// The run's common set-up (error list, saved request, target tables, progress display, menu
// settings) and the check of the order type's stock causals.
#include "scevaordven.h"

#include "codiciblocco.h"
#include "decodcodice.h"
#include "identitarun.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "contesto.h"
#include "dialoghi.h"
#include "parametri.h"
#include "presentazione.h"
#include "serviziEvasione.h"
#include "textcompare.h"
#include "utilgenerali.h"

namespace {

// Reads a menu parameter as text; every menu setting this file uses goes through here.
QString parametroMenu(const QString &nome) { return LeggiParamMenu(nome).text(); }

} // namespace

QString scEvaOrdVen::ProgrammaRun() const
{
    // An explicitly set run program name wins; otherwise the name registered for the start entry
    // is used, which is the value DocDaElab rows are written with.
    return msProgrammaRun.isEmpty() ? VoceRegistrata(VoceDiAvvio()) : msProgrammaRun;
}

QString scEvaOrdVen::DocumentoEvaso() const
{
    // A cash-sale run makes no document, so it names the stock movement whatever the target type
    // is; otherwise type F is an invoice and any other code is a delivery note.
    if (obEvACorrisp)
        return QStringLiteral("movimento di magazzino");
    return textEquals(osDocEvaTipo, u"F") ? QStringLiteral("fattura") : QStringLiteral("DDT");
}

bool scEvaOrdVen::LeggiComuniOK(bool pbRipri, const Variant &pvTerminaleMenu)
{
    // Each call starts clean: the errors, the lost-database flag and the recovery request left by
    // an earlier run on the same object are reset.
    msErrori.clear();
    miNumErrori = 0;
    mbDatabasePerso = false;
    mbRipristinoRichiesto = false;
    // What a previous run came to know of documents and types is read again.
    mUltimeRighe.clear();
    mNoteTipoDocumento = {};
    mRigheOrdineTenute = {};
    mOrdineSenzaSpese = {};
    mContiClientiTrovati.clear();
    mProgressiviAlLimite = {};

    // A recovery imports the temporary work data saved under the user (the terminal the menu
    // gives, else the logged-in user), while a new run creates that data; a result of 1 or more
    // from either stops the run.
    if (pbRipri) {
        const QString utente = pvTerminaleMenu.isEmpty() ? ggMenuClient->NomeUtente() : pvTerminaleMenu.text();
        if (servizi().ImportaAppoggioTemp(*this, utente) >= 1)
            return false;
    } else if (servizi().CreaAppoggioTemp(*this) >= 1) {
        return false;
    }

    // Normalised to exactly S or N, so any value other than S, including an empty one, becomes N.
    msGesTaglie = textEquals(parametroMenu(QStringLiteral("Mag.GesTaglie")), u"S") ? QStringLiteral("S") : QStringLiteral("N");

    // The target type; a cash sale has none, and a code not found leaves every field empty. A
    // type that could not be read stops the run: its empty fields would make delivery notes of
    // invoices.
    Variant campi = ListaCampi({"Tipo", "MagCausaleRientro", "FattAccomp", "FattDocEvasione", "PrezzoDDT", "DoveStampoDesLung"});
    QString descrizione;
    if (DecodCodice(QStringLiteral("FattDocumento"), Variant(osTipoDocEva), descrizione, std::nullopt, 0, 8, QString(), 0,
                    &campi)
            .toInteger() == 1)
        throw ErroreDecodCodice();
    // The indexes follow the field list above, so adding a field means keeping that order.
    osDocEvaTipo = ValoreInLista(campi, 0);
    msFattAccomp = ValoreInLista(campi, 2);
    msFattDocEvasione = ValoreInLista(campi, 3);
    msPrezzoDDT = ValoreInLista(campi, 4);
    osDoveDesLunga = ValoreInLista(campi, 5);

    // Any type other than F, an empty one included, targets the delivery-note tables and lock. An
    // invoice also needs the sales VAT prefix; without it the run stops after a message.
    if (!textEquals(osDocEvaTipo, u"F")) {
        msTabTesta = QStringLiteral("DdtTest");
        msTabDett = QStringLiteral("DdtDett");
        msTabLiv = QStringLiteral("DdtLiv");
        msTabSpese = QStringLiteral("DdtSpese");
        msTipoLockTes = CodiceBlocco::Ddt();
    } else {
        if (parametroMenu(QStringLiteral("Ditta.RegIvaVen")).isEmpty()) {
            frmMsgCom::msgCom(QStringLiteral("Manca nella tabella ditta il prefisso iva vendite"), QStringLiteral("&Ok"));
            return false;
        }
        msTabTesta = QStringLiteral("FatTest");
        msTabDett = QStringLiteral("FatDett");
        msTabLiv = QStringLiteral("FatLiv");
        msTabSpese = QStringLiteral("FatSpese");
        msTipoLockTes = CodiceBlocco::Fattura();
    }

    // The progress window is set up only once the target is known, so a failed type check returns
    // before anything is shown.
    AvanzamentoElab &avanzamento = mgAvanzElab();
    avanzamento.ImpostaForm(FinestraAvanzamentoEvasione());
    avanzamento.Avvia(0, QStringLiteral(" Evasione Ordini vendita"), 0, true, true, Variant(static_cast<int16_t>(24)),
                      QStringLiteral(" Evasione Ordini vendita"), 2, true);
    ClessidraEvasione(true);
    avanzamento.ImpostaMassimo(0, true, Variant(static_cast<int16_t>(16)));
    avanzamento.Avanza(Variant(static_cast<int32_t>(0)), Variant(QStringLiteral("Evasione Ordini vendita in corso")), true);

    msComeEva = parametroMenu(QStringLiteral("Fat.ComeEva"));
    // Unless the menu says N, the four free header descriptions and rows to fulfil are read into
    // slots 1 to 4; slot 0 is not filled here.
    if (!textEquals(msComeEva, u"N")) {
        for (int i = 1; i <= 4; ++i) {
            msDescLibTest[static_cast<size_t>(i)] = parametroMenu(QStringLiteral("Fat.DescLibTest") + QString::number(i));
            msRigaDaEva[static_cast<size_t>(i)] = parametroMenu(QStringLiteral("Fat.RigaDaEva") + QString::number(i));
        }
    }
    return true;
}

bool scEvaOrdVen::LetCtrFatDocOrdErr(QString &psErrore)
{
    // Cleared first, so a type without a causal, or a failure part-way through, leaves none of a
    // previous order type's values behind.
    QString causale;
    msCarScar.clear();
    msDestCorr.clear();
    msGruppoCliCorr.clear();
    msMastroCliCorr.clear();
    msContoCliCorr.clear();
    msCausaleDiBa.clear();
    msScaricoComp.clear();

    // Decodes the code into the fields asked; a code not found or not read is a failure whose
    // reason names the reference (a feminine one: "la causale").
    const auto manca = [&](const QString &tipo, const QString &codice, Variant &campi, const QString &rif, bool femminile) {
        QString descrizione;
        const int16_t esito =
            DecodCodice(tipo, Variant(codice), descrizione, std::nullopt, 0, 8, QString(), 0, &campi).toInteger();
        // DecodCodice gives -1 for a code not found and 1 for a read error, and every other result
        // counts as found. For example, a missing type ABC gives "tipo documento ABC non trovato".
        if (esito == -1)
            psErrore = rif + (femminile ? QStringLiteral(" non trovata") : QStringLiteral(" non trovato"));
        else if (esito == 1)
            psErrore = (femminile ? QStringLiteral("Errore nella lettura della ") : QStringLiteral("Errore nella lettura del ")) +
                       rif + ParoleErroreDecodCodice();
        return esito == -1 || esito == 1;
    };

    const QString tipo = QStringLiteral("tipo documento ") + osFattDocOrd;
    Variant campi = ListaCampi({"MagCausale", "MagCausaleRientro"});
    // The method returns true on failure, with psErrore set, and false when every check passes.
    if (manca(QStringLiteral("FattDocumento"), osFattDocOrd, campi, tipo, false))
        return true;
    causale = ValoreInLista(campi, 0);
    // The second field is the causal used for a cash-sale fulfilment; it is checked further down
    // only when obEvACorrisp is set.
    msCausaleCorr = ValoreInLista(campi, 1);

    if (!causale.isEmpty()) {
        campi = ListaCampi({"CarScar", "MagCausaleDiBa"});
        if (manca(QStringLiteral("MagCausale"), causale, campi, QStringLiteral("causale di magazzino ") + causale, true))
            return true;
        msCarScar = ValoreInLista(campi, 0);
        msCausaleDiBa = ValoreInLista(campi, 1);
        // When the causal names a bill-of-materials causal, that causal's component issue code is
        // read; a code not found leaves msScaricoComp empty without failing.
        if (!msCausaleDiBa.isEmpty()) {
            QString nonUsato;
            campi = ListaCampi({"MagScaricoComp"});
            const int16_t esito = DecodCodice(QStringLiteral("MagCausale"), Variant(msCausaleDiBa), nonUsato, std::nullopt, 0,
                                              8, QString(), 0, &campi)
                                      .toInteger();
            // a causal not found has no components to issue; one not read is no answer
            if (esito == 1) {
                psErrore = QStringLiteral("Errore nella lettura della causale di magazzino ") + msCausaleDiBa +
                           ParoleErroreDecodCodice();
                return true;
            }
            if (esito != -1)
                msScaricoComp = ValoreInLista(campi, 0);
        }
    }

    // A cash sale needs the type's cash-sale causal. When that causal's Dest is C, the customer
    // account comes from the menu parameters, and only its Conto part must be present.
    if (obEvACorrisp) {
        if (msCausaleCorr.isEmpty()) {
            psErrore = QStringLiteral("Nel ") + tipo + QStringLiteral(" manca la causale di magazzino per evasione a corrispettivo");
            return true;
        }
        campi = ListaCampi({"Dest"});
        if (manca(QStringLiteral("MagCausale"), msCausaleCorr, campi,
                  QStringLiteral("causale di magazzino per evasione a corrispettivo ") + msCausaleCorr, true))
            return true;
        msDestCorr = ValoreInLista(campi, 0);
        if (textEquals(msDestCorr, u"C")) {
            msGruppoCliCorr = parametroMenu(QStringLiteral("CauCon.GruppoCliCorr"));
            msMastroCliCorr = parametroMenu(QStringLiteral("CauCon.MastroCliCorr"));
            msContoCliCorr = parametroMenu(QStringLiteral("CauCon.ContoCliCorr"));
            if (msContoCliCorr.isEmpty()) {
                psErrore = QStringLiteral("Manca nei parametri iniziali (Conti comuni) il codice cliente per corrispettivo");
                return true;
            }
        }
    }

    // The target type must be one the dialog offers: a delivery-note or invoice type. Any
    // other code would give documents of a type that does not exist.
    if (!obEvACorrisp && !osTipoDocEva.trimmed().isEmpty()) {
        QString descrizione;
        const int16_t esito = DecodCodice(QStringLiteral("FattDocumento"), Variant(osTipoDocEva), descrizione, std::nullopt,
                                          0, 8, QString(), 0, nullptr, FiltroTipoEvasione())
                                  .toInteger();
        // This lookup is limited by FiltroTipoEvasione; its -1 and 1 results give the same
        // not-found and read-error messages as the other decodes.
        if (esito == -1 || esito == 1) {
            const QString rif = QStringLiteral("tipo documento di evasione ") + osTipoDocEva;
            psErrore = esito == -1 ? rif + QStringLiteral(" non trovato")
                                   : QStringLiteral("Errore nella lettura del ") + rif + ParoleErroreDecodCodice();
            return true;
        }
    }
    return false;
}

QString FiltroTipoEvasione()
{
    // Builds the SQL condition for target types: type B or F, sign +, and the Interno condition
    // that CondizioneFlagNonS gives.
    return QStringLiteral("(tipo=") + sqlEva::T(QStringLiteral("B")) + QStringLiteral(" or tipo=")
           + sqlEva::T(QStringLiteral("F")) + QStringLiteral(") and Segno = '+' and")
           + CondizioneFlagNonS(QStringLiteral("Interno"));
}
