/*
 * A local-socket menu server that stands in for the real one. It listens on a name of its own,
 * starts the configured program with that name in its environment, and answers the program's calls
 * through the responder, which also keeps the journal. Each accepted connection is a Link holding
 * its socket and frame reader, and the newest connected link is the one commands and raw bytes go
 * to. A command gets a ticket mapped to its journal entry; the program's CommandReply fills that
 * entry and emits commandAnswered. The delay, hold, drop and refuse settings change how replies
 * and connections are handled.
 */
#include "menuserver.h"

#include "apperror.h"
#include "guard.h"
#include "menuclient.h"
#include "rigacomando.h"
#include "textcompare.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <utility>

MenuServer::MenuServer(MenuConfig config, QObject *parent)
    : QObject(parent), m_responder(std::move(config)), m_server(new QLocalServer(this))
{
    // UserAccessOption restricts the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this,
            [this] { guarded("MenuServer::newConnection", [&] { onNewConnection(); }); });
}

MenuServer::~MenuServer()
{
    // Signals are disconnected first, so killing the process here does not record or emit from a
    // server being destroyed; the wait is at most 3 seconds.
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    // The sockets are detached so their disconnected signals during teardown do not reach
    // onDisconnected.
    for (auto &l : m_links)
        l->socket->disconnect(this);
}

bool MenuServer::listen()
{
    // The name is chosen once, from the process id and a random 64-bit number in base 36, so a
    // later listen (after refuseConnections(false)) reuses it.
    if (m_name.isEmpty())
        m_name = QStringLiteral("servermenu-%1-%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->generate64(), 0, 36);
    // This clears any leftover socket with the same name, which would otherwise make listen fail.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return false;
    m_fullName = m_server->fullServerName();
    return true;
}

QString MenuServer::socketName() const
{
    return m_fullName;
}

QStringList MenuServer::programArguments() const
{
    const MenuConfig &c = m_responder.config();
    Switches s;
    // Only the switches present in the configuration are passed, in the order M, P, F, I.
    const std::pair<QChar, const std::optional<QString> *> all[] = {
        {u'M', &c.switchM}, {u'P', &c.switchP}, {u'F', &c.switchF}, {u'I', &c.switchI}};
    for (const auto &[letter, value] : all)
        if (*value)
            s.emplace_back(letter, **value);
    return argomentiSwitch(s);
}

void MenuServer::startProgram(QProcessEnvironment env)
{
    // A running program is left alone; a finished one is started again on the same QProcess.
    if (programRunning())
        return;
    m_exitCode.reset();
    // The process and its handlers are made once, so restarting does not connect the signals
    // twice.
    if (!m_process) {
        m_process = new QProcess(this);
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            // A crash is reported as -1, not as the exit code.
            const int c = status == QProcess::NormalExit ? code : -1;
            m_exitCode = c;
            m_responder.record(JournalEntry{JournalEntry::Kind::Uscita, QString::number(c), {}, {}, {}, false});
            emit programFinished(c);
        });
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            // Only FailedToStart is handled here, because QProcess does not emit finished in that
            // case; for other errors finished follows.
            if (e != QProcess::FailedToStart)
                return;
            m_exitCode = -1;
            m_responder.record(JournalEntry{JournalEntry::Kind::Uscita, QStringLiteral("-1 (non avviato)"), {}, {}, {}, false});
            emit programFinished(-1);
        });
    }
    env.insert(QString::fromLatin1(kMenuSocketEnv), socketName());
    m_process->setProcessEnvironment(env);
    const QStringList args = programArguments();
    // The start is journalled before the process is launched, with the full command line.
    m_responder.record(JournalEntry{JournalEntry::Kind::Avvio,
                                    m_responder.config().programma + u' ' + rigaComando(args), {}, {}, {}, false});
    m_process->start(m_responder.config().programma, args);
}

bool MenuServer::programRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void MenuServer::killProgram()
{
    if (programRunning())
        m_process->kill();
}

void MenuServer::stopProgram(int graceMs)
{
    if (!programRunning())
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(graceMs)) {
        m_process->kill();
        m_process->waitForFinished(graceMs);
    }
}

bool MenuServer::linked() const
{
    return current() != nullptr;
}

