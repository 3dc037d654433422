// Opening the company database: files that are missing or are not databases, server logins,
// and connect-text values that must not change the connect text.
#include "connessione.h"
#include "dialetto.h"
#include "errori.h"
#include "percorsolibpq.h"
#include "percorsoodbc.h"
#include "provadb.h"
#include "testoodbc.h"
#include "utilgenerali.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

QString scalare(ConnessioneDb &db, const QString &n, int k)
{
    GestRecordset rs;
    const QString a = rs.Apri(db, n, QString(), QStringLiteral("Select N from Valori where K = %1").arg(k), false, dbOpenSnapshot);
    return rs.LeggiCampo(a, u"N").text();
}

// A connection to the server through ODBC or through QPSQL; the first one (ODBC) makes the table.
QString connettiPg(ConnessioneDb &db, const ScratchDb &s, bool nativo, const QString &tabella,
                   const std::vector<ColonnaProva> &colonne)
{
    db.Impostazione(QStringLiteral("DbPgNativo"), 12, Variant(nativo));
    const QString n = db.Connetti(nomeConnessione(s));
    if (!nativo)
        db.Esegui(n, ddlTabella(MotoreDb::PostgreSQL, tabella, colonne, {QStringLiteral("K")}), dbSQLPassThrough);
    return n;
}

