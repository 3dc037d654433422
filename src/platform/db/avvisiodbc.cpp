/*
 * Installs, once per process, a Qt message handler that drops warnings starting with an ODBC
 * driver class prefix and hands every other message to the handler it replaced.
 */
#include "avvisiodbc.h"

#include <QString>
#include <QtGlobal>
#include <mutex>

namespace {

QtMessageHandler gPrecedente = nullptr;

bool avvisoOdbc(QtMsgType tipo, const QString &testo)
{
    return tipo == QtWarningMsg && (testo.startsWith(QLatin1String("QODBCResult::")) ||
                                    testo.startsWith(QLatin1String("QODBCDriver::")));
}

void filtro(QtMsgType tipo, const QMessageLogContext &contesto, const QString &testo)
{
    if (avvisoOdbc(tipo, testo))
        return;
    if (gPrecedente)
        gPrecedente(tipo, contesto, testo);
}

} // namespace

void TaciAvvisiOdbc()
{
    static std::once_flag fatto;
    std::call_once(fatto, [] { gPrecedente = qInstallMessageHandler(filtro); });
}
