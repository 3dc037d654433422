// The progress notice under the library's progress driver: what it shows, that it is painted
// while the run goes on, and that a run shown by it lets nothing else run meanwhile.
#include "elaborazione.h"
#include "frminelab.h"
#include "mostraform.h"
#include "soloridisegno.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Counts the times the window system has the notice painted.
class Disegni : public QObject {
public:
    explicit Disegni(QWidget &w) { w.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
    int n = 0;
};

TEST(FrmInElab, ShowsTheRunAndLetsNothingElseRun)
{
    frmInElab form;
    Disegni disegni(form);
    AvanzamentoElab avanzamento;
    avanzamento.ImpostaForm(&form);
    // the program's own queued call (a menu command), a timer and a posted close
    bool eseguito = false;
    InvocaDalCiclo(qApp, [&] { eseguito = true; });
    bool scattato = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { scattato = true; });
    timer.start(1);

    avanzamento.Avvia(40, "Evasione ordini", 0, true, true, {}, "Evasione");
    EXPECT_TRUE(form.isVisible());
    // on the screen and drawn at once, before the run's first step
    ASSERT_TRUE(form.windowHandle());
    EXPECT_TRUE(form.windowHandle()->isExposed());
    EXPECT_GE(disegni.n, 1);
    EXPECT_EQ(form.windowTitle(), "Evasione");
    EXPECT_EQ(QApplication::activeModalWidget(), &form);
    EXPECT_TRUE(UtilGenerali::ChiusuraImpedita());
    EXPECT_TRUE(ElaborazioneAttiva());
    avanzamento.Messaggio("Ordine 2024/17");
    avanzamento.Avanza(int32_t{12});
    EXPECT_EQ(form.LabMsgElab->text(), "Ordine 2024/17");
    EXPECT_EQ(form.LabFatti->text(), "12");
    EXPECT_EQ(form.LabDi->text(), "di");
    EXPECT_EQ(form.labDaFare->text(), "40");
    EXPECT_EQ(form.proDaFare->value(), 12);
    // a caption with the count is what is being done
    avanzamento.Avanza(int32_t{13}, QStringLiteral("Chiusura fatture o bolle"));
    EXPECT_EQ(form.LabMsgElab->text(), "Chiusura fatture o bolle");
    EXPECT_EQ(form.LabFatti->text(), "13");

    // the orders go on: the notice is on the screen and painted as they go, a few times a second
    for (int i = 14; i <= 30; ++i) {
        QThread::msleep(20);
        avanzamento.Avanza(int32_t{i});
    }
    EXPECT_GE(disegni.n, 2);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(eseguito);
    EXPECT_FALSE(scattato);

    avanzamento.Termina();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(ElaborazioneAttiva());
    QApplication::processEvents();
    EXPECT_TRUE(eseguito);
    EXPECT_TRUE(scattato);
}

} // namespace