TEST(Connessione, AFileThatIsMissingOrNotADatabaseIsReported)
{
    auto s = ScratchDb::create(MotoreDb::SQLite); // also makes the application object
    QTemporaryDir dir;
    ConnessioneDb db;
    EXPECT_EQ(numeroErrore([&] { db.Connetti(dir.filePath(QStringLiteral("manca.db"))); }), ErrDb::FileNonTrovato);
    const QString rotto = dir.filePath(QStringLiteral("rotto.mdb"));
    QFile f(rotto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(numeroErrore([&] { db.Connetti(rotto); }), ErrDb::NonDatabase);
    EXPECT_FALSE(db.Connesso());
    EXPECT_EQ(UtilGenerali::RecuperaDatabase(rotto), 1);
    const QString buono = nomeConnessione(*s);
    EXPECT_EQ(UtilGenerali::RecuperaDatabase(buono), 0);
    const QString nome = db.Connetti(buono);
    EXPECT_FALSE(nome.isEmpty());
    EXPECT_FALSE(nome.startsWith(QLatin1String("Err:")));
    EXPECT_EQ(db.DialettoDi(nome).motore(), MotoreDb::SQLite);
}

// Several programs on one company file: it takes the write-ahead log, each commit is flushed
// to the disk, a reader is not held up by a writer and a second writer waits for the first.
TEST(Connessione, ACompanyFileIsSharedByProgramsThatWaitForEachOther)
{
    auto s = ScratchDb::create(MotoreDb::SQLite);
    const QString file = nomeConnessione(*s);
    const auto scalare = [](const QSqlDatabase &d, const QString &sql) {
        QSqlQuery q(d);
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    };
    {
        QSqlDatabase grezza = s->open(QStringLiteral("file_condiviso"));
        QSqlQuery(grezza).exec(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY)"));
        EXPECT_EQ(scalare(grezza, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        grezza.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("file_condiviso"));
    ConnessioneDb db;
    const QString n = db.Connetti(file);
    const QSqlDatabase qt = db.connessione(n).db();
    EXPECT_EQ(scalare(qt, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(scalare(qt, QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL

    // Another program holds a write transaction until this one has read, and a while after.
    std::promise<void> preso, letto;
    std::thread altro([&] {
        const QString nome = QStringLiteral("altro_programma");
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            d.setDatabaseName(file);
            d.open();
            QSqlQuery q(d);
            q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            q.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
            preso.set_value();
            letto.get_future().wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            q.exec(QStringLiteral("COMMIT"));
            d.close();
        }
        QSqlDatabase::removeDatabase(nome);
    });
    preso.get_future().wait();
    // the last committed state, without waiting for the writer (it holds until this is read)
    EXPECT_EQ(scalare(qt, QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
    const auto inizio = std::chrono::steady_clock::now();
    letto.set_value();
    const auto trascorsi = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inizio).count();
    };
    // the second writer waits for the first's commit, and then writes
    EXPECT_EQ(numeroErrore([&] { db.Esegui(n, QStringLiteral("INSERT INTO T VALUES (2)")); }), 0);
    EXPECT_GE(trascorsi(), 300);
    altro.join();
    EXPECT_EQ(scalare(qt, QStringLiteral("SELECT count(*) FROM T")).toInt(), 2);
}

// A file written by a program that compares its texts with SQLite's own NOCASE (A to Z only):
// its text indexes are rebuilt in the system's order when the file is first opened, and every
// key is found again, whatever the case of its letters.
TEST(Connessione, AFileFromElsewhereHasItsTextIndexesRebuilt)
{
    auto s = ScratchDb::create(MotoreDb::SQLite);
    const QString file = nomeConnessione(*s);
    const QStringList codici{"È1", "à1", "é1", "Ù2", "ò3", "Ì4", "a", "z", "Ñ5", "ö6"};
    const QString altrove = QStringLiteral("altro_programma");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), altrove);
        d.setDatabaseName(file);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Codici (Codice VARCHAR(20) COLLATE NOCASE PRIMARY KEY, N INTEGER)")));
        for (int i = 0; i < codici.size(); ++i) {
            q.prepare(QStringLiteral("INSERT INTO Codici VALUES (?, ?)"));
            q.addBindValue(codici[i]);
            q.addBindValue(i);
            ASSERT_TRUE(q.exec());
        }
        q = QSqlQuery();
        d.close();
    }
    QSqlDatabase::removeDatabase(altrove);

    ConnessioneDb db;
    const QString n = db.Connetti(file);
    for (int i = 0; i < codici.size(); ++i)
        for (const QString &codice : {codici[i].toLower(), codici[i].toUpper()}) {
            GestRecordset rs;
            const QString a = rs.Apri(db, n, QString(),
                                      QStringLiteral("Select N from Codici where Codice = ") +
                                          UtilGenerali::SqlValore(Variant(codice), 8),
                                      false, dbOpenSnapshot);
            EXPECT_EQ(rs.LeggiCampo(a, u"N").text(), QString::number(i)) << codice.toStdString();
            rs.Chiudi(a);
        }
    QSqlQuery q(db.connessione(n).db());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
}

TEST(Connessione, ServerLoginsAreQuotedAndRefusalsGive3059)
{
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    const auto server = pgServer();
    // A role whose password holds the connect text's own separators.
    const QString ruolo = QStringLiteral("r_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString password = QStringLiteral("a;b}c{d=e'f");
    {
        QSqlDatabase admin = s->open(QStringLiteral("admin_login"));
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'a;b}c{d=e''f'").arg(ruolo)));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin_login"));
    const QString dsn = QStringLiteral("ODBC;DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5")
                            .arg(server->driver, server->host)
                            .arg(server->port)
                            .arg(s->databaseName(), ruolo) +
                        pgRouteKey();
    ConnessioneDb db;
    db.Impostazione(QStringLiteral("DbAccPWD"), 12, Variant(password));
    const QString nome = db.Connetti(dsn);
    EXPECT_EQ(db.DialettoDi(nome).motore(), MotoreDb::PostgreSQL);
    db.Chiudi();
    db.Impostazione(QStringLiteral("DbAccPWD"), 12, Variant(QStringLiteral("sbagliata")));
    EXPECT_EQ(numeroErrore([&] { db.Connetti(dsn); }), ErrDb::AccessoNegato);
    // A data source by name, with the login of the settings.
    if (const QString sorgente = qEnvironmentVariable("EVASORD_PG_DSN"); !sorgente.isEmpty()) {
        ConnessioneDb perNome;
        perNome.Impostazione(QStringLiteral("DbSqlPubUID"), 12, Variant(server->user));
        perNome.Impostazione(QStringLiteral("DbSqlPubPWD"), 12, Variant(server->password));
        EXPECT_EQ(perNome.DialettoDi(perNome.Connetti(sorgente)).motore(), MotoreDb::PostgreSQL);
        perNome.Impostazione(QStringLiteral("DbSqlPubPWD"), 12, Variant(QStringLiteral("no}pe")));
        EXPECT_EQ(numeroErrore([&] { perNome.Connetti(sorgente); }), ErrDb::AccessoNegato);
    }
    // A data-source name or user that would end the key is refused, never spliced in.
    db.Impostazione(QStringLiteral("DbSqlPubUID"), 12, Variant(QStringLiteral("x;DATABASE=altro")));
    EXPECT_EQ(numeroErrore([&] { db.Connetti(QStringLiteral("evasord_test")); }), ErrNum::InvalidCall);
    EXPECT_EQ(numeroErrore([&] { db.Connetti(QStringLiteral("dsn;SERVER=x")); }), ErrNum::InvalidCall);
    {
        QSqlDatabase admin = s->open(QStringLiteral("admin_login2"));
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP OWNED BY %1").arg(ruolo));
        q.exec(QStringLiteral("DROP ROLE %1").arg(ruolo));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin_login2"));
}

TEST(Connessione, AServerThatTakesTheConnectionAndNeverAnswersIsGivenUp)
{
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    // The listener's queue takes the connection; nobody ever reads from it.
    QTcpServer muto;
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    ConnessioneDb db;
    db.ImpostaAttesaConnessione(2);
    QElapsedTimer tempo;
    tempo.start();
    try {
        db.Connetti(QStringLiteral("ODBC;DRIVER={%1};SERVER=127.0.0.1;PORT=%2;DATABASE=ditta;UID=utente;PWD=x")
                        .arg(pgServer()->driver)
                        .arg(muto.serverPort()) +
                    pgRouteKey());
        ADD_FAILURE() << "connesso a un server muto";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), ErrDb::OdbcFallito);
        EXPECT_TRUE(e.description().contains(QStringLiteral("non ha risposto entro 2 secondi"))) << e.what();
    }
    EXPECT_LT(tempo.elapsed(), 10000);
    EXPECT_FALSE(db.Connesso());
}

TEST(Connessione, ValuesAreReadFromAnOdbcConnectText)
{
    const QString testo = QStringLiteral("DRIVER={PostgreSQL Unicode};Server = db.ditta ;port=5433;PWD={a;b}}c=d};UID=mario");
    const struct {
        const char *chiave;
        const char *valore;
    } casi[] = {
        {"DRIVER", "PostgreSQL Unicode"}, {"SERVER", "db.ditta"}, {"PORT", "5433"},
        {"pwd", "a;b}c=d"},               {"UID", "mario"},       {"DATABASE", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(valoreTestoOdbc(testo, QLatin1String(c.chiave)), QString::fromUtf8(c.valore)) << c.chiave;
    // The key that chooses the route leaves the text the drivers get; nothing else moves.
    EXPECT_EQ(testoOdbcSenzaChiave(QStringLiteral("DRIVER={x;y};DbPgNativo=1;PWD={a;b}}c}"), QStringLiteral("dbpgnativo")),
              QStringLiteral("DRIVER={x;y};PWD={a;b}}c}"));
    EXPECT_EQ(testoOdbcSenzaChiave(testo, QStringLiteral("DbPgNativo")), testo);
}

// The company's connect text chooses the route; the connection's setting, when given, decides
// over it; nothing else (the environment of the program among them) does.
TEST(Connessione, TheConnectTextChoosesTheRouteToPostgreSQL)
{
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    const struct {
        const char *chiave;
        std::optional<bool> impostazione;
        bool nativo;
    } casi[] = {
        {"", std::nullopt, false},         {";DbPgNativo=1", std::nullopt, true},
        {";DbPgNativo=0", std::nullopt, false}, {";dbpgnativo=Vero", std::nullopt, true},
        {";DbPgNativo=1", false, false},   {"", true, true},
    };
    for (const auto &c : casi) {
        ConnessioneDb db;
        if (c.impostazione) db.Impostazione(QStringLiteral("DbPgNativo"), 12, Variant(*c.impostazione));
        const QString n = db.Connetti(QStringLiteral("ODBC;") + s->location() + QLatin1String(c.chiave));
        EXPECT_EQ(db.connessione(n).db().driverName(), c.nativo ? QStringLiteral("QPSQL") : QStringLiteral("QODBC"))
            << c.chiave;
    }
}

TEST(Connessione, APostgreSQLServerIsReachedThroughQtsOwnClientWhenAsked)
{
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    for (const bool nativo : {false, true}) {
        ConnessioneDb db;
        db.Impostazione(QStringLiteral("DbPgNativo"), 12, Variant(nativo));
        const QString n = db.Connetti(nomeConnessione(*s));
        // the library's statements go through libpq, or through ODBC
        Percorso *percorso = &db.connessione(n).percorso();
        EXPECT_EQ(dynamic_cast<PercorsoLibpq *>(percorso) != nullptr, nativo);
        EXPECT_EQ(dynamic_cast<PercorsoOdbc *>(percorso) != nullptr, !nativo);
        EXPECT_EQ(db.connessione(n).db().driverName(), nativo ? QStringLiteral("QPSQL") : QStringLiteral("QODBC"));
        EXPECT_EQ(db.DialettoDi(n).motore(), MotoreDb::PostgreSQL);
    }
}

TEST(Connessione, ValuesWrittenAndCheckedAgainAreTheSameOnBothRoutes)
{
    // Through QPSQL the record sets' statements carry their values bound, in the server's input
    // form: a row written must be found again by the checked update with every value as read.
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    int k = 0;
    for (const bool nativo : {false, true}) {
        ConnessioneDb db;
        const QString n = connettiPg(db, *s, nativo, QStringLiteral("Valori"),
                                     {{"K", TipoCampo::Lungo}, {"D", TipoCampo::Doppio}, {"V", TipoCampo::Valuta},
                                      {"T", TipoCampo::Testo}, {"N", TipoCampo::Testo}, {"G", TipoCampo::Data}});
        GestRecordset rs;
        const QString a = rs.Apri(db, n, QString(), QStringLiteral("Select * from Valori where 1=2"), false, dbOpenDynaset);
        rs.AddNew(a);
        rs.ScriviCampo(a, u"K", Variant(++k));
        rs.ScriviCampo(a, u"D", Variant(0.1 + 0.2));
        rs.ScriviCampo(a, u"V", Variant(Currency::fromUnits(-9223372036854775807LL)));
        rs.ScriviCampo(a, u"T", Variant(QStringLiteral("l'a? \\ $1 \u00e8")));
        rs.ScriviCampo(a, u"G", Variant(Date::fromYmd(2024, 2, 29)));
        rs.Update(a);
        const QString b = rs.Apri(db, n, QString(), QStringLiteral("Select * from Valori where K = %1").arg(k), false, dbOpenDynaset);
        rs.Edit(b);
        rs.ScriviCampo(b, u"N", Variant(QStringLiteral("x")));
        rs.Update(b); // every other field checked as read: a value changed on the way fails with 3197
        EXPECT_EQ(rs.LeggiCampo(b, u"D").toDouble(), 0.1 + 0.2) << nativo;
        EXPECT_EQ(rs.LeggiCampo(b, u"V").toCurrency().toString(), QStringLiteral("-922337203685477.5807")) << nativo;
        EXPECT_EQ(rs.LeggiCampo(b, u"T").text(), QStringLiteral("l'a? \\ $1 \u00e8")) << nativo;
        db.BeginTrans();
        EXPECT_EQ(numeroErrore([&] { db.Esegui(n, QStringLiteral("INSERT INTO Valori (K) VALUES (%1)").arg(k)); }),
                  ErrDb::ChiaveDuplicata) << nativo;
        rs.Edit(b);
        rs.ScriviCampo(b, u"N", Variant(QStringLiteral("y")));
        rs.Update(b);
        db.CommitTrans();
        EXPECT_EQ(scalare(db, n, k), QStringLiteral("y")) << nativo;
        rs.ChiudiTutti();
    }
}

TEST(Connessione, ADateAndTimeIsStoredAsWrittenWhateverTheServersZone)
{
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    {
        // A server far from the program's zone (and a zone with no daylight saving, so that the
        // difference shows on any date).
        QSqlDatabase admin = s->open(QStringLiteral("admin_zona"));
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'Asia/Kolkata'").arg(s->databaseName())));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Orari (K INTEGER PRIMARY KEY, Ora timestamp(0) without time zone)")));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin_zona"));
    int k = 0;
    for (const bool nativo : {false, true}) {
        ConnessioneDb db;
        db.Impostazione(QStringLiteral("DbPgNativo"), 12, Variant(nativo));
        const QString n = db.Connetti(nomeConnessione(*s));
        GestRecordset rs;
        const QString a = rs.Apri(db, n, QString(), QStringLiteral("Select * from Orari where 1=2"), false, dbOpenDynaset);
        rs.AddNew(a);
        rs.ScriviCampo(a, u"K", Variant(++k));
        rs.ScriviCampo(a, u"Ora", Variant(Date::fromYmd(2024, 3, 15, 10, 30, 5)));
        rs.Update(a);
        const QString b = rs.Apri(db, n, QString(), QStringLiteral("Select Format(Ora, 'yyyy-mm-dd hh:nn:ss') AS T from Orari where K = %1").arg(k),
                                  false, dbOpenSnapshot);
        EXPECT_EQ(rs.LeggiCampo(b, u"T").text(), QStringLiteral("2024-03-15 10:30:05")) << (nativo ? "QPSQL" : "ODBC");
        rs.ChiudiTutti();
    }
}

TEST(Connessione, LiteralsKeepTheirMeaningWhenBoundOnBothRoutes)
{
    // The literals of comparisons and value lists travel as bound values: a date, an amount, a
    // truth value, Null, a text with quotes and markers, whole numbers either side of 32 bits.
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    int k = 0;
    for (const bool nativo : {false, true}) {
        ConnessioneDb db;
        const QString n = connettiPg(db, *s, nativo, QStringLiteral("Letterali"),
                                     {{"K", TipoCampo::Lungo}, {"G", TipoCampo::Data}, {"O", TipoCampo::DataOra},
                                      {"V", TipoCampo::Valuta}, {"B", TipoCampo::Intero}, {"N", TipoCampo::Testo},
                                      {"T", TipoCampo::Testo}, {"D", TipoCampo::Doppio}});
        ++k;
        db.Esegui(n, QStringLiteral("INSERT INTO Letterali (K, G, O, V, B, N, T, D) VALUES (%1, #03/15/2024#, "
                                    "#03/15/2024 10:30:05#, 12.5, True, Null, 'l''a? $1 \\ \u00e8', 0.1)").arg(k));
        GestRecordset rs;
        const auto conta = [&](const QString &dove) {
            const QString a = rs.Apri(db, n, QString(), QStringLiteral("Select Count(*) AS C from Letterali where K = %1 and %2").arg(k).arg(dove),
                                      false, dbOpenSnapshot);
            return rs.LeggiCampo(a, u"C").toLong();
        };
        const struct {
            const char *dove;
            int righe;
        } casi[] = {
            {"G = #03/15/2024#", 1}, {"G = #03/16/2024#", 0}, {"O = #03/15/2024 10:30:05#", 1},
            {"O > #03/15/2024#", 1}, {"V = 12.5", 1}, {"V > 12", 1}, {"V = 12", 0}, {"B = True", 1},
            {"B = -1", 1}, {"B = 0", 0}, {"N Is Null", 1}, {"N = ''", 0}, {"T = 'l''a? $1 \\ \u00e8'", 1},
            {"T = 'L''A? $1 \\ \u00c8'", 1}, {"T = 'l''a'", 0}, {"D = 0.1", 1}, {"K < 2147483648", 1},
            {"K > 5000000000", 0}, {"K + 5000000000 > 5000000000", 1},
        };
        // Twice: a text that comes again runs as the statement the server keeps for it.
        for (int giro = 0; giro < 2; ++giro)
            for (const auto &c : casi)
                EXPECT_EQ(conta(QString::fromUtf8(c.dove)), c.righe) << c.dove << (nativo ? " QPSQL" : " ODBC") << giro;
        db.Esegui(n, QStringLiteral("UPDATE Letterali SET V = 3, T = 'x', N = Null, B = False WHERE K = %1").arg(k));
        const QString a = rs.Apri(db, n, QString(), QStringLiteral("Select * from Letterali where K = %1").arg(k), false, dbOpenSnapshot);
        EXPECT_EQ(rs.LeggiCampo(a, u"V").toCurrency().toString(), QStringLiteral("3")) << nativo;
        EXPECT_EQ(rs.LeggiCampo(a, u"T").text(), QStringLiteral("x")) << nativo;
        EXPECT_TRUE(rs.ValoreCampo(a, u"N").isNull()) << nativo;
        EXPECT_EQ(rs.LeggiCampo(a, u"B").toLong(), 0) << nativo;
        EXPECT_EQ(rs.LeggiCampo(a, u"O").toDate(), Date::fromYmd(2024, 3, 15, 10, 30, 5)) << nativo;
        rs.ChiudiTutti();
    }
}

TEST(Connessione, StatementsKeptOnTheServerOutliveRollbacksAndFollowTheSchema)
{
    // A text that comes again runs as a statement the server keeps: it must outlive the
    // transaction it was made in, fail as the text would, follow a change of the schema, and the
    // bound on how many are kept must not drop the statements the driver keeps for itself.
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    for (const bool nativo : {false, true}) {
        SCOPED_TRACE(nativo ? "QPSQL" : "ODBC");
        ConnessioneDb db;
        const QString tabella = nativo ? QStringLiteral("TenuteQ") : QStringLiteral("TenuteO");
        db.Impostazione(QStringLiteral("DbPgNativo"), 12, Variant(nativo));
        const QString n = db.Connetti(nomeConnessione(*s));
        db.Esegui(n, ddlTabella(MotoreDb::PostgreSQL, tabella, {{"K", TipoCampo::Lungo}, {"T", TipoCampo::Testo}, {"V", TipoCampo::Valuta}},
                                {QStringLiteral("K")}), dbSQLPassThrough);
        const auto inserisci = [&](int k, const QString &t, const QString &v) {
            db.Esegui(n, QStringLiteral("INSERT INTO %1 (K, T, V) VALUES (%2, %3, %4)").arg(tabella).arg(k).arg(t, v));
        };
        GestRecordset rs;
        const auto leggi = [&](int k, const char16_t *campo) {
            const QString a = rs.Apri(db, n, QString(), QStringLiteral("Select * from %1 where K = %2").arg(tabella).arg(k), false, dbOpenSnapshot);
            const Variant v = rs.RecordCount(a) ? rs.ValoreCampo(a, campo) : Variant();
            rs.Chiudi(a);
            return v;
        };
        db.BeginTrans();
        for (int k = 1; k <= 3; ++k) inserisci(k, QStringLiteral("'l''a %1'").arg(k), QStringLiteral("%1.25").arg(k));
        EXPECT_EQ(leggi(2, u"T").text(), QStringLiteral("l'a 2"));
        EXPECT_EQ(leggi(3, u"T").text(), QStringLiteral("l'a 3"));
        db.Rollback();
        EXPECT_TRUE(leggi(2, u"T").isEmpty());
        for (int k = 1; k <= 3; ++k) inserisci(k, QStringLiteral("'t%1'").arg(k), QStringLiteral("-%1.5").arg(k));
        EXPECT_EQ(leggi(3, u"V").toCurrency().toString(), QStringLiteral("-3.5"));
        // The rows a kept write changed, as the text gives them.
        const auto aggiorna = [&](int k) { return db.Esegui(n, QStringLiteral("UPDATE %1 SET V = V + 1 WHERE K = %2").arg(tabella).arg(k)); };
        EXPECT_EQ(aggiorna(1), 1);
        EXPECT_EQ(aggiorna(1), 1);
        EXPECT_EQ(aggiorna(99), 0);
        EXPECT_EQ(leggi(1, u"V").toCurrency().toString(), QStringLiteral("0.5"));
        // A failure of the kept statement undoes that statement alone.
        db.BeginTrans();
        inserisci(4, QStringLiteral("'t4'"), QStringLiteral("4"));
        EXPECT_EQ(numeroErrore([&] { inserisci(2, QStringLiteral("'x'"), QStringLiteral("1")); }), ErrDb::ChiaveDuplicata);
        inserisci(5, QStringLiteral("'t5'"), QStringLiteral("5"));
        db.CommitTrans();
        EXPECT_EQ(leggi(4, u"T").text(), QStringLiteral("t4"));
        EXPECT_EQ(leggi(5, u"T").text(), QStringLiteral("t5"));
        EXPECT_EQ(leggi(2, u"T").text(), QStringLiteral("t2"));
        // A text the server cannot prepare (here one that fails anyway) reports its own failure
        // each time, and the transaction goes on.
        db.BeginTrans();
        inserisci(6, QStringLiteral("'t6'"), QStringLiteral("6"));
        const QString sbagliata = QStringLiteral("Select * from %1 where T = 1").arg(tabella);
        const int errore = numeroErrore([&] { rs.Apri(db, n, QString(), sbagliata, false, dbOpenSnapshot); });
        EXPECT_NE(errore, 0);
        for (int giro = 0; giro < 2; ++giro)
            EXPECT_EQ(numeroErrore([&] { rs.Apri(db, n, QString(), sbagliata, false, dbOpenSnapshot); }), errore) << giro;
        inserisci(7, QStringLiteral("'t7'"), QStringLiteral("7"));
        db.CommitTrans();
        EXPECT_EQ(leggi(6, u"T").text(), QStringLiteral("t6"));
        EXPECT_EQ(leggi(7, u"T").text(), QStringLiteral("t7"));
        // A column added: the kept "Select *" gives it.
        db.Esegui(n, QStringLiteral("ALTER TABLE %1 ADD COLUMN X VARCHAR(5)").arg(tabella));
        db.Esegui(n, QStringLiteral("UPDATE %1 SET X = 'nuova' WHERE K = 5").arg(tabella));
        EXPECT_EQ(leggi(5, u"X").text(), QStringLiteral("nuova"));
        // More texts than are kept, each twice, between two writes of one record set.
        const QString a = rs.Apri(db, n, QString(), QStringLiteral("Select * from %1 where 0=1").arg(tabella), false, dbOpenDynaset);
        rs.AddNew(a);
        rs.ScriviCampo(a, u"K", Variant(10));
        rs.Update(a);
        for (int k = 0; k < 600; ++k) {
            const QString sql = QStringLiteral("Select K AS C%1 from %2 where K = 10").arg(k).arg(tabella);
            for (int giro = 0; giro < 2; ++giro) {
                const QString b = rs.Apri(db, n, QString(), sql, false, dbOpenSnapshot);
                ASSERT_EQ(rs.RecordCount(b), 1) << k;
                rs.Chiudi(b);
            }
        }
        rs.AddNew(a);
        rs.ScriviCampo(a, u"K", Variant(11));
        rs.Update(a);
        EXPECT_FALSE(leggi(11, u"K").isEmpty());
        rs.ChiudiTutti();
    }
}

TEST(Connessione, ARowReadsTheSameOnBothRoutesFirstTimeAndAgain)
{
    // Through ODBC the record sets read on a handle of their own and keep a statement's columns
    // once described: every type, Null, a long text and an expression must read as through
    // QPSQL, and the same the first time, when the statement is named, and once it is kept.
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    const QString lungo = QString(3000, QChar(0x20AC)) + QStringLiteral("fine \u00e8");
    const QString sql = QStringLiteral("Select *, K + 1 AS E, T & '!' AS U, V * 2 AS W, G AS X, Len(M) AS L from Tipi Order By K");
    std::vector<QStringList> letture;
    for (const bool nativo : {false, true}) {
        ConnessioneDb db;
        const QString n = connettiPg(db, *s, nativo, QStringLiteral("Tipi"),
                                     {{"K", TipoCampo::Lungo}, {"I", TipoCampo::Intero}, {"D", TipoCampo::Doppio},
                                      {"V", TipoCampo::Valuta}, {"T", TipoCampo::Testo}, {"M", TipoCampo::Memo},
                                      {"G", TipoCampo::Data}, {"O", TipoCampo::DataOra}});
        if (!nativo) {
            db.Esegui(n, QStringLiteral("INSERT INTO Tipi (K, I, D, V, T, M, G, O) VALUES (1, -1, 0.1, -12.3456, 'l''a \u00e8', '%1', "
                                        "#02/29/2024#, #03/15/2024 10:30:05#)").arg(lungo));
            db.Esegui(n, QStringLiteral("INSERT INTO Tipi (K, T) VALUES (2, '')"));
            db.Esegui(n, QStringLiteral("INSERT INTO Tipi (K) VALUES (3)"));
        }
        GestRecordset rs;
        for (int giro = 0; giro < 3; ++giro) {
            const QString a = rs.Apri(db, n, QString(), sql, false, dbOpenSnapshot);
            const Recordset &r = rs.Recordset(a);
            QStringList celle;
            for (int k = 0; k < r.RecordCount(); ++k)
                for (int c = 0; c < r.FieldsCount(); ++c) {
                    const Variant v = r.Valore(k, c);
                    celle << r.NomeCampo(c) + QLatin1Char('=') + QString::number(static_cast<int>(v.type())) + QLatin1Char(':') + v.text();
                }
            rs.Chiudi(a);
            letture.push_back(celle);
        }
        rs.ChiudiTutti();
    }
    ASSERT_EQ(letture.size(), 6u);
    const QStringList &prima = letture.front();
    ASSERT_EQ(prima.size(), 3 * 13);
    for (size_t k = 1; k < letture.size(); ++k) EXPECT_EQ(letture[k], prima) << "lettura " << k;
    // Row by row, as "name=type:text" (the type's number in Variant; the text as the workstation
    // shows it); the empty text and the Nulls of rows 2 and 3.
    const QStringList attesi = {
        "Tipi.k=4:1", "Tipi.i=3:-1", "Tipi.d=5:0,1", "Tipi.v=6:-12,3456", "Tipi.t=8:l'a \u00e8", "Tipi.m=8:" + lungo,
        "Tipi.g=7:29/02/2024", "Tipi.o=7:15/03/2024 10:30:05", "E=4:2", "U=8:l'a \u00e8!", "W=6:-24,6912", "X=7:29/02/2024", "L=4:3006",
        "Tipi.k=4:2", "Tipi.i=1:", "Tipi.d=1:", "Tipi.v=1:", "Tipi.t=8:", "Tipi.m=1:", "Tipi.g=1:", "Tipi.o=1:", "E=4:3", "U=8:!",
        "W=1:", "X=1:", "L=1:",
        "Tipi.k=4:3", "Tipi.i=1:", "Tipi.d=1:", "Tipi.v=1:", "Tipi.t=1:", "Tipi.m=1:", "Tipi.g=1:", "Tipi.o=1:", "E=4:4", "U=8:!",
        "W=1:", "X=1:", "L=1:"};
    EXPECT_EQ(prima, attesi);
}

TEST(Connessione, ARecordSetUpdateThatChangesNothingWritesNothing)
{
    // The server writes a new version of a row even when its values stay the same.
    auto s = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    const auto versione = [&] {
        QString v;
        {
            QSqlDatabase admin = s->open(QStringLiteral("admin_versione"));
            QSqlQuery q(admin);
            if (q.exec(QStringLiteral("SELECT xmin::text FROM invariati WHERE k = 1")) && q.next()) v = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin_versione"));
        return v;
    };
    for (const bool nativo : {false, true}) {
        ConnessioneDb db;
        const QString n = connettiPg(db, *s, nativo, QStringLiteral("Invariati"),
                                     {{"K", TipoCampo::Lungo}, {"V", TipoCampo::Valuta}, {"T", TipoCampo::Testo},
                                      {"N", TipoCampo::Testo}, {"G", TipoCampo::Data}, {"D", TipoCampo::Doppio}});
        if (!nativo)
            db.Esegui(n, QStringLiteral("INSERT INTO Invariati (K, V, T, N, G, D) VALUES (1, 12.5, 'a', Null, #03/15/2024#, 0.1)"));
        GestRecordset rs;
        const QString a = rs.Apri(db, n, QString(), QStringLiteral("Select * from Invariati where K = 1"), false, dbOpenDynaset);
        const QString prima = versione();
        rs.Edit(a);
        rs.ScriviCampo(a, u"V", Variant(Currency::fromUnits(125000)));
        rs.ScriviCampo(a, u"T", Variant(QStringLiteral("a")));
        rs.ScriviCampo(a, u"N", rs.ValoreCampo(a, u"N"));
        rs.ScriviCampo(a, u"G", Variant(Date::fromYmd(2024, 3, 15)));
        rs.ScriviCampo(a, u"D", Variant(0.1));
        rs.Update(a);
        EXPECT_EQ(versione(), prima) << (nativo ? "QPSQL" : "ODBC");
        rs.Edit(a);
        rs.ScriviCampo(a, u"T", Variant(QStringLiteral("A")));
        rs.Update(a);
        EXPECT_NE(versione(), prima) << (nativo ? "QPSQL" : "ODBC");
        EXPECT_EQ(rs.LeggiCampo(a, u"T").text(), QStringLiteral("A"));
        rs.Edit(a);
        rs.ScriviCampo(a, u"T", Variant(QStringLiteral("a")));
        rs.Update(a);
        rs.ChiudiTutti();
    }
}

} // namespace
