// Two users on the same company database: locks, changes made since a row was read,
// duplicate keys, and transactions nested as the suite nests them.
#include "attese.h"
#include "connessione.h"
#include "errori.h"
#include "provadb.h"
#include "utilgenerali.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QThread>
#include <functional>

namespace {

class Concorrenza : public ProvaDb {
protected:
    void SetUp() override
    {
        ProvaDb::SetUp();
        if (IsSkipped() || HasFailure()) return;
        crea(QStringLiteral("LockGest"),
             {{"Tipo", TipoCampo::Testo, 2}, {"Anno", TipoCampo::Intero}, {"NumReg", TipoCampo::Lungo},
              {"Utente", TipoCampo::Testo, 20}, {"Fase", TipoCampo::Testo, 1}},
             {QStringLiteral("Tipo"), QStringLiteral("Anno"), QStringLiteral("NumReg")});
        esegui("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Fase) VALUES ('O', 2024, 1, 'anna', '0')");
        conn2 = db2.Connetti(nomeConnessione(*scratch));
        db.ImpostaAttesaBlocchi(300);
        db2.ImpostaAttesaBlocchi(300);
    }
    void TearDown() override
    {
        rs2.ChiudiTutti();
        db2.Chiudi();
        ProvaDb::TearDown();
    }
    QString riga(GestRecordset &g, ConnessioneDb &c, const QString &n)
    {
        return g.Apri(c, n, QString(), QStringLiteral("Select * from LockGest Where Tipo = 'O' AND Anno = 2024 AND NumReg = 1"),
                      false, dbOpenDynaset);
    }
    ConnessioneDb db2;
    QString conn2;
    GestRecordset rs2;
};

TEST_P(Concorrenza, ARowHeldByAnotherUsersTransactionIsLocked)
{
    db.BeginTrans();
    const QString a = riga(rs, db, conn);
    rs.Edit(a);
    rs.ScriviCampo(a, u"Fase", Variant("1"));
    rs.Update(a);
    const QString b = riga(rs2, db2, conn2);
    rs2.Edit(b);
    rs2.ScriviCampo(b, u"Fase", Variant("2"));
    EXPECT_EQ(numeroErrore([&] { rs2.Update(b); }), ErrDb::Bloccato);
    EXPECT_EQ(numeroErrore([&] { db2.Esegui(conn2, QStringLiteral("UPDATE LockGest SET Fase = '3'")); }), ErrDb::Bloccato);
    db.CommitTrans();
    EXPECT_EQ(UtilGenerali::NumeroErrore(ErrDb::Bloccato), 3260);
}

TEST_P(Concorrenza, ARowChangedSinceItWasReadIsNotOverwritten)
{
    const QString a = riga(rs, db, conn);
    const QString b = riga(rs2, db2, conn2);
    rs.Edit(a);
    rs.ScriviCampo(a, u"Utente", Variant("anna"));
    rs.ScriviCampo(a, u"Fase", Variant("1"));
    rs.Update(a);
    rs2.Edit(b);
    rs2.ScriviCampo(b, u"Fase", Variant("2"));
    EXPECT_EQ(numeroErrore([&] { rs2.Update(b); }), ErrDb::ModificatoDaAltri);
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("1"));
    // Read again, the second user's write goes through.
    const QString c = riga(rs2, db2, conn2);
    rs2.Edit(c);
    rs2.ScriviCampo(c, u"Fase", Variant("2"));
    rs2.Update(c);
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("2"));
}

TEST_P(Concorrenza, ADuplicateKeyIsRefusedWith3022)
{
    const QString a = rs.Apri(db, conn, QString(), QStringLiteral("Select * from LockGest where 1=2"), false, dbOpenDynaset);
    rs.AddNew(a);
    rs.ScriviCampo(a, u"Tipo", Variant("o")); // the key ignores letter case
    rs.ScriviCampo(a, u"Anno", Variant(static_cast<int16_t>(2024)));
    rs.ScriviCampo(a, u"NumReg", Variant(1));
    EXPECT_EQ(numeroErrore([&] { rs.Update(a); }), ErrDb::ChiaveDuplicata);
    rs.ScriviCampo(a, u"NumReg", Variant(2));
    rs.Update(a);
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 2);
}

