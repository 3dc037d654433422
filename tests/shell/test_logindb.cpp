/*
 * Tests LoginDbSql and ApriDbDao against the PostgreSQL test server reached through an ODBC data
 * source; without one they skip, or fail when PostgreSQL is required. Login settings live in a
 * shared ConnessioneDb held by RifOggetto: LoginDbSql creates it when the handle is empty and uses
 * DbSqlPubUID and DbSqlPubPWD already stored there before turning to the menu's SqlLogin and
 * SqlPwd. Refused logins go through the recording dialogs, whose answers choose between retrying
 * and giving up.
 */
#include "apridbdao.h"
#include "connessionedb.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "dialetto.h"
#include "dialoghidiprova.h"
#include "logindb.h"
#include "scratchdb.h"
#include "scrivifile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The ODBC data source of the test server (scripts/test.sh defines it).
QString nomeDsn()
{
    return qEnvironmentVariable("EVASORD_PG_DSN");
}

// The skip sits in the test body, so code placed before it in a test still runs without a server.
#define DSN_OR_SKIP()                                                                              \
    if (!pgServer() || nomeDsn().isEmpty()) {                                                      \
        if (pgRequired())                                                                          \
            FAIL() << "PostgreSQL is required but no ODBC data source is defined";                 \
        GTEST_SKIP() << "no PostgreSQL data source";                                               \
    }

class LoginDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a server the menu login is left unset.
        if (auto s = pgServer()) {
            c.parametro("SqlLogin", s->user);
            c.parametro("SqlPwd", s->password);
        }
    }
    ContestoDiProva c;
    DialoghiInstallati d;
    RifOggetto<ConnessioneDb> conn;
};

TEST_F(LoginDb, DataSourceLogsInWithTheMenuLogin)
{
    DSN_OR_SKIP();
    // For a data source name the password argument is ignored; the menu login is used and stored
    // as DbSqlPubUID, leaving DbAccPWD empty.
    const QString nome = LoginDbSql(conn, nomeDsn(), "ignorata", "");
    EXPECT_FALSE(nome.isEmpty());
    EXPECT_TRUE(conn->Connesso(nome));
    EXPECT_EQ(conn->Impostazione("DbSqlPubUID", 12).text(), pgServer()->user);
    EXPECT_TRUE(conn->Impostazione("DbAccPWD", 12).isEmpty());
    EXPECT_TRUE(d->mostrati().empty());
}

TEST_F(LoginDb, ALoginAlreadySetIsKept)
{
    DSN_OR_SKIP();
    conn = std::make_shared<ConnessioneDb>();
    conn->Impostazione("DbSqlPubUID", 12, Variant(pgServer()->user));
    conn->Impostazione("DbSqlPubPWD", 12, Variant(pgServer()->password));
    c.parametro("SqlPwd", "sbagliata");
    EXPECT_FALSE(LoginDbSql(conn, nomeDsn(), {}, {}).isEmpty());
    // A login already stored in the connection is used as it is; the wrong menu password is never
    // even read.
    EXPECT_FALSE(c.chiaviLette().contains("SqlPwd"));
}

// Answers "&Riprovare" once after putting the right password into the connection.
class RiprovaConPasswordGiusta : public DialoghiDiProva {
public:
    // m_conn refers to the test's own handle, so it reaches the connection LoginDbSql has put
    // there by the time the dialog is shown.
    explicit RiprovaConPasswordGiusta(RifOggetto<ConnessioneDb> &conn) : m_conn(conn) {}
    int msgCom(const RichiestaMsgCom &r) override
    {
        const int risposta = DialoghiDiProva::msgCom(r);
        if (risposta == 1)
            m_conn->Impostazione("DbSqlPubPWD", 12, Variant(pgServer()->password));
        return risposta;
    }

private:
    RifOggetto<ConnessioneDb> &m_conn;
};

TEST_F(LoginDb, RefusedLoginRetriesOrGivesUp)
{
    DSN_OR_SKIP();
    c.parametro("SqlPwd", "sbagliata");
    {
        auto retry = std::make_unique<RiprovaConPasswordGiusta>(conn);
        auto *r = retry.get();
        // The retrying answerer replaces the installed one for this block, and the previous
        // answerer is restored at its end.
        auto prima = impostaDialoghi(std::move(retry));
        r->rispondi(1);
        const QString nome = LoginDbSql(conn, nomeDsn(), {}, {});
        EXPECT_TRUE(conn->Connesso(nome));
        ASSERT_EQ(r->mostrati().size(), 1u);
        EXPECT_EQ(r->mostrati()[0].testo, "Utente o password non validi per SQL");
        EXPECT_EQ(r->mostrati()[0].pulsanti, (QStringList{"&Riprovare", "&Annulla"}));
        EXPECT_EQ(r->mostrati()[0].richiesta.piLargForm, 80);
        EXPECT_EQ(r->mostrati()[0].richiesta.piLatiForm, 600);
        EXPECT_TRUE(r->mostrati()[0].titolo.isEmpty());
        impostaDialoghi(std::move(prima));
    }
    // A fresh connection takes the wrong menu password again, so retrying fails once more and
    // cancelling the second dialog ends with an empty name and a connection that exists but is not
    // connected.
    conn.reset();
    d->rispondi(1); // "&Riprovare": the same settings fail again
    d->rispondi(2); // "&Annulla"
    EXPECT_EQ(LoginDbSql(conn, nomeDsn(), {}, {}), "");
    EXPECT_EQ(d->mostrati().size(), 2u);
    EXPECT_FALSE(conn->Connesso());
}

