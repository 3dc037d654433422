/*
 * Carries the menu server's commands into the program and reports failures back to it.
 * scMenuComandiClie connects its MenuClient's command signal, records the last command and
 * parameter, and passes them on to the EseguiComandoPrg hook. EseguiComandoMenu picks the action
 * by the command's lower-cased name and always leaves an answer in pvRitComando. AttivaForm loads
 * or brings forward a program window and hands it the launch keys. It works with the lookup window
 * ggFrmAiuto, which it hides when needed and marks for the main form's TimVarie. SegnalaErrore
 * sends a report to the menu server and shows it locally only when that fails.
 */
#include "menucomandi.h"

#include "avvio.h"
#include "chiusura.h"
#include "contesto.h"
#include "finestraconnessione.h"
#include "formprogramma.h"
#include "forms.h"
#include "frmprincipale.h"
#include "gestioneforms.h"
#include "guard.h"
#include "menuclient.h"
#include "messaggife.h"
#include "mostraform.h"
#include "numparse.h"
#include "utilgenerali.h"

#include <QApplication>
#include <QTimer>

// Set by the help component's key events and returned by "keyprgprim" and "keyprgsec".
QString gsKeyPrgPrim;
QString gsKeyPrgSec;
// Answered as it stands to "comandoprgclie".
QString gsComandoPrgClie;

