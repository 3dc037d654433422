/*
 * Carries calls from this program to the menu server over a local socket, and receives the
 * commands the server pushes back, handing each to the EseguiComando signal. chiama writes a Call
 * frame and blocks, pumping incoming bytes until the reply with its id arrives, the deadline
 * passes or the link breaks. pumpIncoming decodes frames through m_reader, and handleMessage files
 * replies by id and queues commands. Queued commands are delivered one per event-loop turn by
 * dispatchNext, only while no call is in progress, and each gets a CommandReply frame. The state
 * goes from Unconnected to Connected to Closed and never back; once Closed, every call throws with
 * the stored close reason.
 */
#include "socketmenuclient.h"

#include "apperror.h"
#include "guard.h"
#include "soloridisegno.h"

#include <QLocalSocket>
#include <QTimer>

namespace {
const QString kSource = QStringLiteral("MenuClient");
const QString kIncompleto = QStringLiteral("Messaggio del menu incompleto");
}

// A positive integer in the environment variable named by kMenuTimeoutEnv replaces the call
// time-out; zero, negative or non-numeric values keep the default. The single-shot timer enforces
// the incomplete-message deadline while no call is waiting on the socket.
SocketMenuClient::SocketMenuClient(QString socketName, QObject *parent)
    : MenuClient(parent), m_socketName(std::move(socketName))
{
    bool ok = false;
    const int t = qEnvironmentVariableIntValue(kMenuTimeoutEnv, &ok);
    if (ok && t > 0)
        m_callTimeoutMs = t;
    m_incompleteTimer = new QTimer(this);
    m_incompleteTimer->setSingleShot(true);
    connect(m_incompleteTimer, &QTimer::timeout, this,
            [this] { guarded("MenuClient::incompleteTimer", [&] { checkIncomplete(); }); });
}

// A link that never connected, or that already broke, is aborted instead, which drops anything
// unsent.
SocketMenuClient::~SocketMenuClient()
{
    // Answers already written (the one to "fine" above all) still reach the server.
    if (m_state == State::Connected)
        closeLink();
    else if (m_socket)
        m_socket->abort();
}

// The new values apply to the next connection attempt and the next call; a partial message already
// under way keeps the deadline it was given.
void SocketMenuClient::setTimeouts(int connectMs, int callMs)
{
    m_connectTimeoutMs = connectMs;
    m_callTimeoutMs = callMs;
}

bool SocketMenuClient::isConnected() const
{
    return m_state == State::Connected;
}

void SocketMenuClient::raiseLinkError(const QString &what) const
{
    throw AppError(ErrNum::InvalidCall, what, kSource);
}

// Connects lazily on the first call. A failure is final: the state becomes Closed, so every later
// call throws the same reason without retrying. An empty socket name is treated as a server that
// is not running.
void SocketMenuClient::ensureConnected()
{
    if (m_state == State::Connected)
        return;
    if (m_state == State::Closed)
        raiseLinkError(m_closeReason);
    if (m_socketName.isEmpty()) {
        m_state = State::Closed;
        m_closeReason = QStringLiteral("Il menu principale non è in esecuzione");
        raiseLinkError(m_closeReason);
    }
    m_socket = new QLocalSocket(this);
    m_socket->connectToServer(m_socketName);
    if (!m_socket->waitForConnected(m_connectTimeoutMs)) {
        m_state = State::Closed;
        m_closeReason = QStringLiteral("Il menu principale non è in esecuzione");
        m_socket->abort();
        raiseLinkError(m_closeReason);
    }
    m_state = State::Connected;
    connect(m_socket, &QLocalSocket::readyRead, this, [this] { guarded("MenuClient::readyRead", [&] { pumpIncoming(); }); });
    // Acts only on a drop the client did not start: breakLink and closeLink set Closed and detach
    // these connections first.
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        if (m_state == State::Connected)
            breakLink(QStringLiteral("Il collegamento con il menu si è interrotto"));
    });
}

// Blocks until the whole frame has left the socket or timeoutMs passes, with one deadline shared
// across the repeated waits; on time-out it breaks the link and throws.
void SocketMenuClient::writeFrame(const MenuMessage &m, int timeoutMs)
{
    m_socket->write(encodeFrame(m));
    const QDeadlineTimer deadline(timeoutMs);
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(static_cast<int>(deadline.remainingTime())) || deadline.hasExpired()) {
            // A wait can report failure just as the last bytes leave; the write then counts as
            // done.
            if (m_socket->bytesToWrite() == 0)
                break;
            breakLink(QStringLiteral("Il menu non riceve i messaggi"));
            raiseLinkError(m_closeReason);
        }
    }
}