TEST_P(Concorrenza, NestedTransactionsKeepTheOuterWrite)
{
    db.Rollback(); // nothing open: nothing happens
    db.CommitTrans();
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'A'"));
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Utente = 'B'"));
    EXPECT_EQ(db.LivelloTransazioni(), 2);
    db.Rollback();
    db.CommitTrans();
    EXPECT_EQ(db.LivelloTransazioni(), 0);
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase & Utente AS X FROM LockGest")).toString(), QStringLiteral("Aanna"));
    // An inner commit is undone by the outer rollback.
    db.BeginTrans();
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'C'"));
    db.CommitTrans();
    db.Rollback();
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("A"));
}

// A connection closed with its transaction open undoes it quietly: a transaction that never
// reached the server sends nothing (the server would warn on the terminal that it has none to
// undo), one that wrote, at any level, leaves nothing behind.
TEST_P(Concorrenza, AConnectionClosedInATransactionUndoesItQuietly)
{
    struct Caso {
        const char *nome;
        int livelli;
        bool scrive; // at every level
    };
    const Caso casi[] = {
        {"nulla inviato", 1, false},
        {"livelli senza istruzioni", 3, false},
        {"scritta", 1, true},
        {"scritta nei livelli interni", 3, true},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        ConnessioneDb altra;
        const QString n = altra.Connetti(nomeConnessione(*scratch));
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < k.livelli; ++i) {
            altra.BeginTrans(n);
            if (k.scrive) altra.Esegui(n, QStringLiteral("UPDATE LockGest SET Fase = '%1'").arg(i + 1));
        }
        altra.Chiudi(n);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("0"));
    }
}

TEST_P(Concorrenza, AFailedStatementLeavesTheTransactionStanding)
{
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'X'"));
    EXPECT_NE(numeroErrore([&] { esegui(QStringLiteral("UPDATE Inesistente SET A = 1")); }), 0);
    EXPECT_EQ(numeroErrore([&] { esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg) VALUES ('O', 2024, 1)")); }),
              ErrDb::ChiaveDuplicata);
    esegui(QStringLiteral("UPDATE LockGest SET Utente = 'Y'"));
    db.CommitTrans();
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase & Utente AS X FROM LockGest")).toString(), QStringLiteral("XY"));
}

TEST_P(Concorrenza, AStatementFailingFirstInAnInnerLevelUndoesOnlyItself)
{
    // The retry of a row after 3260: the inner level's first write meets the other user's lock,
    // the level is rolled back and tried again, inside a transaction that had written nothing
    // yet and inside one that had. The statements come again and again, as a run's statements
    // do, so that they run as the server keeps them. (SQLite holds the whole file: the other
    // user's write keeps this one from beginning at all.)
    if (motore() == MotoreDb::SQLite) GTEST_SKIP();
    const QString riga = QStringLiteral("UPDATE LockGest SET Fase = '1' WHERE NumReg = 1");
    const QString altra = QStringLiteral("UPDATE LockGest SET Fase = 'E' WHERE Tipo = 'D'");
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Fase) VALUES ('D', 2024, 5, 'anna', '0')"));
    for (int giro = 0; giro < 2; ++giro) {
        db.BeginTrans();
        db.BeginTrans();
        esegui(riga);
        esegui(altra);
        db.Rollback();
        db.Rollback();
    }
    for (const bool scritto : {false, true}) {
        SCOPED_TRACE(scritto ? "after a write" : "first");
        esegui(QStringLiteral("UPDATE LockGest SET Fase = '0', Utente = 'anna'"));
        db2.BeginTrans();
        db2.Esegui(conn2, QStringLiteral("UPDATE LockGest SET Utente = 'luigi' WHERE Tipo = 'O'"));
        db.BeginTrans();
        if (scritto) esegui(altra);
        for (int tentativo = 0; tentativo < 2; ++tentativo) {
            db.BeginTrans();
            EXPECT_EQ(numeroErrore([&] { esegui(riga); }), ErrDb::Bloccato) << tentativo;
            EXPECT_EQ(numeroErrore([&] { db.Rollback(); }), 0) << tentativo;
        }
        db2.CommitTrans();
        db.BeginTrans();
        EXPECT_EQ(numeroErrore([&] { esegui(riga); }), 0);
        EXPECT_EQ(numeroErrore([&] { esegui(QStringLiteral("UPDATE LockGest SET Utente = 'rita' WHERE NumReg = 1")); }), 0);
        EXPECT_EQ(numeroErrore([&] { db.CommitTrans(); }), 0);
        EXPECT_EQ(numeroErrore([&] { db.CommitTrans(); }), 0);
        EXPECT_EQ(db.LivelloTransazioni(), 0);
        EXPECT_EQ(scalare(QStringLiteral("SELECT Fase & Utente AS X FROM LockGest WHERE Tipo = 'O'")).toString(), QStringLiteral("1rita"));
        EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest WHERE Tipo = 'D'")).toString(), scritto ? QStringLiteral("E") : QStringLiteral("0"));
    }
}

