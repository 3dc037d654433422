#include "sessioneprocesso.h"

#include "connessionedb.h"
#include "contesto.h"
#include "processi.h"

#include <QRegularExpression>
#include <QStringList>

QString IdentitaSessione()
{
    const IdentitaProcesso p = QuestoProcesso();
    QString testo = p.macchina + QLatin1Char(';') + QString::number(p.pid) + QLatin1Char(';') + p.avvio;
    const QString server = ggDbAzienda->SessioneServer(gsNomeConn);
    if (!server.isEmpty())
        testo += QLatin1Char(';') + server;
    return testo;
}

namespace {

// Whether `varie` is what this program writes: a digest of the machine, the process number, its
// start, and the server session if any.
bool identita(const QStringList &parti)
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{8}$"));
    bool numero = false;
    const qlonglong pid = parti.value(1).toLongLong(&numero);
    return parti.size() >= 3 && parti.size() <= 4 && digest.match(parti.at(0)).hasMatch() && numero && pid > 0 &&
           !parti.at(2).isEmpty();
}

} // namespace

StatoSessione GiudicaSessione(const QString &varie)
{
    const QStringList parti = varie.split(QLatin1Char(';'));
    if (!identita(parti))
        return StatoSessione::Terminata;
    const qlonglong pid = parti.at(1).toLongLong();
    switch (StatoDelProcesso(IdentitaProcesso{parti.at(0), pid, parti.at(2)})) {
    case StatoProcesso::Vivo:
        return StatoSessione::Viva;
    case StatoProcesso::Terminato:
        return StatoSessione::Terminata;
    case StatoProcesso::Sconosciuto:
        break;
    }
    // another machine's process: the server knows whether its connection is still there
    if (parti.size() == 4) {
        if (const std::optional<bool> attiva = ggDbAzienda->SessioneServerAttiva(parti.at(3), gsNomeConn))
            return *attiva ? StatoSessione::Viva : StatoSessione::Terminata;
    }
    return StatoSessione::Incerta;
}

bool SessioneViva(const QString &varie)
{
    // a row that names no process may be another program's, which keeps it while it runs
    if (!identita(varie.split(QLatin1Char(';'))))
        return true;
    return GiudicaSessione(varie) != StatoSessione::Terminata;
}
