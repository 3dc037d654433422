#include "frminelab.h"

#include "risvid.h"
#include "schermo.h"
#include "soloridisegno.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QWindow>

namespace {

QLabel *etichetta(QWidget *parent, const char *nome, const QString &testo, double punti, bool grassetto,
                  Qt::Alignment allineamento)
{
    auto *l = new QLabel(testo, parent);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    if (punti > 0)
        f.setPointSizeF(punti);
    f.setBold(grassetto);
    l->setFont(f);
    l->setAlignment(allineamento);
    return l;
}

} // namespace

frmInElab::frmInElab(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), PicMsgElab(new QFrame(this))
{
    setObjectName(QStringLiteral("frmInElab"));
    setWindowTitle(QStringLiteral("In Elaborazione"));
    setWindowModality(Qt::ApplicationModal);
    setGeometry(PixelRect(QRect(0, 0, 8400, 2700)));
    PicMsgElab->setObjectName(QStringLiteral("PicMsgElab"));
    PicMsgElab->setGeometry(rect());
    LabMsgElab = etichetta(PicMsgElab, "LabMsgElab", QStringLiteral("in Elaborazione"), 18, false, Qt::AlignCenter);
    LabMsgElab->setWordWrap(true);
    LabMsgElab->setGeometry(PixelRect(QRect(210, 120, 7980, 1035)));
    LabFatti = etichetta(PicMsgElab, "LabFatti", QStringLiteral("1"), 12, true, Qt::AlignRight | Qt::AlignVCenter);
    LabFatti->setGeometry(PixelRect(QRect(2400, 1260, 1500, 360)));
    LabDi = etichetta(PicMsgElab, "LabDi", QStringLiteral("di"), 0, false, Qt::AlignCenter);
    LabDi->setGeometry(PixelRect(QRect(3960, 1260, 480, 360)));
    labDaFare = etichetta(PicMsgElab, "labDaFare", QStringLiteral("999999"), 12, true, Qt::AlignLeft | Qt::AlignVCenter);
    labDaFare->setGeometry(PixelRect(QRect(4500, 1260, 1500, 360)));
    proDaFare = new QProgressBar(PicMsgElab);
    proDaFare->setObjectName(QStringLiteral("proDaFare"));
    proDaFare->setTextVisible(false);
    proDaFare->setGeometry(PixelRect(QRect(165, 1800, 8055, 375)));
    Form_Load();
}

frmInElab::~frmInElab() = default;

void frmInElab::Form_Load()
{
    double fattore = -2;
    RisVidForm(this, false, fattore);
    PicMsgElab->setGeometry(rect());
}

void frmInElab::mostra(const QString &titolo)
{
    if (!titolo.isEmpty())
        setWindowTitle(titolo);
    if (!m_inCorso)
        m_inCorso = std::make_unique<ElaborazioneInCorso>();
    const QRect utile = geometriaSchermo().disponibile;
    move(utile.left() + (utile.width() - width()) / 2, utile.top() + (utile.height() - height()) / 2);
    show();
    raise();
}

void frmInElab::impostaMassimo(int32_t massimo)
{
    labDaFare->setText(QString::number(massimo));
    if (std::max(massimo, 1) != proDaFare->maximum())
        m_pienaDipinta = false;
    // the bar paints itself at once when it changes: it is painted with the rest of the notice
    // instead, never half changed (a count beyond the new maximum would empty it meanwhile)
    proDaFare->setUpdatesEnabled(false);
    proDaFare->setRange(0, std::max(massimo, 1));
    proDaFare->setUpdatesEnabled(true);
}

void frmInElab::impostaValore(int32_t fatti, const QString &didascalia)
{
    if (std::min(fatti, proDaFare->maximum()) != proDaFare->value())
        m_pienaDipinta = false;
    // a caption given with the count says what is being done: it is the notice's message
    LabFatti->setText(QString::number(fatti));
    if (!didascalia.isEmpty())
        LabMsgElab->setText(didascalia);
    proDaFare->setUpdatesEnabled(false);
    proDaFare->setValue(std::min(fatti, proDaFare->maximum()));
    proDaFare->setUpdatesEnabled(true);
}

void frmInElab::impostaMessaggio(const QString &testo)
{
    LabMsgElab->setText(testo);
}

void frmInElab::nascondi()
{
    hide();
    m_inCorso.reset();
    m_ultimoDisegno.invalidate();
    m_pienaDipinta = false;
}

void frmInElab::closeEvent(QCloseEvent *e)
{
    // the run cannot be stopped
    if (m_inCorso)
        e->ignore();
    else
        QWidget::closeEvent(e);
}

void frmInElab::ridisegna()
{
    constexpr qint64 kIntervalloMs = 150;
    constexpr qint64 kAttesaSchermoMs = 300;
    // the bar just filled is shown at once: a stage's end is seen, however short the stage
    const bool appenaPiena = proDaFare->value() == proDaFare->maximum() && !m_pienaDipinta;
    if (!isVisible() || (m_ultimoDisegno.isValid() && m_ultimoDisegno.elapsed() < kIntervalloMs && !appenaPiena))
        return;
    m_pienaDipinta = proDaFare->value() == proDaFare->maximum();
    const bool primo = !m_ultimoDisegno.isValid();
    m_ultimoDisegno.start();
    {
        // the window system shows the notice and has the windows it uncovers painted again; the
        // first time, a moment is given to it to put the notice on the screen, so that the run's
        // first steps (its selection may take a while) show it already drawn
        SoloRidisegno soloRidisegno;
        QElapsedTimer attesa;
        attesa.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                            QEventLoop::X11ExcludeTimers);
            if (!primo || (windowHandle() && windowHandle()->isExposed()) || attesa.elapsed() >= kAttesaSchermoMs)
                break;
            QThread::msleep(5);
        }
    }
    // what changed since, painted now: the window's own update waits on a timer
    repaint();
}
