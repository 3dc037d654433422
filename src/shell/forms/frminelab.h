#pragma once
// The progress notice "In Elaborazione" of long runs, filled by the database library's
// progress driver (AvanzamentoElab): the message, the count done "di" the count to do, and the
// bar. It is application-modal while shown and cannot be closed. The run is one call on the
// user-interface thread: now and then (a few times a second, not per item, so the run does not
// slow down, and when the bar fills) the notice lets the window system's events through for
// painting only, so that it and the windows it uncovers are drawn; user input, timers, socket
// reads and the program's own queued calls wait for the run's end.
#include "avanzamentoelab.h"
#include "elaborazione.h"

#include <QElapsedTimer>
#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;

class frmInElab : public QWidget, public VistaAvanzamento {
    Q_OBJECT
public:
    explicit frmInElab(QWidget *parent = nullptr);
    ~frmInElab() override;

    QFrame *PicMsgElab;
    QLabel *LabMsgElab;
    QLabel *LabFatti;
    QLabel *LabDi;
    QLabel *labDaFare;
    QProgressBar *proDaFare;

    void mostra(const QString &titolo) override;
    void impostaMassimo(int32_t massimo) override;
    void impostaValore(int32_t fatti, const QString &didascalia) override;
    void impostaMessaggio(const QString &testo) override;
    void nascondi() override;
    void ridisegna() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void Form_Load();
    std::unique_ptr<ElaborazioneInCorso> m_inCorso;
    QElapsedTimer m_ultimoDisegno;
    bool m_pienaDipinta = false; // the full bar has been painted since it filled
};