TEST_F(LoginDb, CompleteOdbcTextTakesTheDatabasePassword)
{
    DSN_OR_SKIP();
    const auto s = *pgServer();
    // A complete text, even one naming a data source, leaves the SQL login alone.
    const QString testo = "ODBC;DSN=" + nomeDsn() + ";UID=" + s.user;
    const QString nome = LoginDbSql(conn, testo, s.password, "");
    EXPECT_TRUE(conn->Connesso(nome));
    EXPECT_EQ(conn->Impostazione("DbAccPWD", 12).text(), s.password);
    EXPECT_TRUE(conn->Impostazione("DbSqlPubUID", 12).isEmpty());
    EXPECT_TRUE(d->mostrati().empty());

    // A refused login there is an ordinary failure: "Err:" and the error dialog.
    RifOggetto<ConnessioneDb> altra;
    d->rispondi(1);
    // Here a refusal is not retried: the result carries the error number after "Err: ", and one
    // Ok-only error dialog is shown.
    EXPECT_EQ(LoginDbSql(altra, testo, "sbagliata", ""), "Err: 3059");
    ASSERT_EQ(d->mostrati().size(), 1u);
    EXPECT_TRUE(d->mostrati()[0].testo.startsWith("Errore(3059): ")) << d->mostrati()[0].testo.toStdString();
    EXPECT_EQ(d->mostrati()[0].pulsanti, QStringList{"&Ok"});
}

// The driver manager here does not read file data sources: both openings read the file itself.
TEST_F(LoginDb, FileDataSourceOpensTheCompanyAndTheSecondConnection)
{
    DSN_OR_SKIP();
    const auto s = *pgServer();
    QTemporaryDir dir;
    // The file data source is built from the server's own driver, host and port.
    const QString dsn = scriviFile(dir.filePath("ditta.dsn"),
                                   QStringLiteral("[ODBC]\nDRIVER=%1\nSERVERNAME=%2\nPORT=%3\nDATABASE=postgres\n")
                                       .arg(s.driver, s.host)
                                       .arg(s.port)
                                       .toUtf8());
    auto dao = ApriDbDao(dsn, s.user, s.password);
    EXPECT_TRUE(dao->Connesso());
    // The second connection is given its login beforehand, since the file holds none.
    conn = std::make_shared<ConnessioneDb>();
    conn->Impostazione("DbSqlPubUID", 12, Variant(s.user));
    conn->Impostazione("DbSqlPubPWD", 12, Variant(s.password));
    const QString nome = LoginDbSql(conn, dsn, {}, {});
    EXPECT_FALSE(nome.isEmpty());
    EXPECT_FALSE(nome.startsWith("Err"));
}

TEST_F(LoginDb, ApriDbDaoOpensEveryForm)
{
    auto sqlite = ScratchDb::create(MotoreDb::SQLite);
    {
        // Opening and closing a connection creates the SQLite file; the handle goes out of scope
        // before removeDatabase so Qt does not find the connection still in use.
        QSqlDatabase q = sqlite->open("crea");
        q.close();
    }
    QSqlDatabase::removeDatabase("crea");
    // A database file opens as SQLite whatever user and password are passed.
    EXPECT_EQ(ApriDbDao(sqlite->location(), "mario", "x")->DialettoDi().motore(), MotoreDb::SQLite);

    DSN_OR_SKIP();
    const auto s = *pgServer();
    EXPECT_EQ(ApriDbDao(nomeDsn(), s.user, s.password)->DialettoDi().motore(), MotoreDb::PostgreSQL);
    // In a complete ODBC text its own UID and PWD are used over the arguments given.
    EXPECT_EQ(ApriDbDao("ODBC;DSN=" + nomeDsn() + ";UID=" + s.user + ";PWD=" + s.password, "altro", "x")->DialettoDi().motore(),
              MotoreDb::PostgreSQL);
    // A wrong password must raise AppError with number 3059.
    try {
        ApriDbDao(nomeDsn(), s.user, "sbagliata");
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 3059);
    }
}

} // namespace
