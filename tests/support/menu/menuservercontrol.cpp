/*
 * Lets a test drive a MenuServer that lives on a thread of its own. Every method hands a lambda to
 * that thread through onServer, a blocking queued call, so the server is touched only there.
 * fromServer carries a result back the same way, and an exception thrown inside is rethrown on the
 * caller's thread. The waits poll such calls while running short local event loops. The
 * constructor fails unless the server listens; the destructor stops the program before quitting
 * and joining the thread, whose end deletes the server.
 */
#include "menuservercontrol.h"

#include "apperror.h"
#include "menuclient.h"
#include "menuserver.h"
#include "serverconfigfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <exception>

// The server is moved to the thread before it starts, so its objects run their events there. The
// finished connection is made first, so that quit() in the destructor ends with the server deleted
// on its own thread.
MenuServerControl::MenuServerControl(MenuConfig config) : m_thread(std::make_unique<QThread>())
{
    m_server = new MenuServer(std::move(config));
    m_server->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_server, &QObject::deleteLater);
    m_thread->setObjectName(QStringLiteral("servermenu"));
    m_thread->start();
    // listen() runs on the server thread through the blocking call; a false result becomes an
    // AppError here.
    if (!fromServer<bool>([](MenuServer &s) { return s.listen(); }))
        throw AppError(ErrNum::InvalidCall, QStringLiteral("Il server menu non riesce ad aprire il socket"));
}

MenuServerControl::~MenuServerControl()
{
    // The program is stopped while the thread still handles events, because no queued call would
    // run there after quit().
    onServer([](MenuServer &s) { s.stopProgram(2000); });
    m_thread->quit();
    m_thread->wait();
}

MenuConfig MenuServerControl::loadConfig(const QString &path)
{
    return leggiFileServerMenu(path).config;
}

// f runs on the server's thread while this thread blocks until it returns, which lets the lambda
// capture locals by reference. A call from the server's thread itself would deadlock on the
// blocking connection.
void MenuServerControl::onServer(const std::function<void(MenuServer &)> &f) const
{
    std::exception_ptr error;
    MenuServer *server = m_server;
    QMetaObject::invokeMethod(
        m_server,
        [&] {
            try {
                f(*server);
            } catch (...) {
                // An exception must not leave the lambda on the server thread, so it is kept and
                // rethrown to the caller below.
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

bool MenuServerControl::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    // done is tested once before any wait, so a condition already met returns true at once. After
    // that each round lasts about 5 ms, so a timeoutMs of 100 allows about 20 rounds.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        // A fresh loop each round keeps the caller's queued events and timers running, so a client
        // on this thread can answer the server meanwhile.
        loop.exec();
    }
    return true;
}

QString MenuServerControl::socketName() const
{
    return fromServer<QString>([](MenuServer &s) { return s.socketName(); });
}

QProcessEnvironment MenuServerControl::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kMenuSocketEnv), socketName());
    return env;
}

void MenuServerControl::setConfig(MenuConfig config)
{
    onServer([&](MenuServer &s) { s.responder().setConfig(std::move(config)); });
}

void MenuServerControl::setUser(const QString &utente)
{
    onServer([&](MenuServer &s) { s.responder().setUtente(utente); });
}

void MenuServerControl::setParameter(const QString &chiave, const Variant &valore)
{
    onServer([&](MenuServer &s) { s.responder().setParametro(chiave, valore); });
}

void MenuServerControl::startProgram(QProcessEnvironment env)
{
    onServer([&](MenuServer &s) { s.startProgram(std::move(env)); });
}

QStringList MenuServerControl::programArguments() const
{
    return fromServer<QStringList>([](MenuServer &s) { return s.programArguments(); });
}

void MenuServerControl::killProgram()
{
    onServer([](MenuServer &s) { s.killProgram(); });
}

bool MenuServerControl::programRunning() const
{
    return fromServer<bool>([](MenuServer &s) { return s.programRunning(); });
}

std::optional<int> MenuServerControl::waitForProgramExit(int timeoutMs)
{
    std::optional<int> code;
    // The result of waitFor is not needed: code stays empty when the time runs out.
    waitFor(
        [&] {
            code = fromServer<std::optional<int>>([](MenuServer &s) { return s.exitCode(); });
            return code.has_value();
        },
        timeoutMs);
    return code;
}