TEST_P(Concorrenza, AFailedStatementUndoesOnlyItselfWhereverItFallsInTheLevels)
{
    // Each sequence in a transaction: s a write, r a read, b a nested level begun, c committed,
    // n rolled back, x a statement that fails (a duplicate key). Then every level is committed:
    // the writes stand, or a commit fails and none does; never a commit that answers ok and
    // loses them. The statements come first a few times, so that they run as the server keeps
    // them.
    crea(QStringLiteral("Contatori"), {{"K", TipoCampo::Lungo}, {"V", TipoCampo::Lungo}}, {QStringLiteral("K")});
    for (int k = 1; k <= 5; ++k) esegui(QStringLiteral("INSERT INTO Contatori (K, V) VALUES (%1, 0)").arg(k));
    const auto scrivi = [&] { esegui(QStringLiteral("UPDATE Contatori SET V = V + 1 WHERE K = 2")); };
    const auto leggi = [&] { return scalare(QStringLiteral("SELECT V FROM Contatori WHERE K = 2")).toLong(); };
    const auto fallisci = [&] { esegui(QStringLiteral("INSERT INTO Contatori (K, V) VALUES (1, 0)")); };
    for (int giro = 0; giro < 3; ++giro) {
        esegui(QStringLiteral("UPDATE Contatori SET V = V + 0 WHERE K = 5"));
        leggi();
        esegui(QStringLiteral("INSERT INTO Contatori (K, V) VALUES (%1, 0)").arg(10 + giro));
    }
    for (const char *sequenza : {"sx", "rx", "srx", "bx", "sbx", "rbx", "srbx", "sbrx", "bsx", "brx", "sbcx", "sbnx", "bbx",
                                 "sbbx", "bxnbs", "xs", "xbs", "rbxnbs", "sxx", "sxbx", "sbxnx"}) {
        SCOPED_TRACE(sequenza);
        esegui(QStringLiteral("UPDATE Contatori SET V = 0"));
        db.BeginTrans();
        int scritte = 0;
        for (const char *p = sequenza; *p; ++p) {
            switch (*p) {
            case 's': EXPECT_EQ(numeroErrore(scrivi), 0); ++scritte; break;
            case 'r': EXPECT_EQ(numeroErrore(leggi), 0); break;
            case 'b': EXPECT_EQ(numeroErrore([&] { db.BeginTrans(); }), 0); break;
            case 'c': EXPECT_EQ(numeroErrore([&] { db.CommitTrans(); }), 0); break;
            case 'n': EXPECT_EQ(numeroErrore([&] { db.Rollback(); }), 0); break;
            case 'x': EXPECT_EQ(numeroErrore(fallisci), ErrDb::ChiaveDuplicata); break;
            }
        }
        int errore = 0;
        while (db.LivelloTransazioni() > 0 && errore == 0) errore = numeroErrore([&] { db.CommitTrans(); });
        while (db.LivelloTransazioni() > 0) db.Rollback();
        const int v = leggi();
        EXPECT_TRUE(errore == 0 ? v == scritte : v == 0) << "errore " << errore << ", " << v << " scritte di " << scritte;
        EXPECT_EQ(errore, 0);
    }
}

