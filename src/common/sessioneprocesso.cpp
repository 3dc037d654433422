#include "sessioneprocesso.h"

#include "connessionedb.h"
#include "contesto.h"
#include "processi.h"

#include <QStringList>

QString IdentitaSessione()
{
    const IdentitaProcesso p = QuestoProcesso();
    if (!p.valida())
        return {};
    QString testo = p.macchina + QLatin1Char(';') + QString::number(p.pid) + QLatin1Char(';') + p.avvio;
    const QString server = ggDbAzienda->SessioneServer(gsNomeConn);
    if (!server.isEmpty())
        testo += QLatin1Char(';') + server;
    return testo;
}

bool SessioneViva(const QString &varie)
{
    const QStringList parti = varie.split(QLatin1Char(';'));
    if (parti.size() < 3)
        return true;
    const IdentitaProcesso processo{parti.at(0), parti.at(1).toLongLong(), parti.at(2)};
    switch (StatoDelProcesso(processo)) {
    case StatoProcesso::Vivo:
        return true;
    case StatoProcesso::Terminato:
        return false;
    case StatoProcesso::Sconosciuto:
        break;
    }
    // another machine's process: the server knows whether its connection is still there
    if (parti.size() >= 4) {
        if (const std::optional<bool> attiva = ggDbAzienda->SessioneServerAttiva(parti.at(3), gsNomeConn))
            return *attiva;
    }
    return true;
}
