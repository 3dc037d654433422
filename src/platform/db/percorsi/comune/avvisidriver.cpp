/*
 * Filters Qt's message stream so that the drivers' warnings are dropped and every other message is
 * passed to the handler that was installed before.
 */
#include "avvisidriver.h"

#include <QString>
#include <QtGlobal>
#include <mutex>

namespace {

// The handler found at installation. When it is null, filtro passes nothing on.
QtMessageHandler gPrecedente = nullptr;

bool avvisoDriver(QtMsgType tipo, const QString &testo)
{
    return tipo == QtWarningMsg &&
           (testo.startsWith(QLatin1String("QODBCResult::")) || testo.startsWith(QLatin1String("QODBCDriver::")) ||
            testo.startsWith(QLatin1String("QPSQLResult::")) || testo.startsWith(QLatin1String("QPSQLDriver::")) ||
            testo.startsWith(QLatin1String("Unable to free statement: ")) ||
            testo == QLatin1String("This version of PostgreSQL is not supported and may not work."));
}

void filtro(QtMsgType tipo, const QMessageLogContext &contesto, const QString &testo)
{
    if (avvisoDriver(tipo, testo))
        return;
    if (gPrecedente)
        gPrecedente(tipo, contesto, testo);
}

} // namespace

void TaciAvvisiDriver()
{
    static std::once_flag fatto;
    // Installing the filter only once matters: a second install would return filtro itself as the
    // previous handler, and filtro would call itself without end.
    std::call_once(fatto, [] { gPrecedente = qInstallMessageHandler(filtro); });
}
