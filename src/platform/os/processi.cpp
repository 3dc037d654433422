#include "processi.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace {

QString digest(const QByteArray &testo)
{
    return QString::fromLatin1(QCryptographicHash::hash(testo, QCryptographicHash::Sha1).toHex().left(8));
}

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().trimmed();
}

// The machine by its id and its host name together: workstations cloned from one image share
// the id, not the name.
QString macchina()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    const QByteArray nome = QSysInfo::machineHostName().toUtf8();
    if (id.isEmpty())
        return nome.isEmpty() ? QString() : digest(nome);
    return digest(id + '\n' + nome);
}

// What tells one start of the machine from another: its boot id, or else (some containers hide
// it) the time of the boot as the kernel's statistics give it. Either, in that order of choice;
// empty ones are left out.
QList<QByteArray> avviiMacchina(const QString &radice)
{
    QList<QByteArray> chiavi;
    const QByteArray boot = leggi(radice + QStringLiteral("/sys/kernel/random/boot_id"));
    if (!boot.isEmpty())
        chiavi << boot;
    for (const QByteArray &riga : leggi(radice + QStringLiteral("/stat")).split('\n')) {
        if (riga.startsWith("btime ") && riga.size() > 6) {
            chiavi << QByteArrayLiteral("btime:") + riga.mid(6).trimmed();
            break;
        }
    }
    return chiavi;
}

// The process's start in clock ticks since the boot (field 22 of <radice>/<pid>/stat, counted
// after the command name, which may hold blanks and brackets); empty when it cannot be read.
QByteArray avvioProcesso(const QString &radice, int64_t pid)
{
    const QByteArray stat = leggi(radice + QStringLiteral("/%1/stat").arg(pid));
    const qsizetype fine = stat.lastIndexOf(')');
    if (fine < 0)
        return {};
    const QList<QByteArray> campi = stat.mid(fine + 2).split(' ');
    // after the name: state (3), ppid (4) ... starttime (22)
    constexpr int kInizio = 22 - 3;
    return campi.size() > kInizio ? campi.at(kInizio) : QByteArray();
}

// Whether a process of that number exists (of any user).
bool numeroInUso(int64_t pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

IdentitaProcesso QuestoProcesso(const QString &radice)
{
    IdentitaProcesso id;
    id.macchina = macchina();
    id.pid = QCoreApplication::applicationPid();
    const QList<QByteArray> chiavi = avviiMacchina(radice);
    const QByteArray processo = avvioProcesso(radice, id.pid);
    id.avvio = chiavi.isEmpty() || processo.isEmpty() ? kAvvioIgnoto : digest(chiavi.front() + ':' + processo);
    return id;
}

StatoProcesso StatoDelProcesso(const IdentitaProcesso &id, const QString &radice)
{
    if (!id.valida() || id.macchina != macchina())
        return StatoProcesso::Sconosciuto;
    if (!numeroInUso(id.pid))
        return StatoProcesso::Terminato;
    const QByteArray processo = avvioProcesso(radice, id.pid);
    if (id.avvio == kAvvioIgnoto || processo.isEmpty())
        // the number is in use, by this process or another: the safe side is that it runs
        return StatoProcesso::Vivo;
    for (const QByteArray &chiave : avviiMacchina(radice)) {
        if (digest(chiave + ':' + processo) == id.avvio)
            return StatoProcesso::Vivo;
    }
    return StatoProcesso::Terminato;
}
