#pragma once
// Scratch databases for tests: an empty SQLite file in a temporary folder, or an empty
// PostgreSQL database on the test server (EVASORD_PG_* variables, see scripts/test.sh),
// reached through ODBC as the program reaches it. Each is removed when it goes out of scope.
#include "motoredb.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

QString engineName(MotoreDb e);
// gtest's print-out of a parameter: the engine's name, and on PostgreSQL its route.
void PrintTo(MotoreDb e, std::ostream *os);

struct PgServer {
    QString host, user, password, driver;
    int port = 0;
    // ODBC connect text for one database of the server.
    QString odbcConnectText(const QString &database) const;
};

// The test server, or nullopt when none is configured.
std::optional<PgServer> pgServer();
// Whether PostgreSQL-backed tests must fail rather than skip without a server.
bool pgRequired();
// The route of this test process's PostgreSQL cases, as the key of the company's connect text
// that chooses it: ";DbPgNativo=1" (Qt's own client, libpq) when the test is registered with
// EVASORD_PG_NATIVO=1, "" (ODBC) otherwise. The program itself reads no such variable.
QString pgRouteKey();
// The route's name for test names and messages: "ODBC" or "QPSQL".
QString pgRouteName();
// An application object for the test process (the database connections need one).
void ensureCoreApp();

class ScratchDb {
public:
    // SQLite: a new empty file. PostgreSQL: a new empty database (citext available).
    // For PostgreSQL without a server: nullptr after GTEST_SKIP (or a failure when required);
    // call it through SCRATCH_DB_OR_SKIP.
    static std::unique_ptr<ScratchDb> create(MotoreDb engine);
    ~ScratchDb();
    ScratchDb(const ScratchDb &) = delete;
    ScratchDb &operator=(const ScratchDb &) = delete;

    MotoreDb engine() const { return m_engine; }
    // SQLite: the file path. PostgreSQL: the ODBC connect text of the database.
    const QString &location() const { return m_location; }
    // The database as the program names it: the SQLite file, or "ODBC;" and the connect text
    // with the route of this test process.
    QString companyName() const;
    const QString &databaseName() const { return m_dbName; }
    // A new Qt SQL connection to it under the given connection name (QSQLITE or QODBC).
    QSqlDatabase open(const QString &connectionName) const;

private:
    ScratchDb() = default;
    MotoreDb m_engine = MotoreDb::SQLite;
    QString m_location;
    QString m_dbName;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// In a TEST body: `auto db = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);`
#define SCRATCH_DB_OR_SKIP(engine)                                                                 \
    ([&] {                                                                                          \
        auto _db = ScratchDb::create(engine);                                                       \
        return _db;                                                                                 \
    }());                                                                                           \
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFailure())                        \
        return

// Value-parameterised suites over both engines: INSTANTIATE_TEST_SUITE_P(Engines, X, kBothEngines, engineParamName)
#define kBothEngines ::testing::Values(MotoreDb::SQLite, MotoreDb::PostgreSQL)
std::string engineParamName(const ::testing::TestParamInfo<MotoreDb> &info);
