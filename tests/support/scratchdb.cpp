/*
 * Creates and removes the scratch databases the tests run on, and names the engines in gtest's
 * output. For SQLite, create only chooses a file path in a temporary folder that goes with the
 * object. For PostgreSQL it reads the server from the EVASORD_PG_* variables and creates a
 * database with a random name through a short admin connection to "postgres"; the destructor drops
 * it the same way. open gives the database to the test's own queries, companyName gives it as the
 * program names it.
 */
#include "scratchdb.h"

#include "connessioniqt.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

QString engineName(MotoreDb e)
{
    return e == MotoreDb::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

void PrintTo(MotoreDb e, std::ostream *os)
{
    *os << engineName(e).toStdString();
    if (e == MotoreDb::PostgreSQL) *os << " (" << pgRouteName().toStdString() << ")";
}

std::string engineParamName(const ::testing::TestParamInfo<MotoreDb> &info)
{
    return engineName(info.param).toStdString();
}

QString PgServer::odbcConnectText(const QString &database) const
{
    // The PostgreSQL driver takes braces around the driver name and the password only;
    // the other values of the test set-up are plain names.
    const auto b = [](const QString &v) { return QLatin1Char('{') + QString(v).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}'); };
    // The driver and the password go in braces with any "}" doubled, so "a}b" becomes "{a}}b}";
    // host, port, database and user go in as they are.
    return QStringLiteral("DRIVER=%1;SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6")
        .arg(b(driver), host)
        .arg(port)
        .arg(database, user, b(password));
}

std::optional<PgServer> pgServer()
{
    const QString host = qEnvironmentVariable("EVASORD_PG_HOST");
    if (host.isEmpty())
        return std::nullopt;
    PgServer s;
    s.host = host;
    s.port = qEnvironmentVariableIntValue("EVASORD_PG_PORT");
    // An unset or non-numeric port reads as 0, which takes the default 5432.
    if (s.port == 0) s.port = 5432;
    s.user = qEnvironmentVariable("EVASORD_PG_USER");
    s.password = qEnvironmentVariable("EVASORD_PG_PASSWORD");
    s.driver = qEnvironmentVariable("EVASORD_PG_DRIVER", QStringLiteral("PostgreSQL Unicode"));
    return s;
}

bool pgRequired()
{
    return qEnvironmentVariable("EVASORD_PG_REQUIRED") == QLatin1String("1");
}

QString pgRouteKey()
{
    return qEnvironmentVariable("EVASORD_PG_NATIVO") == QLatin1String("1") ? QStringLiteral(";DbPgNativo=1") : QString();
}

QString pgRouteName()
{
    return pgRouteKey().isEmpty() ? QStringLiteral("ODBC") : QStringLiteral("QPSQL");
}

void ensureCoreApp()
{
    // Qt SQL drivers are plugins; they load without an application object, but the
    // plugin search is cheaper and deterministic with one.
    static int argc = 1;
    static char arg0[] = "tests";
    static char *argv[] = {arg0, nullptr};
    // Only the first call makes the object; argc and argv are static because QCoreApplication
    // keeps references to them after this call.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the whole test process
}

namespace {

bool runAdmin(const PgServer &s, const QString &sql, QString *error)
{
    // A new connection name for each call, so it never meets one still registered.
    const QString name = QStringLiteral("scratch_admin_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(s.odbcConnectText(QStringLiteral("postgres")));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error) *error = q.lastError().text();
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    // The database and query handles end with the inner block first: removing the connection while
    // they live would leave them on a removed connection.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

std::unique_ptr<ScratchDb> ScratchDb::create(MotoreDb engine)
{
    ensureCoreApp();
    std::unique_ptr<ScratchDb> db(new ScratchDb);
    db->m_engine = engine;
    if (engine == MotoreDb::SQLite) {
        db->m_dir = std::make_unique<QTemporaryDir>();
        db->m_location = db->m_dir->filePath(QStringLiteral("ditta.db"));
        db->m_dbName = db->m_location;
        return db;
    }
    const auto server = pgServer();
    if (!server) {
        if (pgRequired())
            ADD_FAILURE() << "PostgreSQL is required but EVASORD_PG_HOST is not set";
        else
            [] { GTEST_SKIP() << "no PostgreSQL server configured (EVASORD_PG_HOST)"; }();
        return nullptr;
    }
    // "t_" and 20 hex digits of a UUID: a name that starts with a letter and needs no quoting in
    // CREATE DATABASE.
    db->m_dbName = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    QString error;
    if (!runAdmin(*server, QStringLiteral("CREATE DATABASE ") + db->m_dbName, &error)) {
        ADD_FAILURE() << "cannot create a PostgreSQL database: " << error.toStdString();
        return nullptr;
    }
    db->m_location = server->odbcConnectText(db->m_dbName);
    return db;
}

ScratchDb::~ScratchDb()
{
    // IF EXISTS also covers a name whose CREATE failed, and WITH (FORCE) ends connections still
    // open to it; its errors are ignored. The SQLite file goes with m_dir.
    if (m_engine == MotoreDb::PostgreSQL && !m_dbName.isEmpty()) {
        if (const auto server = pgServer())
            runAdmin(*server, QStringLiteral("DROP DATABASE IF EXISTS ") + m_dbName + QStringLiteral(" WITH (FORCE)"), nullptr);
    }
}

QString ScratchDb::companyName() const
{
    // On the native route, for example, "ODBC;DRIVER={…};…;PWD={…};DbPgNativo=1".
    return m_engine == MotoreDb::SQLite ? m_location : QStringLiteral("ODBC;") + m_location + pgRouteKey();
}

QSqlDatabase ScratchDb::open(const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        m_engine == MotoreDb::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), connectionName);
    db.setDatabaseName(m_location);
    // A failed open is reported, but the connection is still returned, so the test's queries on it
    // fail as well.
    if (!db.open())
        ADD_FAILURE() << "cannot open the scratch database: " << db.lastError().text().toStdString();
    // Rows written here go into the same text indexes as the program's.
    ConnessioniQt::confrontoTesti(db);
    return db;
}