MenuServer::Link *MenuServer::current() const
{
    // The search runs from the newest link, so an older link that dropped is skipped until it is
    // removed.
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it)
        if ((*it)->socket->state() == QLocalSocket::ConnectedState)
            return it->get();
    return nullptr;
}

uint32_t MenuServer::sendCommand(const QString &com, const QString &keySec, const Variant &param, const QString &idMenu,
                                 const QByteArray &dopo)
{
    // 0 means nothing was sent because no program is connected.
    Link *link = current();
    if (!link)
        return 0;
    const uint32_t ticket = ++m_nextCommand;
    // The ticket maps to the position of the command's journal entry, which answer and
    // commandEntry read back.
    m_commands[ticket] =
        m_responder.record(JournalEntry{JournalEntry::Kind::Comando, com, {keySec, param}, {}, {}, false});
    // The dopo bytes go out right after the frame, in the same write.
    link->socket->write(encodeFrame(MenuMessage{MenuMessage::Kind::Command, ticket, QStringLiteral("EseguiComando"),
                                                {idMenu, keySec, com, param}}) +
                         dopo);
    link->socket->flush();
    return ticket;
}

std::optional<Variant> MenuServer::answer(uint32_t ticket) const
{
    const auto c = m_commands.find(ticket);
    // nullopt covers both an unknown ticket and a command still waiting for its reply.
    if (c == m_commands.end() || !m_responder.journal().at(c->second).answered)
        return std::nullopt;
    return m_responder.journal().at(c->second).result;
}

const JournalEntry &MenuServer::commandEntry(uint32_t ticket) const
{
    // m_commands.at throws std::out_of_range for a ticket never issued.
    return m_responder.journal().at(m_commands.at(ticket));
}

void MenuServer::refuseConnections(bool refuse)
{
    // Closing the listening socket stops new connections, while existing links stay open.
    m_refusing = refuse;
    if (refuse)
        m_server->close();
    else if (!m_server->isListening())
        listen();
}

void MenuServer::delayCall(const QString &op, int ms)
{
    // An empty op is the default delay for every call (see delayFor); a value of 0 or less removes
    // the entry.
    if (ms > 0)
        m_delays[op] = ms;
    else
        m_delays.erase(op);
}

void MenuServer::holdCall(const QString &op)
{
    m_holds[op] = true;
}

void MenuServer::releaseHeld()
{
    // The held frames are taken out before writing and sent in arrival order. A frame whose socket
    // is gone or no longer connected is dropped.
    m_holds.clear();
    for (auto &[socket, frame] : std::exchange(m_held, {}))
        if (socket && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(frame);
            socket->flush();
        }
}

void MenuServer::dropOnCall(const QString &op, int nth)
{
    m_dropOn = op;
    // nth counts from 1. For example, nth 3 sets this to 2, so two matching calls are answered and
    // the third is rejected. The counter then goes negative, so every later matching call is
    // rejected too, until dropOnCall is called again.
    m_dropAfter = nth > 1 ? nth - 1 : 0;
}

void MenuServer::dropConnection()
{
    if (Link *link = current())
        link->socket->abort();
}

void MenuServer::sendRaw(const QByteArray &bytes)
{
    // The bytes are written as they are, without framing.
    if (Link *link = current()) {
        link->socket->write(bytes);
        link->socket->flush();
    }
}

int MenuServer::delayFor(const QString &op) const
{
    // An exact match on the op comes first, then the empty-key default, and otherwise no delay.
    if (const auto d = m_delays.find(op); d != m_delays.end())
        return d->second;
    if (const auto d = m_delays.find(QString()); d != m_delays.end())
        return d->second;
    return 0;
}

void MenuServer::onNewConnection()
{
    // Every pending connection is taken in one pass.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // While refusing, a connection that already got through is aborted straight away.
        if (m_refusing) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto link = std::make_unique<Link>();
        link->socket = socket;
        Link *l = link.get();
        m_links.push_back(std::move(link));
        m_responder.record(JournalEntry{JournalEntry::Kind::Connessione, {}, {}, {}, {}, false});
        connect(socket, &QLocalSocket::readyRead, this, [this, l] { guarded("MenuServer::readyRead", [&] { onReadyRead(l); }); });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, l] { guarded("MenuServer::disconnected", [&] { onDisconnected(l); }); });
        // Bytes that came with the connection.
        if (socket->bytesAvailable() > 0)
            onReadyRead(l);
    }
}