TEST_P(Concorrenza, ExistenceChecksAnswerFromTheCatalogue)
{
    DatabaseDao d = db.Database(conn);
    EXPECT_TRUE(d.EsisteTabella(QStringLiteral("lockgest")));
    EXPECT_FALSE(d.EsisteTabella(QString()));
    EXPECT_FALSE(d.EsisteTabella(QStringLiteral("Nessuna")));
    EXPECT_TRUE(d.EsisteCampo(QStringLiteral("LockGest"), QStringLiteral("numreg")));
    EXPECT_FALSE(d.EsisteCampo(QStringLiteral("LockGest"), QStringLiteral("Manca")));
    EXPECT_FALSE(d.EsisteCampo(QStringLiteral("Manca"), QStringLiteral("Tipo")));
    EXPECT_EQ(d.TableDefs(QStringLiteral("LockGest")).Fields(QStringLiteral("Anno")).Type(), 3);
    EXPECT_EQ(d.TableDefs(QStringLiteral("LockGest")).Fields(QStringLiteral("NumReg")).Type(), 4);
    EXPECT_EQ(d.TableDefs(QStringLiteral("LockGest")).Fields(QStringLiteral("Utente")).Type(), 10);
    EXPECT_EQ(numeroErrore([&] { d.TableDefs(QStringLiteral("Manca")); }), ErrDb::ElementoNonTrovato);
    // Inside a transaction on PostgreSQL a check must not disturb it.
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'Z'"));
    EXPECT_FALSE(d.EsisteCampo(QStringLiteral("LockGest"), QStringLiteral("Manca2")));
    db.CommitTrans();
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("Z"));
    EXPECT_FALSE(db.Impostazione(conn + QStringLiteral(":DbTipoSql")).toBool());
}

// A table whose description the server could not give (the session ended under it, as a
// statement the server cancels would leave it) is no table the database lacks: the error says
// what happened, nothing is kept of it, and the checks that must not raise answer False.
TEST_P(Concorrenza, ACatalogueThatCannotBeReadIsNoMissingTable)
{
    if (GetParam() != MotoreDb::PostgreSQL)
        GTEST_SKIP() << "SQLite legge il catalogo dal file che tiene aperto";
    db2.Esegui(conn2, ddlTabella(motore(), QStringLiteral("Altra"), {{"Codice", TipoCampo::Testo, 8}}, {QStringLiteral("Codice")}),
               dbSQLPassThrough);
    const QString pid = db.SessioneServer(conn).section(QLatin1Char(':'), 0, 0);
    ASSERT_FALSE(pid.isEmpty());
    {
        QSqlDatabase altro = scratch->open(QStringLiteral("termina"));
        QSqlQuery q(altro);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)));
        q = QSqlQuery();
        altro.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("termina"));
    DatabaseDao d = db.Database(conn);
    EXPECT_EQ(numeroErrore([&] { d.TableDefs(QStringLiteral("Altra")); }), ErrDb::ConnessionePersa);
    // asked again on the dead link, still no answer (the driver's words of a later statement)
    for (const int32_t numero : {numeroErrore([&] { d.HaTabella(QStringLiteral("Altra")); }),
                                 numeroErrore([&] { d.HaCampo(QStringLiteral("Altra"), QStringLiteral("Codice")); })}) {
        EXPECT_NE(numero, 0);
        EXPECT_NE(numero, ErrDb::ElementoNonTrovato);
    }
    EXPECT_FALSE(d.EsisteTabella(QStringLiteral("Altra")));
    EXPECT_FALSE(d.EsisteCampo(QStringLiteral("Altra"), QStringLiteral("Codice")));
    // a new connection describes it
    ConnessioneDb nuova;
    const QString n = nuova.Connetti(nomeConnessione(*scratch));
    EXPECT_TRUE(nuova.Database(n).HaCampo(QStringLiteral("Altra"), QStringLiteral("Codice")));
    EXPECT_FALSE(nuova.Database(n).HaTabella(QStringLiteral("Manca")));
}