uint32_t MenuServerControl::sendCommand(const QString &com, const QString &keySec, const Variant &param,
                                        const QString &idMenu)
{
    return fromServer<uint32_t>([&](MenuServer &s) { return s.sendCommand(com, keySec, param, idMenu); });
}

uint32_t MenuServerControl::sendCommandFollowedBy(const QString &com, const QByteArray &bytes)
{
    return fromServer<uint32_t>([&](MenuServer &s) { return s.sendCommand(com, {}, {}, {}, bytes); });
}

std::optional<Variant> MenuServerControl::awaitAnswer(uint32_t ticket, int timeoutMs)
{
    // sendCommand gives a ticket of 0 when no program is linked, so no answer can come.
    if (ticket == 0)
        return std::nullopt;
    std::optional<Variant> a;
    // a link that goes will never bring the answer
    bool perso = false;
    waitFor(
        [&] {
            // The answer and the link state are read in one server call. A link that dropped after
            // the answer arrived therefore still yields the answer.
            onServer([&](MenuServer &s) {
                a = s.answer(ticket);
                perso = !a && !s.linked();
            });
            return a.has_value() || perso;
        },
        timeoutMs);
    return a;
}

std::optional<Variant> MenuServerControl::command(const QString &com, const QString &keySec, const Variant &param,
                                                  int timeoutMs)
{
    return awaitAnswer(sendCommand(com, keySec, param), timeoutMs);
}

MenuJournal MenuServerControl::journal() const
{
    return fromServer<MenuJournal>([](MenuServer &s) { return s.responder().journal(); });
}

QStringList MenuServerControl::journalLines() const
{
    // The leading :: picks the free function over this member, which would otherwise call itself.
    return ::journalLines(journal());
}

QStringList MenuServerControl::calls() const
{
    return journalCalls(journal());
}

QStringList MenuServerControl::messages() const
{
    return fromServer<QStringList>([](MenuServer &s) { return s.responder().messaggi(); });
}

bool MenuServerControl::waitForCall(const QString &op, int timeoutMs, int count)
{
    // Each poll copies the whole journal from the server and counts the names equal to op; a count
    // of 2 waits for a second such call.
    return waitFor([&] { return calls().count(op) >= count; }, timeoutMs);
}

bool MenuServerControl::waitUntilLinked(int timeoutMs)
{
    return waitFor([&] { return fromServer<bool>([](MenuServer &s) { return s.linked(); }); }, timeoutMs);
}

bool MenuServerControl::waitUntilUnlinked(int timeoutMs)
{
    return waitFor([&] { return !fromServer<bool>([](MenuServer &s) { return s.linked(); }); }, timeoutMs);
}

void MenuServerControl::refuseConnections(bool refuse)
{
    onServer([&](MenuServer &s) { s.refuseConnections(refuse); });
}

void MenuServerControl::failCall(const QString &op, int32_t number, const QString &description, int times)
{
    onServer([&](MenuServer &s) { s.responder().failCall(op, number, description, times); });
}

void MenuServerControl::clearFailures()
{
    onServer([](MenuServer &s) { s.responder().clearFailures(); });
}

void MenuServerControl::delayCall(const QString &op, int ms)
{
    onServer([&](MenuServer &s) { s.delayCall(op, ms); });
}

void MenuServerControl::holdCall(const QString &op)
{
    onServer([&](MenuServer &s) { s.holdCall(op); });
}

void MenuServerControl::releaseHeld()
{
    onServer([](MenuServer &s) { s.releaseHeld(); });
}

void MenuServerControl::dropOnCall(const QString &op, int nth)
{
    onServer([&](MenuServer &s) { s.dropOnCall(op, nth); });
}

void MenuServerControl::dropConnection()
{
    onServer([](MenuServer &s) { s.dropConnection(); });
}

void MenuServerControl::sendRaw(const QByteArray &bytes)
{
    onServer([&](MenuServer &s) { s.sendRaw(bytes); });
}
