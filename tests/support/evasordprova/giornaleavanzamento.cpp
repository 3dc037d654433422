#include "giornaleavanzamento.h"

#include "frminelab.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>

namespace {

class Giornale : public QObject {
public:
    Giornale(frmInElab &form, QString file) : QObject(&form), m_form(form), m_file(std::move(file))
    {
        m_orologio.start();
        form.installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == &m_form && e->type() == QEvent::Paint)
            scrivi();
        return false;
    }

private:
    void scrivi()
    {
        QFile f(m_file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QJsonObject riga{{"messaggio", m_form.LabMsgElab->text()},
                               {"fatti", m_form.LabFatti->text()},
                               {"di", m_form.labDaFare->text()},
                               {"barra", m_form.proDaFare->value()},
                               {"massimo", m_form.proDaFare->maximum()},
                               {"ms", m_orologio.elapsed()}};
        f.write(QJsonDocument(riga).toJson(QJsonDocument::Compact) + '\n');
    }

    frmInElab &m_form;
    QString m_file;
    QElapsedTimer m_orologio;
};

} // namespace

void GiornaleAvanzamento(frmInElab &form)
{
    const QString file = qEnvironmentVariable(kGiornaleAvanzamentoEnv);
    if (!file.isEmpty())
        new Giornale(form, file);
}