// Held up by another user's lock until the wait runs out, a read says it could not read, a write
// that it could not update.
TEST_P(Concorrenza, ALockMetSaysWhetherItHeldUpAReadOrAWrite)
{
    if (GetParam() != MotoreDb::PostgreSQL)
        GTEST_SKIP() << "su SQLite chi legge non aspetta chi scrive";
    QSqlDatabase altro = scratch->open(QStringLiteral("tiene_lockgest"));
    {
        QSqlQuery q(altro);
        ASSERT_TRUE(altro.transaction());
        ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE LockGest IN ACCESS EXCLUSIVE MODE")));
    }
    const auto errore = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const AppError &e) {
            return (QString::number(e.number()) + QLatin1Char(' ') + e.description()).toStdString();
        }
        return std::string();
    };
    const std::string blocco = ": ERROR: canceling statement due to lock timeout";
    EXPECT_EQ(errore([&] { rs.Apri(db, conn, QString(), QStringLiteral("SELECT Fase FROM LockGest"), false, dbOpenSnapshot); }),
              "3260 Impossibile leggere: i dati sono bloccati da un altro utente" + blocco);
    EXPECT_EQ(errore([&] { esegui(QStringLiteral("UPDATE LockGest SET Fase = 'Z'")); }),
              "3260 Impossibile aggiornare: i dati sono bloccati da un altro utente" + blocco);
    db.BeginTrans();
    EXPECT_EQ(errore([&] { rs.Apri(db, conn, QString(), QStringLiteral("SELECT Fase FROM LockGest"), false, dbOpenSnapshot); }),
              "3260 Impossibile leggere: i dati sono bloccati da un altro utente" + blocco);
    db.Rollback();
    altro.rollback();
    altro.close();
    altro = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tiene_lockgest"));
}

// The server ends a session that waits for nothing: the next statement, wherever it falls,
// says that the link is lost, once, in the library's words and the server's (through ODBC the
// driver's own, where it kept none of the server's), and neither the client library nor the
// drivers write anything on the terminal, whatever is asked of the link afterwards.
TEST_P(Concorrenza, ASessionTheServerEndsIsALostLinkSaidOnce)
{
    if (GetParam() != MotoreDb::PostgreSQL)
        GTEST_SKIP() << "SQLite non ha un server che chiuda la sessione";
    struct Caso {
        const char *nome;
        int livelli; // transaction levels open when the session ends
        bool scritto; // a write before it ends
        bool lettura; // the next statement is a record set's read, else a write
        const char *paroleOdbc = nullptr; // the words through ODBC, where they are not the server's
    };
    const Caso casi[] = {
        {"lettura fuori transazione", 0, false, true},
        {"scrittura fuori transazione", 0, false, false},
        {"prima istruzione della transazione", 1, false, false, "The connection has been lost"},
        {"dopo una scrittura", 1, true, false},
        {"lettura dopo una scrittura", 1, true, true},
        {"livello interno", 2, true, false},
    };
    const bool odbc = pgRouteName() == QLatin1String("ODBC");
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        ConnessioneDb altra;
        const QString n = altra.Connetti(nomeConnessione(*scratch));
        const QString pid = altra.SessioneServer(n).section(QLatin1Char(':'), 0, 0);
        for (int i = 0; i < k.livelli; ++i) {
            altra.BeginTrans(n);
            if (k.scritto) altra.Esegui(n, QStringLiteral("UPDATE LockGest SET Utente = 'x%1'").arg(i));
        }
        ::testing::internal::CaptureStderr();
        const QString termina = QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid);
        ASSERT_TRUE(QSqlQuery(db.connessione(conn).db()).exec(termina));
        // gone before the next statement
        const QString viva = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid);
        for (const QDeadlineTimer limite(kAttesaMassimaMs); !limite.hasExpired() && scalare(viva).toLong() > 0;)
            QThread::msleep(10);
        std::string errore;
        try {
            if (k.lettura) {
                GestRecordset g;
                g.Apri(altra, n, QString(), QStringLiteral("SELECT Fase FROM LockGest"), false, dbOpenSnapshot);
            } else {
                altra.Esegui(n, QStringLiteral("UPDATE LockGest SET Fase = 'Z'"));
            }
        } catch (const AppError &e) {
            errore = (QString::number(e.number()) + QLatin1Char(' ') + e.description()).toStdString();
        }
        // what the program still asks of the dead link before it closes it
        EXPECT_NE(numeroErrore([&] { altra.Database(n).HaTabella(QStringLiteral("Manca")); }), 0);
        EXPECT_NE(numeroErrore([&] { altra.SessioneServer(n); }), 0);
        EXPECT_NE(numeroErrore([&] { altra.Esegui(n, QStringLiteral("SELECT 1"), dbSQLPassThrough); }), 0);
        altra.Chiudi(n);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(errore, std::string("3151 Collegamento con il database interrotto: ") +
                              (odbc && k.paroleOdbc ? k.paroleOdbc : "terminating connection due to administrator command"));
    }
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase & Utente AS X FROM LockGest")).toString(), QStringLiteral("0anna"));
}