Variant SocketMenuClient::chiama(const QString &op, std::vector<Variant> args)
{
    ensureConnected();
    const uint32_t id = ++m_nextId;
    // Runs on every exit from the call, normal or thrown. It forgets the id so a late reply is
    // dropped, and when the outermost call ends it schedules the commands that were held back
    // during it.
    struct Depth {
        SocketMenuClient *c;
        uint32_t id;
        ~Depth()
        {
            c->m_waiting.erase(id);
            c->m_replies.erase(id);
            if (--c->m_callDepth == 0 && !c->m_commands.empty())
                c->scheduleDispatch();
        }
    } depth{this, id};
    ++m_callDepth;
    m_waiting.insert(id);

    // Created before the write, so the time spent writing counts against the wait for the reply.
    const QDeadlineTimer deadline(m_callTimeoutMs);
    writeFrame(MenuMessage{MenuMessage::Kind::Call, id, op, std::move(args)}, m_callTimeoutMs);
    // Replies that came with earlier bytes are already in the buffer.
    pumpIncoming();
    while (m_replies.find(id) == m_replies.end()) {
        // A partial frame that outlives its own deadline breaks the link, even when the call still
        // has time left.
        if (m_state == State::Connected && m_reader.incomplete() && m_incompleteDeadline.hasExpired())
            breakLink(kIncompleto);
        if (m_state != State::Connected)
            raiseLinkError(m_closeReason);
        if (deadline.hasExpired())
            raiseLinkError(QStringLiteral("Il menu non risponde (%1)").arg(op));
        // The wait is capped so the loop wakes in time to check the partial-frame deadline.
        // Example: 5000 ms left on the call and 1200 ms on the partial frame gives a wait of 1200
        // ms.
        qint64 wait = deadline.remainingTime();
        if (m_reader.incomplete() && !m_incompleteDeadline.isForever())
            wait = qMin(wait, m_incompleteDeadline.remainingTime());
        // The wait is never below 1 ms, because a negative value makes Qt wait without limit. A
        // wait that times out while the socket is still connected just loops back to the deadline
        // checks.
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(static_cast<int>(qMax<qint64>(1, wait)))
            && m_socket->state() != QLocalSocket::ConnectedState)
            breakLink(QStringLiteral("Il collegamento con il menu si è interrotto"));
        pumpIncoming();
    }
    MenuMessage reply = std::move(m_replies.at(id));
    // A Fault carries the error number in its first argument (InvalidCall when that is missing or
    // not a number) and its text in the second. Empty text falls back to the standard text for
    // that number.
    if (reply.kind == MenuMessage::Kind::Fault) {
        const int32_t number = reply.args.size() > 0 && reply.args[0].isNumber() ? reply.args[0].toLong() : ErrNum::InvalidCall;
        const QString text = reply.args.size() > 1 ? reply.args[1].text() : QString();
        throw AppError(number, text.isEmpty() ? standardErrorText(number) : text, QStringLiteral("ServerMenu"));
    }
    // Only the first argument is the result; further arguments are ignored, and none gives an
    // empty Variant.
    return reply.args.empty() ? Variant() : reply.args.front();
}

// Reads everything available, feeds the reader and handles each whole frame in order. Any AppError
// from decoding or handling breaks the link with its description. The loop also stops when
// handling has closed the link.
void SocketMenuClient::pumpIncoming()
{
    if (!m_socket || m_state != State::Connected)
        return;
    // Records whether a partial frame was already pending before this read, so its deadline is
    // restarted only for a newly begun frame.
    const bool begun = m_reader.incomplete();
    const QByteArray bytes = m_socket->readAll();
    if (!bytes.isEmpty())
        m_reader.append(bytes);
    bool whole = false;
    try {
        while (m_state == State::Connected) {
            std::optional<MenuMessage> m = m_reader.next();
            if (!m)
                break;
            whole = true;
            handleMessage(std::move(*m));
        }
    } catch (const AppError &e) {
        breakLink(e.description());
    }
    if (m_state != State::Connected)
        return;
    // A message begun now has the call time-out to arrive whole; one already under way keeps
    // the time it had.
    if (!m_reader.incomplete()) {
        m_incompleteTimer->stop();
    } else if (!begun || whole) {
        m_incompleteDeadline = QDeadlineTimer(m_callTimeoutMs);
        m_incompleteTimer->start(m_callTimeoutMs);
    }
}

// Pumps first, so bytes that have just arrived can still complete the frame before the deadline is
// judged. If the deadline has not yet passed, the timer is restarted for the remaining time.
void SocketMenuClient::checkIncomplete()
{
    pumpIncoming();
    if (m_state != State::Connected || !m_reader.incomplete())
        return;
    if (m_incompleteDeadline.hasExpired())
        breakLink(kIncompleto);
    else
        m_incompleteTimer->start(static_cast<int>(qMax<qint64>(1, m_incompleteDeadline.remainingTime())));
}