void MenuServer::onReadyRead(Link *link)
{
    // The reader keeps partial bytes and yields only complete messages.
    link->reader.append(link->socket->readAll());
    try {
        // The loop stops once the socket is aborted, for example by reject, so later frames in the
        // same buffer are not handled.
        while (link->socket->state() == QLocalSocket::ConnectedState) {
            std::optional<MenuMessage> m = link->reader.next();
            if (!m)
                break;
            handle(link, std::move(*m));
        }
    } catch (const AppError &e) {
        reject(link, e.description());
    }
}

void MenuServer::reject(Link *link, const QString &why)
{
    m_responder.record(JournalEntry{JournalEntry::Kind::Rifiuto, why, {}, {}, {}, false});
    link->socket->abort();
}

void MenuServer::handle(Link *link, MenuMessage m)
{
    switch (m.kind) {
    case MenuMessage::Kind::Call: {
        // The op is compared with textEquals, while delays and holds look it up exactly.
        if (!m_dropOn.isEmpty() && textEquals(m.op, m_dropOn) && m_dropAfter-- <= 0) {
            reject(link, QStringLiteral("collegamento interrotto alla chiamata ") + m.op);
            return;
        }
        MenuMessage reply{MenuMessage::Kind::Reply, m.id, {}, {}};
        try {
            reply.args = {m_responder.answer(m.op, m.args)};
        } catch (const AppError &e) {
            reply.kind = MenuMessage::Kind::Fault;
            reply.args = {e.number(), e.description()};
        }
        const QByteArray frame = encodeFrame(reply);
        // Holds are checked before delays, so a held reply is sent only by releaseHeld, with no
        // delay applied.
        if (m_holds.find(m.op) != m_holds.end()) {
            m_held.emplace_back(link->socket, frame);
            return;
        }
        const int delay = delayFor(m.op);
        if (delay <= 0) {
            link->socket->write(frame);
            link->socket->flush();
            return;
        }
        // The QPointer makes the timer skip a socket deleted in the meantime.
        QPointer<QLocalSocket> socket(link->socket);
        QTimer::singleShot(delay, this, [socket, frame] {
            if (socket && socket->state() == QLocalSocket::ConnectedState) {
                socket->write(frame);
                socket->flush();
            }
        });
        return;
    }
    case MenuMessage::Kind::CommandReply: {
        const auto c = m_commands.find(m.id);
        // An unknown ticket, or a second reply to the same ticket, is malformed, and onReadyRead
        // then rejects the link.
        if (c == m_commands.end() || m_responder.entry(c->second).answered)
            menucodec::malformed("risposta a un comando mai inviato");
        JournalEntry &e = m_responder.entry(c->second);
        // A reply with no arguments gives an empty Variant.
        e.result = m.args.empty() ? Variant() : m.args.front();
        e.answered = true;
        emit commandAnswered(m.id);
        return;
    }
    // These kinds only go from the server to the program.
    case MenuMessage::Kind::Reply:
    case MenuMessage::Kind::Fault:
    case MenuMessage::Kind::Command:
        menucodec::malformed("messaggio in direzione sbagliata");
    }
}

void MenuServer::onDisconnected(Link *link)
{
    // The socket is detached so it sends no more readyRead or disconnected signals to this server.
    m_responder.record(JournalEntry{JournalEntry::Kind::Disconnessione, {}, {}, {}, {}, false});
    link->socket->disconnect(this);
    // The link may still be on the stack (a rejected frame aborts it from its own read).
    QMetaObject::invokeMethod(
        this,
        [this, link] {
            // Removal is queued so the Link outlives any onReadyRead still using it. Erasing the
            // entry destroys the Link, and its socket is deleted later.
            const auto it = std::find_if(m_links.begin(), m_links.end(), [link](const auto &l) { return l.get() == link; });
            if (it != m_links.end()) {
                (*it)->socket->deleteLater();
                m_links.erase(it);
            }
        },
        Qt::QueuedConnection);
    // linkClosed is emitted before the link is removed; current() already skips it because it is
    // no longer connected.
    emit linkClosed();
}