// A change that gives every field the value it read writes nothing, but still meets what
// another user did since: a change or a delete (3197), a row held in an open transaction (3260),
// inside a transaction of its own or outside one.
TEST_P(Concorrenza, AChangeThatWritesNothingStillMeetsAnotherUsersWork)
{
    struct Caso {
        const char *nome;
        const char *altro; // what the other user does after the read
        bool tiene;        // ... in a transaction still open
        bool inTransazione;
        int32_t atteso;
        const char *resta; // Fase & Utente afterwards ("" for no row)
    };
    const Caso casi[] = {
        {"nessuno", nullptr, false, false, 0, "0anna"},
        {"nessuno, in transazione", nullptr, false, true, 0, "0anna"},
        {"cambiata", "UPDATE LockGest SET Fase = 'B'", false, false, ErrDb::ModificatoDaAltri, "Banna"},
        {"cambiata, in transazione", "UPDATE LockGest SET Fase = 'B'", false, true, ErrDb::ModificatoDaAltri, "Banna"},
        {"cambiato un altro campo", "UPDATE LockGest SET Utente = 'bruno'", false, false, ErrDb::ModificatoDaAltri, "0bruno"},
        {"cancellata", "DELETE FROM LockGest", false, false, ErrDb::ModificatoDaAltri, ""},
        {"cancellata, in transazione", "DELETE FROM LockGest", false, true, ErrDb::ModificatoDaAltri, ""},
        {"tenuta", "UPDATE LockGest SET Utente = 'bruno'", true, false, ErrDb::Bloccato, "0anna"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM LockGest"));
        esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Fase) VALUES ('O', 2024, 1, 'anna', '0')"));
        const QString a = riga(rs, db, conn);
        if (c.altro) {
            if (c.tiene) db2.BeginTrans();
            db2.Esegui(conn2, QString::fromLatin1(c.altro));
        }
        if (c.inTransazione) db.BeginTrans();
        rs.Edit(a);
        rs.ScriviCampo(a, u"Fase", Variant("0"));
        rs.ScriviCampo(a, u"Utente", rs.LeggiCampo(a, u"Utente"));
        EXPECT_EQ(numeroErrore([&] { rs.Update(a); }), c.atteso);
        if (c.inTransazione) db.Rollback();
        if (c.tiene) db2.Rollback();
        rs.Chiudi(a);
        const Variant resta = scalare(QStringLiteral("SELECT Fase & Utente AS X FROM LockGest"));
        EXPECT_EQ(resta.isEmpty() ? QString() : resta.toString(), QString::fromLatin1(c.resta));
    }
}