// An AppError raised here, including one from menucodec::malformed, reaches pumpIncoming, which
// breaks the link.
void SocketMenuClient::handleMessage(MenuMessage m)
{
    switch (m.kind) {
    case MenuMessage::Kind::Reply:
    case MenuMessage::Kind::Fault:
        // A reply that comes after its call gave up is dropped.
        if (m_waiting.count(m.id))
            m_replies.emplace(m.id, std::move(m));
        return;
    case MenuMessage::Kind::Command: {
        // A command needs exactly four arguments, the first three of them text. The queue is
        // bounded both by count and by the frame bytes it holds.
        if (m.args.size() != 4 || !m.args[0].isText() || !m.args[1].isText() || !m.args[2].isText())
            menucodec::malformed("comando senza i suoi argomenti");
        const qsizetype bytes = m_reader.lastFrameBytes();
        if (m_commands.size() >= MaxPendingCommands || m_pendingBytes + bytes > MaxPendingBytes)
            menucodec::malformed("troppi comandi in attesa");
        m_pendingBytes += bytes;
        m_commands.push_back(
            Command{m.id, m.args[0].text(), m.args[1].text(), m.args[2].text(), std::move(m.args[3]), bytes});
        // Commands that arrive during a call wait; the call's Depth guard schedules them when the
        // call ends.
        if (m_callDepth == 0)
            scheduleDispatch();
        return;
    }
    case MenuMessage::Kind::Call:
    case MenuMessage::Kind::CommandReply:
        menucodec::malformed("messaggio in direzione sbagliata");
    }
}

// Does nothing once the link is Closed. It drops queued commands, detaches and aborts the socket,
// and sets m_broken to record that the link was lost rather than closed.
void SocketMenuClient::breakLink(const QString &reason)
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_closeReason = reason;
    m_broken = true;
    m_commands.clear();
    m_pendingBytes = 0;
    m_incompleteTimer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // Told from the event loop, never from inside the call or the read that found it.
    InvocaDalCiclo(this, [this, reason] { emit CollegamentoPerso(reason); });
}

// Orderly close: pending answers are flushed, with a wait of up to the connect time-out, before
// disconnecting. Unlike breakLink, it emits no CollegamentoPerso.
void SocketMenuClient::closeLink()
{
    if (m_state != State::Connected)
        return;
    m_state = State::Closed;
    m_closeReason = QStringLiteral("Il programma si è scollegato dal menu");
    m_commands.clear();
    m_pendingBytes = 0;
    m_incompleteTimer->stop();
    m_socket->disconnect(this);
    m_socket->flush();
    if (m_socket->bytesToWrite() > 0)
        m_socket->waitForBytesWritten(m_connectTimeoutMs);
    m_socket->disconnectFromServer();
}

// Before any connection, it only marks the client Closed, so no later call connects. When
// Connected, the base Scollega runs first, and the Close guard closes the link afterwards even if
// that throws. Inside a command handler, closing waits until dispatchNext has sent that command's
// answer.
void SocketMenuClient::Scollega()
{
    if (m_state != State::Connected) {
        if (m_state == State::Unconnected) {
            m_state = State::Closed;
            m_closeReason = QStringLiteral("Il programma si è scollegato dal menu");
        }
        return;
    }
    struct Close {
        SocketMenuClient *c;
        ~Close()
        {
            if (c->m_dispatchDepth > 0)
                c->m_closeAfterDispatch = true;
            else
                c->closeLink();
        }
    } close{this};
    MenuClient::Scollega();
}

// At most one delivery is posted at a time; dispatchNext clears the flag when it runs.
void SocketMenuClient::scheduleDispatch()
{
    if (m_dispatchScheduled)
        return;
    m_dispatchScheduled = true;
    // a run that lets its windows be painted handles no command before it ends
    InvocaDalCiclo(this, [this] { guarded("MenuClient::EseguiComando", [&] { dispatchNext(); }); });
}

// Takes one command per turn and posts another turn for the rest, so other events run between
// commands. A handler exception is reported, and the answer is still sent as the handler left it.
void SocketMenuClient::dispatchNext()
{
    m_dispatchScheduled = false;
    // Inside a call the queue waits: the call's end schedules the next delivery.
    if (m_callDepth > 0 || m_commands.empty() || m_state != State::Connected)
        return;
    Command c = std::move(m_commands.front());
    m_commands.pop_front();
    m_pendingBytes -= c.bytes;
    if (!m_commands.empty())
        scheduleDispatch();

    // Detects a handler that deleted the client; after that nothing of this object is touched, not
    // even m_dispatchDepth.
    QPointer<SocketMenuClient> self(this);
    Variant answer;
    ++m_dispatchDepth;
    try {
        emit EseguiComando(c.idMenu, c.keySec, c.com, c.param, answer);
    } catch (const AppError &e) {
        reportUncaughtError(e);
    } catch (const std::exception &e) {
        reportUncaughtError(AppError(ErrNum::InvalidCall, QString::fromLocal8Bit(e.what()), QStringLiteral("EseguiComando")));
    } catch (...) {
        reportUncaughtError(AppError(ErrNum::InvalidCall, QStringLiteral("Errore non previsto"), QStringLiteral("EseguiComando")));
    }
    if (!self)
        return; // the handler released the client
    --m_dispatchDepth;
    sendAnswer(c.id, answer);
    if (m_closeAfterDispatch && m_dispatchDepth == 0) {
        m_closeAfterDispatch = false;
        closeLink();
    }
}

// An answer whose link closed during the handler is dropped.
void SocketMenuClient::sendAnswer(uint32_t id, const Variant &answer)
{
    if (m_state != State::Connected)
        return;
    m_socket->write(encodeFrame(MenuMessage{MenuMessage::Kind::CommandReply, id, {}, {answer}}));
    m_socket->flush();
}
