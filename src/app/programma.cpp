#include "programma.h"

#include "avvio.h"
#include "avviostrumento.h"
#include "contesto.h"
#include "dialoghiterminale.h"
#include "formprogramma.h"
#include "forms.h"
#include "frmconn.h"
#include "frmevamanu.h"
#include "frmevasord.h"
#include "frminelab.h"
#include "frmmsgcom.h"
#include "presentazione.h"
#include "puntatore.h"
#include "servizievasioneprogramma.h"
#include "vistepostingqt.h"

#include <QApplication>
#include <QPointer>

namespace {

bool nessunoPuoRispondere()
{
    const QString piattaforma = QGuiApplication::platformName();
    return piattaforma == QLatin1String("offscreen") || piattaforma == QLatin1String("minimal");
}

QtMessageHandler gAvvisiPrecedenti = nullptr;

// Where nothing is shown, Qt's platform says what it cannot do for a window ("This plugin does
// not support propagateSizeHints()"): nothing is missed there, and the terminal keeps only the
// program's own words.
void senzaAvvisiPiattaforma(QtMsgType tipo, const QMessageLogContext &contesto, const QString &testo)
{
    if (tipo == QtWarningMsg && testo.startsWith(QLatin1String("This plugin does not support ")))
        return;
    if (gAvvisiPrecedenti)
        gAvvisiPrecedenti(tipo, contesto, testo);
}

} // namespace

void PrimaDellApplicazione()
{
    preparaCartellaRuntime();
    scegliPiattaforma();
}

int EseguiProgramma(AgganciEvasOrd agganci)
{
    QApplication::setApplicationName(QStringLiteral("EvasOrd"));
    // the program ends through its own end, not when its last window closes
    QApplication::setQuitOnLastWindowClosed(false);

    const bool nessuno = nessunoPuoRispondere();
    if (nessuno)
        gAvvisiPrecedenti = qInstallMessageHandler(senzaAvvisiPiattaforma);
    if (!agganci.dialoghi)
        agganci.dialoghi = nessuno ? std::unique_ptr<Dialoghi>(std::make_unique<DialoghiTerminale>())
                                   : std::make_unique<DialoghiQt>();
    impostaDialoghi(std::move(agganci.dialoghi));
    impostaFinestraConnessione(std::make_unique<FinestraConnessioneQt>());
    impostaVistePosting(std::make_unique<VistePostingQt>());
    // a run converts orders through the real document and line services
    ServiziEvasioneProgramma servizi;
    ImpostaServiziEvasione(&servizi);
    RegistraFormProgramma(QStringLiteral("frmEvasOrd"), [] { return std::make_unique<frmEvasOrd>(); });
    // "Manuale" in the dialog opens the picking form; a closed form is made anew at the next request.
    // It is one of the program's loaded forms: the program's end unloads it, which gives back
    // its picks and its session.
    ImpostaFrmEvaManu([]() -> FormEvasioneManuale & {
        static QPointer<FrmEvaManu> form;
        if (!form) {
            auto nuova = std::make_unique<FrmEvaManu>();
            nuova->Form_Load(); // its errors reach the dialog that asked for the form
            form = static_cast<FrmEvaManu *>(Forms::Carica(std::move(nuova)));
        }
        return form->controllo();
    });
    // a run shows the hourglass and the progress notice
    std::unique_ptr<frmInElab> avanzamento;
    impostaPresentazioneEvasione({[](bool acceso) { Clessidra(acceso); },
                                  [&avanzamento, &agganci]() -> VistaAvanzamento * {
                                      if (!avanzamento) {
                                          avanzamento = std::make_unique<frmInElab>();
                                          if (agganci.avanzamentoCreato)
                                              agganci.avanzamentoCreato(*avanzamento);
                                      }
                                      return avanzamento.get();
                                  }});

    Main();
    if (agganci.avviato)
        agganci.avviato();
    const int codice = QApplication::exec();
    // the program's objects go while the application still exists
    impostaPresentazioneEvasione({});
    azzeraContesto();
    ImpostaServiziEvasione(nullptr);
    if (nessuno)
        qInstallMessageHandler(gAvvisiPrecedenti);
    return AvvioFallito() && codice == 0 ? 1 : codice;
}