// Within the transaction it was read in, with nothing written since, a row no other user can
// reach (SQLite holds the whole file) is not checked again; once anything is written, it is.
TEST_P(Concorrenza, AChangeThatWritesNothingIsCheckedOnceSomethingWasWritten)
{
    db.BeginTrans();
    const QString a = riga(rs, db, conn);
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'B'"));
    rs.Edit(a);
    rs.ScriviCampo(a, u"Fase", Variant("0"));
    EXPECT_EQ(numeroErrore([&] { rs.Update(a); }), ErrDb::ModificatoDaAltri);
    const QString b = riga(rs, db, conn);
    rs.Edit(b);
    rs.ScriviCampo(b, u"Fase", Variant("B"));
    rs.Update(b);
    db.CommitTrans();
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("B"));
}

// Bytes another program stored in a text field that are not a text: the row is found again
// as stored, changes to its other fields go through and leave them as they are. PostgreSQL
// holds neither such bytes nor a null character in a text.
TEST_P(Concorrenza, BytesThatAreNotATextAreCheckedAsStored)
{
    if (motore() == MotoreDb::PostgreSQL) {
        EXPECT_NE(numeroErrore([&] {
            db.Esegui(conn, QStringLiteral("UPDATE LockGest SET Utente = convert_from('\\xe282'::bytea, 'UTF8')"), 64);
        }), 0);
        EXPECT_NE(numeroErrore([&] { db.Esegui(conn, QStringLiteral("UPDATE LockGest SET Utente = chr(0)"), 64); }), 0);
        EXPECT_EQ(scalare(QStringLiteral("SELECT Utente FROM LockGest")).toString(), QStringLiteral("anna"));
        return;
    }
    QSqlDatabase grezza = scratch->open(QStringLiteral("grezza"));
    ASSERT_TRUE(grezza.open());
    const auto byte = [&] {
        QSqlQuery q(grezza);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT hex(Utente) || '/' || Fase FROM LockGest")));
        return q.next() ? q.value(0).toString() : QString();
    };
    esegui(QStringLiteral("UPDATE LockGest SET Fase = '0'"));
    QSqlQuery(grezza).exec(QStringLiteral("UPDATE LockGest SET Utente = CAST(X'E282' AS TEXT) || 'tronco'"));
    ASSERT_EQ(byte(), QStringLiteral("E28274726F6E636F/0"));

    const QString a = riga(rs, db, conn);
    const ::Recordset &r = rs.Recordset(a);
    for (int i = 0; i < r.FieldsCount(); ++i)
        EXPECT_EQ(r.TestoIntegro(i), !r.NomeCampo(i).endsWith(QStringLiteral("Utente"))) << r.NomeCampo(i).toStdString();
    // the field written back as read, another changed: the bytes stay
    rs.Edit(a);
    rs.ScriviCampo(a, u"Utente", rs.LeggiCampo(a, u"Utente"));
    rs.ScriviCampo(a, u"Fase", Variant("1"));
    rs.Update(a);
    EXPECT_EQ(byte(), QStringLiteral("E28274726F6E636F/1"));
    // nothing changed: checked, nothing written
    rs.Edit(a);
    rs.ScriviCampo(a, u"Fase", Variant("1"));
    rs.Update(a);
    // the bytes changed by another program since: refused
    QSqlQuery(grezza).exec(QStringLiteral("UPDATE LockGest SET Utente = CAST(X'E283' AS TEXT) || 'tronco'"));
    rs.Edit(a);
    rs.ScriviCampo(a, u"Fase", Variant("2"));
    EXPECT_EQ(numeroErrore([&] { rs.Update(a); }), ErrDb::ModificatoDaAltri);
    EXPECT_EQ(byte(), QStringLiteral("E28374726F6E636F/1"));
    // read again and given a text, the field holds it
    const QString b = riga(rs, db, conn);
    rs.Edit(b);
    rs.ScriviCampo(b, u"Utente", Variant("carla"));
    rs.Update(b);
    EXPECT_EQ(byte(), QStringLiteral("6361726C61/1"));
    grezza.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, Concorrenza, kBothEngines, engineParamName);

} // namespace