namespace {

// An error number that AttivaForm treats as a quiet failure: it returns false with no report.
constexpr int32_t kErrFormNonVisualizzabile = 364;

bool aiutoVisibile()
{
    return ggFrmAiuto && ggFrmAiuto->isVisible();
}

void nascondiAiuto()
{
    // invokeMethod returns false when the window has no HideFrm, and a plain hide is used then.
    if (!QMetaObject::invokeMethod(ggFrmAiuto.data(), "HideFrm"))
        ggFrmAiuto->hide();
}

// The window the lookup window serves (nullptr when it does not say).
QWidget *formServitaDaAiuto()
{
    // Empty or non-widget values of "ofrmAttiva" give nullptr.
    return qobject_cast<QWidget *>(ggFrmAiuto->property("ofrmAttiva").value<QObject *>());
}

// A window cannot take the focus while a modal window other than itself is open.
bool daFuoco(QWidget *form)
{
    const QWidget *modale = QApplication::activeModalWidget();
    if (modale && modale != form)
        return false;
    form->raise();
    form->activateWindow();
    return true;
}

void fuocoAllaFormAttiva()
{
    if (QWidget *attiva = QApplication::activeWindow())
        attiva->activateWindow();
}

void consegnaChiavi(FormProgramma &f, const QString &keySec, const QString &keyLancia, const QString &keySecLancia,
                    const QString &paramLancia)
{
    f.osKeySec = keySec;
    f.osKeyLancia = keyLancia;
    f.osKeySecLancia = keySecLancia;
    f.osParamLancia = paramLancia;
    // The form's parameter comes from the menu client's current launch, not from the arguments.
    f.osParam = ggMenuClient->LancioCorrente().osParam;
}

// The form's number in the window state MostraForm takes: the workstation's choice when it
// made one, else the launch request's.
int16_t statoFinestra()
{
    // The workstation's state is used only when numeric; otherwise the leading number of the
    // launch's osTipoForm is used.
    if (Variant(gsStatoFinestra).isNumeric())
        return Variant(gsStatoFinestra).toInteger();
    return static_cast<int16_t>(leadingNumber(ggMenuClient->LancioCorrente().osTipoForm));
}

// A loaded window brought forward; the keys handed over when a launching program is named.
bool attivaCaricata(QWidget *form, const std::optional<QString> &caption, const QString &keySec,
                    const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia,
                    bool &aiutoNascosto)
{
    if (form->isHidden())
        form->show();
    QWidget *attiva = QApplication::activeWindow();
    // The active window counts as this form when the names match in any letter case and, if a
    // caption is given, its caption contains it.
    const bool eQuella = attiva && NomeForm(attiva).compare(NomeForm(form), Qt::CaseInsensitive) == 0 &&
                         (!caption || CaptionForm(attiva).contains(*caption, Qt::CaseInsensitive));
    // The form is already in front, so the lookup window on top of it takes the focus back.
    if (eQuella && aiutoVisibile()) {
        ggFrmAiuto->activateWindow();
        return true;
    }
    // Another modal window blocks the focus. A lookup window serving a different form is hidden
    // and false is returned, so AttivaForm shows the form again; otherwise the active window keeps
    // the focus.
    if (!eQuella && !daFuoco(form)) {
        if (aiutoVisibile() && formServitaDaAiuto() != form) {
            nascondiAiuto();
            aiutoNascosto = true;
            return false; // opened again below
        }
        fuocoAllaFormAttiva();
    }
    // Keys are handed over only when a launching program is named; a failure inside the form's
    // AttivatoDaAltri is dropped.
    if (!keyLancia.isEmpty()) {
        if (FormProgramma *f = formProgramma(form)) {
            try {
                consegnaChiavi(*f, keySec, keyLancia, keySecLancia, paramLancia);
                f->AttivatoDaAltri();
            } catch (...) {
            }
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- the command sink

scMenuComandiClie::scMenuComandiClie()
{
    impostaOgMenuClient(std::shared_ptr<MenuClient>(creaMenuClient()));
}

scMenuComandiClie::~scMenuComandiClie() = default;

void scMenuComandiClie::impostaOgMenuClient(std::shared_ptr<MenuClient> client)
{
    // The old client is disconnected first, so a replaced client's signals no longer reach this
    // sink.
    if (m_client)
        m_client->disconnect(this);
    m_client = std::move(client);
    if (m_client) {
        // A direct connection, because the slot fills pvRitComando by reference before the emit
        // returns.
        connect(m_client.get(), &MenuClient::EseguiComando, this, &scMenuComandiClie::mgMenuClient_EseguiComando,
                Qt::DirectConnection);
        connect(m_client.get(), &MenuClient::CollegamentoPerso, this,
                [] { guarded("MenuClient::CollegamentoPerso", [] { CollegamentoMenuPerso(); }); });
    }
}

void scMenuComandiClie::mgMenuClient_EseguiComando(const QString &psIdMenu, const QString &psKeySec,
                                                   const QString &psCom, const Variant &pvParam,
                                                   Variant &pvRitComando)
{
    UltCom = psCom;
    UltParamVar = pvParam;
    if (pvParam.isArray()) {
        const VariantArray &a = pvParam.toArray();
        // For an array parameter, UltParam is the first item's text; an empty array gives an empty
        // string.
        UltParam = a.items.empty() ? QString() : a.items.front().text();
    } else {
        UltParam = pvParam.text();
    }
    EseguiComandoPrg(psIdMenu, psKeySec, psCom, pvParam, pvRitComando);
}

// ---------------------------------------------------------------- the dispatcher

void EseguiComandoMenu(const QString &, const QString &psKeySec, const QString &psCom, const Variant &pvParam,
                       Variant &pvRitComando)
{
    // The answer starts empty, so unknown commands answer an empty string.
    pvRitComando = Variant(QString());
    const QString com = psCom.toLower();
    try {
        if (com == QLatin1String("fine")) {
            // The flag is raised only for FineProgramma's run. If windows are still loaded
            // afterwards, the program stayed open, and the answer is gsStatoModale or "No Chiudi".
            gbChiusuraDaMenu = true;
            FineProgramma();
            gbChiusuraDaMenu = false;
            if (Forms::Count() == 0)
                pvRitComando = Variant(QString());
            else
                pvRitComando = Variant(gsStatoModale.isEmpty() ? QStringLiteral("No Chiudi") : gsStatoModale);
        } else if (com == QLatin1String("esiste")) {
            pvRitComando = Variant(true);
        } else if (com == QLatin1String("ritornoa")) {
            const QString nome = pvParam.text();
            // A missing or unloaded window name only refreshes the lookup window with "Aggiorna"
            // and gives the focus back; a loaded one is reopened by name.
            if (nome.isEmpty() || !FormCaricata(nome)) {
                try {
                    if (aiutoVisibile())
                        QMetaObject::invokeMethod(ggFrmAiuto.data(), "ButtonComando", Q_ARG(QString, QStringLiteral("Aggiorna")));
                    fuocoAllaFormAttiva();
                } catch (...) {
                }
            } else {
                ApriFormNome(nome, false, {}, {}, {}, {});
            }
        } else if (com == QLatin1String("attiva")) {
            // PrepLancio fills the current launch; the window's name is option "F" of its
            // parameter, trimmed, and this is a first activation.
            ggMenuClient->PrepLancio(psKeySec);
            const QString nome = UtilGenerali::ValoreOpzione(ggMenuClient->LancioCorrente().osParam, QStringLiteral("F")).trimmed();
            const QString chiLancia = ggMenuClient->LancioCorrente().osChiLancia;
            const QString keySecLancia = ggMenuClient->LancioCorrente().osKeySecLancia;
            const QString paramLancia = ggMenuClient->LancioCorrente().osParamLancia;
            ApriFormNome(nome, true, psKeySec, chiLancia, keySecLancia, paramLancia);
        } else if (com == QLatin1String("preppassaa")) {
            for (QWidget *form : Forms::Elenco()) {
                // Each window's own try means one failing PassaA does not stop the rest.
                try {
                    if (FormProgramma *f = formProgramma(form))
                        f->PassaA();
                } catch (...) {
                }
            }
        } else if (com == QLatin1String("passaa")) {
            const QString chiLancia = ggMenuClient->LancioCorrente().osChiLancia;
            const QString keySecLancia = ggMenuClient->LancioCorrente().osKeySecLancia;
            const QString paramLancia = ggMenuClient->LancioCorrente().osParamLancia;
            ApriFormNome(pvParam.text(), false, psKeySec, chiLancia, keySecLancia, paramLancia);
        } else if (com == QLatin1String("keyprgprim")) {
            pvRitComando = Variant(gsKeyPrgPrim);
        } else if (com == QLatin1String("keyprgsec")) {
            pvRitComando = Variant(gsKeyPrgSec);
        } else if (com == QLatin1String("paramprgclie")) {
            pvRitComando = Variant(QStringLiteral("$Default$"));
        } else if (com == QLatin1String("comandoprgclie")) {
            pvRitComando = Variant(gsComandoPrgClie);
        } else if (com == QLatin1String("feinvio") || com == QLatin1String("feattesa")) {
            // A message is shown, with a single "&Ok" button, only when the text function returns
            // one.
            const std::optional<QString> testo = com == QLatin1String("feinvio") ? testoFEInvio(pvParam) : testoFEAttesa(pvParam);
            if (testo)
                frmMsgCom::msgCom(*testo, QStringLiteral("&Ok"));
        }
    } catch (const AppError &e) {
        // What failed is told to the menu server; the command still gets its answer.
        gbChiusuraDaMenu = false;
        pvRitComando = Variant(QString());
        SegnalaErrore(e);
    } catch (...) {
        gbChiusuraDaMenu = false;
        pvRitComando = Variant(QString());
        SegnalaErrore(AppError::standard(ErrNum::InvalidCall, QStringLiteral("EseguiComandoMenu")));
    }
}

// ---------------------------------------------------------------- form activation

bool AttivaForm(const QString &nomeForm, bool primaAttivazione, const QString &keySec, const QString &keyLancia,
                const QString &keySecLancia, const QString &paramLancia, bool mostra,
                const std::optional<QString> &caption)
{
    try {
        bool aiutoNascosto = false;
        // A negative index means no window loaded with that name and caption.
        const int16_t indice = IndiceForm(nomeForm, caption);
        if (indice >= 0) {
            QWidget *form = Forms::Item(indice);
            // False from attivaCaricata means the lookup window was hidden, and the window is
            // shown again below.
            if (attivaCaricata(form, caption, keySec, keyLancia, keySecLancia, paramLancia, aiutoNascosto))
                return true;
        }

        // The lookup window is hidden before a window is shown; aiutoNascosto asks the main form
        // to deal with it afterwards.
        if (aiutoVisibile()) {
            nascondiAiuto();
            aiutoNascosto = true;
        }
        const int16_t stato = statoFinestra();
        QWidget *form = indice >= 0 ? Forms::Item(indice) : nullptr;
        if (!form) {
            // The keys are handed over before Carica and Form_Load, so loading already sees them.
            std::unique_ptr<QWidget> nuovo = CreaFormProgramma(nomeForm);
            if (!formProgramma(nuovo.get()))
                throw AppError(ErrNum::ObjectRequired, QStringLiteral("La form ") + nomeForm + QStringLiteral(" non esiste"),
                               QStringLiteral("AttivaForm"));
            consegnaChiavi(*formProgramma(nuovo.get()), keySec, keyLancia, keySecLancia, paramLancia);
            form = Forms::Carica(std::move(nuovo));
            formProgramma(form)->Form_Load();
        } else if (FormProgramma *f = formProgramma(form)) {
            consegnaChiavi(*f, keySec, keyLancia, keySecLancia, paramLancia);
        }
        FormProgramma *f = formProgramma(form);
        // A load result of -1 unloads the window and asks for the program's closing.
        if (f && f->oiLoadOk() == -1) {
            Forms::Scarica(form);
            RichiediChiusura(true);
            return false;
        }
        if (mostra) {
            // The window-state number applies only on the first activation; -1 is passed
            // otherwise. A negative result is reported as -(result + 100), so -105 gives 5.
            const int32_t esito =
                UtilGenerali::NumeroErrore(UtilGenerali::MostraForm(form, primaAttivazione ? stato : int16_t{-1}, 0, false));
            if (esito < 0) {
                SegnalaErrore(QStringLiteral("Impossibile aprire il programma richiesto"), -(esito + 100));
                Forms::Scarica(form);
                return false;
            }
        }
        if (aiutoNascosto) {
            // The main form gets flag 1 and the window's name, and its TimVarie timer is started.
            if (frmPrincipale *p = formPrincipale()) {
                p->oiFlagVarie = 1;
                p->osNomeForm = nomeForm;
                p->TimVarie->start();
            }
        }
        return true;
    } catch (const AppError &e) {
        // These two error numbers give false with no report; any other AppError is reported and
        // the closing is asked for.
        if (e.number() == kErrFormNonVisualizzabile || e.number() == ErrNum::ObjectNotSet)
            return false;
        SegnalaErrore(e);
        RichiediChiusura(false);
        return false;
    }
}

// ---------------------------------------------------------------- reports and messages

void SegnalaErrore(const QString &messaggio, int32_t numero, const QString &prima, const QString &dopo)
{
    // With prima and dopo empty, number 5 and message "x", the report reads "Errore(5): x".
    const QString rapporto =
        prima + QStringLiteral("Errore(") + QString::number(numero) + QStringLiteral("): ") + messaggio + dopo;
    try {
        if (!ggMenuClient)
            throw erroreOggettoNonImpostato();
        // The report goes to every menu client as a "MsgBox" command; no client, or a failed send,
        // leads to the local box.
        ggMenuClient->InviaComando(QStringLiteral("MsgBox"), QStringLiteral("Tutti"), Variant(rapporto));
    } catch (...) {
        // the menu server is what failed: the report is shown here
        try {
            dialoghi().MsgBox(rapporto, PulsantiMsg::Ok, IconaMsg::Errore, QString());
        } catch (...) {
        }
    }
    try {
        // The connection window is unloaded after every report, and a failure there is ignored.
        finestraConn().Scarica();
    } catch (...) {
    }
}

void SegnalaErrore(const AppError &errore, const QString &prima, const QString &dopo)
{
    SegnalaErrore(descrizioneConOrigine(errore), UtilGenerali::NumeroErrore(errore), prima, dopo);
}

void MessaggioEChiudi(const QString &testo, PulsantiMsg pulsanti, bool chiudi)
{
    try {
        finestraConn().Scarica();
    } catch (...) {
    }
    try {
        // a window of the program behind the message
        QWidget *dietro = Forms::Count() > 2 ? Forms::Item(2) : ggFrmPrincipale.data();
        if (dietro)
            dietro->show();
        dialoghi().MsgBox(testo, pulsanti, IconaMsg::Nessuna, QString());
        // The main form is hidden once the message is answered.
        if (ggFrmPrincipale)
            ggFrmPrincipale->hide();
        if (chiudi)
            RichiediChiusura(false);
    } catch (const AppError &e) {
        // Failing to show the message reports it with the error's number and asks for closing
        // whatever chiudi says.
        SegnalaErrore(testo, UtilGenerali::NumeroErrore(e));
        RichiediChiusura(false);
    }
}
