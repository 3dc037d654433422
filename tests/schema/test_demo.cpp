// crea_ditta_demo: the demo company in a new file or an empty database, reached by every name
// evasord_run --db takes; nothing of the user's written over, nothing left of a build that fails.
#include "attese.h"
#include "configurazionerun.h"
#include "originidati.h"
#include "readback.h"
#include "scratchdb.h"
#include "scrivifile.h"
#include "suiteschema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// QStrings are compared as text (readable in a failure).
struct Esito {
    int codice = -1;
    std::string uscita, errori; // standard output, standard error
};

std::string t(const QString &s)
{
    return s.toStdString();
}

// The tool run in `cartella` (the test's own when empty), with `ambiente` added to the test's
// environment. Qt's runtime folder is left unset, as on a machine where root runs it.
QProcess *avvia(const QString &programma, const QStringList &args, const QString &cartella,
                const QStringList &ambiente, QObject *padre)
{
    auto *p = new QProcess(padre);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    for (const QString &v : ambiente)
        env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(cartella);
    p->start(programma, args);
    return p;
}

Esito fine(QProcess &p)
{
    Esito e;
    if (!p.waitForFinished(kAttesaMassimaMs)) {
        p.kill();
        p.waitForFinished(kAttesaMassimaMs);
        ADD_FAILURE() << "il programma non termina";
    }
    e.uscita = p.readAllStandardOutput().toStdString();
    e.errori = p.readAllStandardError().toStdString();
    e.codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return e;
}

Esito crea(const QStringList &args, const QString &cartella = {}, const QStringList &ambiente = {})
{
    QObject padre;
    return fine(*avvia(QStringLiteral(CREA_DITTA_DEMO), args, cartella, ambiente, &padre));
}

int runTool(const QStringList &args, QString *output, const QString &cartella = {})
{
    const Esito e = crea(args, cartella);
    *output = QString::fromStdString(e.uscita + e.errori);
    return e.codice;
}

// What a folder holds, entry by entry: its kind and permissions, its bytes (a link's target)
// and when it was last written, to the nanosecond.
struct Cartella {
    QStringList voci;
    QMap<QString, QByteArray> contenuti;
    bool operator==(const Cartella &) const = default;
    std::string elenco() const { return voci.join(u'\n').toStdString(); }
};

Cartella istantanea(const QString &percorso)
{
    Cartella c;
    const QDir dir(percorso);
    for (const QString &nome : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name)) {
        struct stat st {};
        const QByteArray file = QFile::encodeName(dir.filePath(nome));
        if (::lstat(file.constData(), &st) != 0) {
            c.voci << nome + QStringLiteral(" ?");
            continue;
        }
        QByteArray contenuto;
        if (S_ISREG(st.st_mode)) {
            QFile f(dir.filePath(nome));
            contenuto = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
        } else if (S_ISLNK(st.st_mode)) {
            contenuto = QFile::encodeName(QFile::symLinkTarget(dir.filePath(nome)));
        }
        c.contenuti.insert(nome, contenuto);
        c.voci << QStringLiteral("%1 %2 %3 byte %4.%5")
                      .arg(nome)
                      .arg(st.st_mode, 0, 8)
                      .arg(st.st_size)
                      .arg(st.st_mtim.tv_sec)
                      .arg(st.st_mtim.tv_nsec, 9, 10, QLatin1Char('0'));
    }
    return c;
}

// The orders of a company file, or -1 when it is not one.
int ordiniNelFile(const QString &percorso)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo_ordini"));
        db.setDatabaseName(percorso);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM OrdVenTest")) && q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo_ordini"));
    return n;
}

const QString kNonCreata = QStringLiteral("Creazione della ditta dimostrativa non riuscita: ");

} // namespace

TEST(CreaDittaDemo, MakesTheDemoCompanyInANewFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/ditta.db"));
    const Esito e = crea({path});
    ASSERT_EQ(e.codice, 0) << e.errori;
    EXPECT_EQ(e.uscita, t(QStringLiteral("Ditta dimostrativa creata: %1 (100 ordini, seme 1)\n").arg(path)));
    EXPECT_EQ(e.errori, "");
    // nothing beside it: no work file, journal or log
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"ditta.db"});
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo_check"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenTest")).toInt(), 100);
        EXPECT_EQ(scalar(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        EXPECT_EQ(scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo_check"));

    QString out;
    EXPECT_NE(runTool({}, &out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("Uso: crea_ditta_demo")));
}

// A name that is there already is never written over, whatever it is (a company made before
// among them): it is refused, saying what it is, and the folder keeps every byte and time. Only
// an empty file, which holds nothing, is replaced; a file beside the name that is not the
// builder's own is left as it is.
TEST(CreaDittaDemo, NeverWritesOverWhatIsThere)
{
    const QString altrove = QStringLiteral("; la ditta dimostrativa si crea solo in un file nuovo o vuoto\n");
    struct Caso {
        const char *nome;
        std::function<void(const QDir &)> prepara;
        QString messaggio; // "" when it is created; %1 the folder
    };
    const Caso casi[] = {
        {"testo.db", [](const QDir &d) { scriviFile(d.filePath("testo.db"), "vecchio\n"); },
         "%1/testo.db c'è già ed è un file di 8 byte" + altrove},
        {"ditta.db",
         [](const QDir &d) { ASSERT_EQ(crea({"--ordini", "2", d.filePath("ditta.db")}).codice, 0); },
         "%1/ditta.db c'è già ed è un database SQLite" + altrove},
        {"cartella.db", [](const QDir &d) { ASSERT_TRUE(d.mkdir("cartella.db")); },
         "%1/cartella.db c'è già ed è una cartella" + altrove},
        {"fifo.db", [](const QDir &d) { ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("fifo.db")).constData(), 0644), 0); },
         "%1/fifo.db c'è già ed è una FIFO" + altrove},
        {"collegamento.db",
         [](const QDir &d) {
             scriviFile(d.filePath("testo.txt"), "del collegamento\n");
             ASSERT_TRUE(QFile::link(d.filePath("testo.txt"), d.filePath("collegamento.db")));
         },
         "%1/collegamento.db c'è già ed è un collegamento simbolico" + altrove},
        {"orfano.db", [](const QDir &d) { scriviFile(d.filePath("orfano.db-wal"), QByteArray(4096, 'w')); },
         "c'è già %1/orfano.db-wal, un file di SQLite per un database con quel nome" + altrove},
        {"nuova.db", [](const QDir &d) { scriviFile(d.filePath("nuova.db.nuovo"), "dell'utente\n"); }, ""},
        {"vuoto.db", [](const QDir &d) { scriviFile(d.filePath("vuoto.db"), ""); }, ""},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        QTemporaryDir dir;
        const QDir d(dir.path());
        k.prepara(d);
        const Cartella prima = istantanea(dir.path());
        const QString nome = d.filePath(QString::fromUtf8(k.nome));
        const Esito e = crea({"--ordini", "3", nome});
        Cartella dopo = istantanea(dir.path());
        if (!k.messaggio.isEmpty()) {
            EXPECT_EQ(e.codice, 1);
            EXPECT_EQ(e.errori, t(kNonCreata + k.messaggio.arg(dir.path())));
            EXPECT_EQ(e.uscita, "");
            EXPECT_EQ(dopo.elenco(), prima.elenco());
            EXPECT_TRUE(dopo == prima);
            continue;
        }
        EXPECT_EQ(e.codice, 0) << e.errori;
        EXPECT_EQ(e.uscita, t(QStringLiteral("Ditta dimostrativa creata: %1 (3 ordini, seme 1)\n").arg(nome)));
        EXPECT_EQ(ordiniNelFile(nome), 3);
        // everything else as it was
        const QString n = QString::fromUtf8(k.nome);
        const auto senza = [&](Cartella c) {
            c.voci.removeIf([&](const QString &v) { return v.startsWith(n + u' '); });
            c.contenuti.remove(n);
            return c;
        };
        EXPECT_EQ(senza(dopo).elenco(), senza(prima).elenco());
        EXPECT_TRUE(senza(dopo) == senza(prima));
    }
}

TEST(CreaDittaDemo, KeepsTheOldFileWhenTheNewOneCannotBeMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ditta.db"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }
    // A folder where an earlier build kept its work file: the old file is not touched.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ditta.db.nuovo")));
    QString out;
    EXPECT_EQ(runTool({path}, &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("non riuscita"))) << out.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("vecchio"));
}

// A build that fails (here the disk allows no file beyond 64 KiB) leaves nothing of its own and
// keeps what was there: the empty file stays the empty file it was.
TEST(CreaDittaDemo, LeavesNothingOfABuildThatFails)
{
    for (const char *nome : {"ditta.db", "vuoto.db"}) {
        SCOPED_TRACE(nome);
        QTemporaryDir dir;
        scriviFile(dir.filePath("vuoto.db"), "");
        const Cartella prima = istantanea(dir.path());
        QProcess p;
        p.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limite{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limite);
        });
        p.start(QStringLiteral(CREA_DITTA_DEMO), {dir.filePath(QString::fromUtf8(nome))});
        const Esito e = fine(p);
        EXPECT_EQ(e.codice, 1);
        EXPECT_EQ(e.errori, t(kNonCreata + QStringLiteral("scrittura della ditta: disk I/O error\n")));
        EXPECT_EQ(istantanea(dir.path()).elenco(), prima.elenco());
        EXPECT_TRUE(istantanea(dir.path()) == prima);
    }
}

// The help says how to call it and creates nothing; a wrong command line is refused with code 2
// and creates nothing either.
TEST(CreaDittaDemo, ExplainsItselfAndRefusesAWrongCommandLine)
{
    QTemporaryDir dir;
    QString out;
    ASSERT_EQ(runTool({QStringLiteral("--help")}, &out, dir.path()), 0) << out.toStdString();
    for (const char *testo : {"Uso: crea_ditta_demo", "--ordini <n>", "--seme <n>", "Codici di uscita"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(testo))) << testo << "\n" << out.toStdString();
    const struct {
        QStringList argomenti;
        const char *messaggio;
    } errate[] = {
        {{"--sconosciuta", "ditta.db"}, "Opzione sconosciuta: sconosciuta"},
        {{"--ordini", "dieci", "ditta.db"}, "Valore errato per --ordini: dieci"},
        {{"--ordini", "-5", "ditta.db"}, "Valore errato per --ordini: -5"},
        {{"--ordini", "2000000", "ditta.db"}, "Valore errato per --ordini: 2000000"},
        {{"--seme", "1.5", "ditta.db"}, "Valore errato per --seme: 1.5"},
        {{"--seme", "4294967296", "ditta.db"}, "Valore errato per --seme: 4294967296"},
        {{"ditta.db", "altra.db"}, "Un solo database della ditta"},
        {{"ditta.db", "--ordini"}, "Manca il valore"},
    };
    for (const auto &e : errate) {
        EXPECT_EQ(runTool(e.argomenti, &out, dir.path()), 2) << e.argomenti.join(' ').toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(e.messaggio))) << out.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

// The number of orders and the seed: the same seed gives the same company, another seed another.
TEST(CreaDittaDemo, BuildsTheOrdersAskedWithTheSeedGiven)
{
    QTemporaryDir dir;
    const auto ditta = [&](const QString &nome, const QStringList &opzioni) {
        QString out;
        EXPECT_EQ(runTool(opzioni + QStringList{dir.filePath(nome)}, &out), 0) << out.toStdString();
        QStringList valori;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo_semi"));
            db.setDatabaseName(dir.filePath(nome));
            EXPECT_TRUE(db.open());
            valori << scalar(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenTest")).toString()
                   << scalar(db, QStringLiteral("SELECT SUM(Qta * (RigDet + 1)) FROM OrdVenDett")).toString()
                   << scalar(db, QStringLiteral("SELECT SUM(ValUnitario * RigDet) FROM OrdVenDett")).toString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("demo_semi"));
        return valori;
    };
    const QStringList sette = ditta(QStringLiteral("a.db"), {"--ordini", "7", "--seme", "5"});
    EXPECT_EQ(sette.value(0), QStringLiteral("7"));
    EXPECT_EQ(ditta(QStringLiteral("b.db"), {"--seme", "5", "--ordini", "7"}), sette);
    EXPECT_NE(ditta(QStringLiteral("c.db"), {"--ordini", "7", "--seme", "6"}), sette);
    EXPECT_EQ(ditta(QStringLiteral("d.db"), {"--ordini", "0"}).value(0), QStringLiteral("0"));
}


// A PostgreSQL database named by its connect text, as the program and evasord_run take it (the
// route the text chooses): the demo company is built in it, the same as in a file; a database
// that is not empty is left as it is, and a server that cannot be reached writes nothing, not
// even a file named after the text.
TEST(CreaDittaDemo, BuildsTheCompanyInAnEmptyPostgreSQLDatabase)
{
    auto pg = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    QTemporaryDir dir;
    const QStringList opzioni{"--ordini", "7", "--seme", "5"};
    QString out;
    ASSERT_EQ(runTool(opzioni + QStringList{pg->companyName()}, &out, dir.path()), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Ditta dimostrativa creata nel database PostgreSQL ") + pg->databaseName()))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("PWD"))) << out.toStdString();
    ASSERT_EQ(runTool(opzioni + QStringList{dir.filePath("ditta.db")}, &out), 0) << out.toStdString();
    {
        QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo_file"));
        lite.setDatabaseName(dir.filePath("ditta.db"));
        ASSERT_TRUE(lite.open());
        QSqlDatabase server = pg->open(QStringLiteral("demo_server"));
        expectSameTables(lite, server);

        // once more on the company: refused, the company as it was
        const QStringList tabelle = server.tables();
        EXPECT_EQ(runTool(opzioni + QStringList{pg->companyName()}, &out, dir.path()), 1) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("non è vuoto"))) << out.toStdString();
        EXPECT_EQ(server.tables(), tabelle);
        expectSameTables(lite, server);
        server.close();
        lite.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo_server"));
    QSqlDatabase::removeDatabase(QStringLiteral("demo_file"));

    // no server on that port
    const QString nessuno = QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=ditta;"
                                           "UID=mario;PWD=segreta") + pgRouteKey();
    EXPECT_EQ(runTool({nessuno}, &out, dir.path()), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Creazione della ditta dimostrativa non riuscita: "))) << out.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"ditta.db"});
}

// Every name evasord_run --db takes reaches the same database here: a file data source (its file
// read, never written) and a data source of odbc.ini (no file of that name made); a run of
// evasord_run on the same name then fulfils the company built.
TEST(CreaDittaDemo, BuildsInThePostgreSQLDatabaseEveryNameReaches)
{
    const auto server = pgServer();
    for (const bool sorgente : {false, true}) {
        SCOPED_TRACE(sorgente ? "origine dati di odbc.ini" : "origine dati su file");
        auto pg = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
        QTemporaryDir cartella, configurazione;
        QString nome = QStringLiteral("dittac");
        QStringList ambiente;
        if (sorgente) {
            scriviFile(configurazione.filePath("odbc.ini"), odbcIni(*server, nome, pg->databaseName()));
            ambiente << QStringLiteral("ODBCINI=") + configurazione.filePath("odbc.ini");
        } else {
            nome = scriviFile(cartella.filePath("ditta.dsn"), fileDsn(*server, pg->databaseName()));
        }
        const Cartella prima = istantanea(cartella.path());
        const Esito e = crea({"--ordini", "10", nome}, cartella.path(), ambiente);
        EXPECT_EQ(e.codice, 0) << e.errori;
        EXPECT_EQ(e.uscita, t(QStringLiteral("Ditta dimostrativa creata nel database PostgreSQL %1 (10 ordini, seme 1)\n")
                                  .arg(pg->databaseName())));
        EXPECT_EQ(e.errori, "");
        EXPECT_EQ(istantanea(cartella.path()).elenco(), prima.elenco());
        EXPECT_TRUE(istantanea(cartella.path()) == prima);

        QObject padre;
        const Esito run = fine(*avvia(QStringLiteral(EVASORD_RUN),
                                      {"--db", nome, "--config", configurazioneRun(), "--utente", "demo", "--data-lavoro",
                                       "30/06/2024", "--cambio", "USD=1,085"},
                                      cartella.path(), ambiente, &padre));
        EXPECT_EQ(run.codice, 0) << run.errori;
        QSqlDatabase db = pg->open(QStringLiteral("demo_nomi"));
        EXPECT_GT(scalar(db, QStringLiteral("SELECT COUNT(*) FROM DdtTest")).toInt(), 0);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenTest")).toInt(), 10);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("demo_nomi"));
        EXPECT_EQ(istantanea(cartella.path()).elenco(), prima.elenco());
    }
}

// Two builders started at once on one empty database: one builds the company whole, the other
// refuses (the first is building, or has built) and removes nothing; the company is the same as
// the one a file gets.
TEST(CreaDittaDemo, TwoBuildersAtOnceOnOnePostgreSQLDatabase)
{
    QTemporaryDir dir;
    const QStringList opzioni{"--ordini", "20", "--seme", "3"};
    ASSERT_EQ(crea(opzioni + QStringList{dir.filePath("ditta.db")}).codice, 0);
    for (int prova = 0; prova < 2; ++prova) {
        SCOPED_TRACE(prova);
        auto pg = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
        QObject padre;
        QProcess *a = avvia(QStringLiteral(CREA_DITTA_DEMO), opzioni + QStringList{pg->companyName()}, dir.path(), {}, &padre);
        QProcess *b = avvia(QStringLiteral(CREA_DITTA_DEMO), opzioni + QStringList{pg->companyName()}, dir.path(), {}, &padre);
        const Esito esiti[] = {fine(*a), fine(*b)};
        const QString creata = QStringLiteral("Ditta dimostrativa creata nel database PostgreSQL %1 (20 ordini, seme 3)\n")
                                   .arg(pg->databaseName());
        const QStringList rifiuti{
            kNonCreata + QStringLiteral("nel database %1 un'altra crea_ditta_demo sta già creando la ditta dimostrativa\n")
                             .arg(pg->databaseName()),
            kNonCreata + QStringLiteral("il database %1 non è vuoto (%2 tabelle): la ditta dimostrativa si crea solo in un "
                                        "database nuovo (createdb)\n")
                             .arg(pg->databaseName())
                             .arg(suite::Schema::suite().tables().size()),
        };
        int create = 0;
        for (const Esito &e : esiti) {
            if (e.codice == 0) {
                ++create;
                EXPECT_EQ(e.uscita, t(creata));
                EXPECT_EQ(e.errori, "");
            } else {
                EXPECT_EQ(e.codice, 1);
                EXPECT_TRUE(rifiuti.contains(QString::fromStdString(e.errori))) << e.errori;
                EXPECT_EQ(e.uscita, "");
            }
        }
        EXPECT_EQ(create, 1);
        QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo_file"));
        lite.setDatabaseName(dir.filePath("ditta.db"));
        ASSERT_TRUE(lite.open());
        QSqlDatabase server = pg->open(QStringLiteral("demo_server"));
        expectSameTables(lite, server);
        server.close();
        lite.close();
        server = lite = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("demo_server"));
        QSqlDatabase::removeDatabase(QStringLiteral("demo_file"));
    }
}

// What the server refuses is said in the builder's words with the server's own after them, and
// nothing is left: here a user who may not create tables in the database.
TEST(CreaDittaDemo, SaysWhatThePostgreSQLServerRefused)
{
    auto pg = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    const auto s = *pgServer();
    const QString ruolo = QStringLiteral("ospite_") + QString::number(::getpid());
    QSqlDatabase admin = pg->open(QStringLiteral("demo_admin"));
    QSqlQuery q(admin);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'ospite'").arg(ruolo))) << q.lastError().text().toStdString();
    // as from PostgreSQL 15 on, whatever the server's version
    ASSERT_TRUE(q.exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"))) << q.lastError().text().toStdString();
    const QString testo = QStringLiteral("ODBC;DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD={ospite}")
                              .arg(s.driver, s.host)
                              .arg(s.port)
                              .arg(pg->databaseName(), ruolo) +
                          pgRouteKey();
    const Esito e = crea({"--ordini", "3", testo});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.errori, t(kNonCreata + QStringLiteral("creazione della tabella %1: ERROR: permission denied for schema public\n")
                                         .arg(suite::Schema::suite().tables().front().name)));
    EXPECT_EQ(e.uscita, "");
    EXPECT_EQ(scalar(admin, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'"))
                  .toInt(),
              0);
    EXPECT_TRUE(q.exec(QStringLiteral("DROP ROLE %1").arg(ruolo))) << q.lastError().text().toStdString();
    q = QSqlQuery();
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("demo_admin"));
}

// A data source that cannot be reached writes nothing, not even a file of its name: a file data
// source whose server does not answer, a name that odbc.ini does not hold.
TEST(CreaDittaDemo, RefusesADataSourceItCannotReachWithoutWritingAFile)
{
    QTemporaryDir cartella, configurazione;
    scriviFile(configurazione.filePath("odbc.ini"), "");
    const QString dsn = scriviFile(cartella.filePath("ditta.dsn"),
                                   "[ODBC]\nDRIVER=PostgreSQL Unicode\nSERVERNAME=127.0.0.1\nPORT=1\nDATABASE=ditta\n");
    const Cartella prima = istantanea(cartella.path());
    const struct {
        QString nome;
        QString errori; // in full, or its beginning when it ends with the driver's words
    } casi[] = {
        {dsn, kNonCreata + "Chiamata al database non riuscita: connection to server at \"127.0.0.1\", port 1 failed: "},
        {"dittac", kNonCreata + "il nome dittac, senza punto, è preso per un'origine dati ODBC di odbc.ini (un file SQLite "
                                "si nomina con la sua estensione, dittac.db): Chiamata al database non riuscita: "
                                "[unixODBC][Driver Manager]Data source name not found and no default driver specified\n"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(t(k.nome));
        const Esito e = crea({k.nome}, cartella.path(), {"ODBCINI=" + configurazione.filePath("odbc.ini")});
        EXPECT_EQ(e.codice, 1);
        if (k.errori.endsWith(u'\n'))
            EXPECT_EQ(e.errori, t(k.errori));
        else
            EXPECT_EQ(e.errori.substr(0, t(k.errori).size()), t(k.errori));
        EXPECT_EQ(e.uscita, "");
        EXPECT_EQ(istantanea(cartella.path()).elenco(), prima.elenco());
        EXPECT_TRUE(istantanea(cartella.path()) == prima);
    }
}

namespace {

// A role of the server with no right on what the database holds, save what a builder needs (it
// may create tables in the schema "public"); what it owns goes with it.
class RuoloSenzaDiritti {
public:
    RuoloSenzaDiritti(QSqlDatabase &admin, const QString &nome) : m_admin(admin), m_nome(nome)
    {
        QSqlQuery q(m_admin);
        m_creato = q.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'ospite'").arg(m_nome));
        EXPECT_TRUE(m_creato) << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec(QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO %1").arg(m_nome)))
            << q.lastError().text().toStdString();
    }
    ~RuoloSenzaDiritti()
    {
        if (!m_creato)
            return;
        QSqlQuery q(m_admin);
        EXPECT_TRUE(q.exec(QStringLiteral("DROP OWNED BY %1").arg(m_nome))) << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec(QStringLiteral("DROP ROLE %1").arg(m_nome))) << q.lastError().text().toStdString();
    }
    RuoloSenzaDiritti(const RuoloSenzaDiritti &) = delete;
    RuoloSenzaDiritti &operator=(const RuoloSenzaDiritti &) = delete;

    // The database as the role names it, on this test process's route.
    QString connessione(const PgServer &s, const QString &database) const
    {
        return QStringLiteral("ODBC;DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD={ospite}")
                   .arg(s.driver, s.host)
                   .arg(s.port)
                   .arg(database, m_nome) +
               pgRouteKey();
    }

private:
    QSqlDatabase &m_admin;
    QString m_nome;
    bool m_creato = false;
};

// Every relation of the database outside the server's own schemas: schema, name and kind.
QStringList relazioni(QSqlDatabase &db)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT n.nspname || '.' || c.relname || ' ' || c.relkind::text FROM pg_class c JOIN "
                                      "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname <> 'information_schema' AND "
                                      "left(n.nspname, 3) <> 'pg_' ORDER BY 1")))
        << q.lastError().text().toStdString();
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    return r;
}

} // namespace

// A database that holds anything of anyone's is left as it is: what the builder's role may not
// read or use counts as much as its own (another role's table of the payroll, a view, a
// sequence, a table of another schema), and the message counts what is there.
TEST(CreaDittaDemo, LeavesAPostgreSQLDatabaseHoldingAnotherRolesRelationsAsItIs)
{
    const struct {
        const char *nome;
        QStringList sql; // run by the database's owner
        const char *cosa;
    } casi[] = {
        {"una tabella", {"CREATE TABLE registro_paghe (matricola INTEGER, netto NUMERIC(12, 2))"}, "1 tabella"},
        {"due tabelle", {"CREATE TABLE registro_paghe (matricola INTEGER)", "CREATE TABLE cedolini (matricola INTEGER)"},
         "2 tabelle"},
        {"una tabella con la sua sequenza", {"CREATE TABLE protocollo (numero SERIAL)"}, "1 tabella"},
        {"in un altro schema", {"CREATE SCHEMA paghe", "CREATE TABLE paghe.registro (matricola INTEGER)"}, "1 tabella"},
        {"una vista", {"CREATE VIEW oggi AS SELECT current_date AS giorno"}, "1 vista"},
        {"una sequenza", {"CREATE SEQUENCE numeratore"}, "1 sequenza"},
        {"di ogni specie",
         {"CREATE TABLE a (x INTEGER)", "CREATE TABLE b (x INTEGER)", "CREATE VIEW v AS SELECT x FROM a",
          "CREATE MATERIALIZED VIEW m AS SELECT x FROM b", "CREATE SEQUENCE s1", "CREATE SEQUENCE s2"},
         "2 tabelle, 1 vista, 1 vista materializzata, 2 sequenze"},
    };
    const auto s = pgServer();
    for (const auto &k : casi) {
        SCOPED_TRACE(k.nome);
        // each case, whatever the one before it did
        const auto pg = ScratchDb::create(MotoreDb::PostgreSQL);
        if (!pg)
            return;
        {
            QSqlDatabase admin = pg->open(QStringLiteral("demo_proprietario"));
            RuoloSenzaDiritti ruolo(admin, QStringLiteral("costruttore_") + QString::number(::getpid()));
            QSqlQuery q(admin);
            for (const QString &sql : k.sql)
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            const QStringList prima = relazioni(admin);
            const Esito e = crea({"--ordini", "3", ruolo.connessione(*s, pg->databaseName())});
            EXPECT_EQ(e.codice, 1);
            EXPECT_EQ(e.errori, t(kNonCreata + QStringLiteral("il database %1 non è vuoto (%2): la ditta dimostrativa si "
                                                              "crea solo in un database nuovo (createdb)\n")
                                                   .arg(pg->databaseName(), QString::fromUtf8(k.cosa))));
            EXPECT_EQ(e.uscita, "");
            EXPECT_EQ(relazioni(admin), prima);
            q = QSqlQuery();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("demo_proprietario"));
    }
}

namespace {

// The entries of the folder that `prima` did not hold.
QStringList nuove(const QString &cartella, const Cartella &prima)
{
    QStringList n;
    for (const QString &voce : QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                        QDir::Name))
        if (!prima.contenuti.contains(voce))
            n << voce;
    return n;
}

// Holds the process still, and waits until it is.
void ferma(pid_t pid)
{
    ::kill(pid, SIGSTOP);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kAttesaMassimaMs) {
        QFile stato(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (name) T ...": the state follows the name
        if (stato.open(QIODevice::ReadOnly)) {
            const QByteArray s = stato.readAll();
            if (s.mid(s.lastIndexOf(')') + 2, 1) == "T")
                return;
        }
        QThread::msleep(5);
    }
    ADD_FAILURE() << "il processo " << pid << " non si ferma";
}

// Waits (generously: the machine may be busy) until the folder holds a file that `prima` did not,
// besides those of `oltre` (with `scritto`, one that SQLite has written to); then the builder is
// held still by SIGSTOP. The new entries of the folder.
QStringList fermaAlFileDiLavoro(QProcess &p, const QString &cartella, const Cartella &prima, bool scritto,
                                const QStringList &oltre = {})
{
    EXPECT_TRUE(p.waitForStarted(kAttesaMassimaMs));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kAttesaMassimaMs && p.state() == QProcess::Running) {
        QStringList n = nuove(cartella, prima);
        n.removeIf([&](const QString &v) { return oltre.contains(v) || (scritto && QFileInfo(QDir(cartella).filePath(v)).size() == 0); });
        if (!n.isEmpty()) {
            ferma(static_cast<pid_t>(p.processId()));
            return nuove(cartella, prima);
        }
        QThread::msleep(20);
    }
    ADD_FAILURE() << "nessun file di lavoro nella cartella";
    return {};
}

} // namespace

// A build stopped by a signal it can take (Ctrl+C, the terminal closed, kill) removes what it
// had made, and ends by that signal; the folder is as it was.
TEST(CreaDittaDemo, ABuildStoppedByASignalLeavesNothing)
{
    for (const int segnale : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(segnale));
        QTemporaryDir dir;
        scriviFile(dir.filePath("altro.db"), "dell'utente\n");
        const Cartella prima = istantanea(dir.path());
        QObject padre;
        QProcess *p = avvia(QStringLiteral(CREA_DITTA_DEMO), {"--ordini", "1000000", dir.filePath("ditta.db")}, dir.path(),
                            {}, &padre);
        ASSERT_FALSE(fermaAlFileDiLavoro(*p, dir.path(), prima, false).isEmpty());
        const auto pid = static_cast<pid_t>(p->processId());
        ::kill(pid, segnale);
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(p->waitForFinished(kAttesaMassimaMs));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(istantanea(dir.path()).elenco(), prima.elenco());
        EXPECT_TRUE(istantanea(dir.path()) == prima);
    }
}

// A build killed outright leaves its work file, which the next build in the folder removes; a
// build still going keeps its own, whatever the others in the folder do, and ends with its
// company whole.
TEST(CreaDittaDemo, TheNextBuildRemovesTheWorkOfAKilledOneOnly)
{
    QTemporaryDir dir;
    scriviFile(dir.filePath("altro.db"), "dell'utente\n");
    const Cartella prima = istantanea(dir.path());
    QObject padre;
    QProcess *uccisa = avvia(QStringLiteral(CREA_DITTA_DEMO), {"--ordini", "1000000", dir.filePath("uccisa.db")},
                             dir.path(), {}, &padre);
    const QStringList lasciati = fermaAlFileDiLavoro(*uccisa, dir.path(), prima, false);
    ASSERT_FALSE(lasciati.isEmpty());
    ::kill(static_cast<pid_t>(uccisa->processId()), SIGKILL);
    ASSERT_TRUE(uccisa->waitForFinished(kAttesaMassimaMs));
    ASSERT_EQ(nuove(dir.path(), prima), lasciati);

    // a build going on (held still meanwhile, once at work on its file) beside the next one
    QProcess *viva = avvia(QStringLiteral(CREA_DITTA_DEMO), {"--ordini", "20000", dir.filePath("viva.db")}, dir.path(),
                           {}, &padre);
    QStringList suoi = fermaAlFileDiLavoro(*viva, dir.path(), prima, true, lasciati);
    suoi.removeIf([&](const QString &v) { return lasciati.contains(v); });
    ASSERT_FALSE(suoi.isEmpty());
    const Esito dopo = crea({"--ordini", "2", dir.filePath("dopo.db")});
    EXPECT_EQ(dopo.codice, 0) << dopo.errori;
    QStringList attese = suoi + QStringList{"dopo.db"};
    attese.sort();
    EXPECT_EQ(nuove(dir.path(), prima), attese);

    ::kill(static_cast<pid_t>(viva->processId()), SIGCONT);
    const Esito fineViva = fine(*viva);
    EXPECT_EQ(fineViva.codice, 0) << fineViva.errori;
    EXPECT_EQ(nuove(dir.path(), prima), (QStringList{"dopo.db", "viva.db"}));
    EXPECT_EQ(ordiniNelFile(dir.filePath("dopo.db")), 2);
    EXPECT_EQ(ordiniNelFile(dir.filePath("viva.db")), 20000);
}

// A name the folder takes is built under it, as long as SQLite can keep its log beside it (the
// name and "-wal": at most 251 bytes where a name may have 255); a longer one is refused by its
// length, in bytes, and nothing is made.
TEST(CreaDittaDemo, BuildsUnderEveryNameTheFolderAndSQLiteTake)
{
    QTemporaryDir dir;
    const long massimo = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX) - 4;
    ASSERT_GT(massimo, 10);
    const auto nome = [](const QString &lettera, long byte) {
        const qsizetype n = (byte - 3) / lettera.toUtf8().size();
        return QString(lettera).repeated(n) + QStringLiteral(".db");
    };
    const struct {
        QString nome;
        bool creata;
    } casi[] = {
        {nome("a", massimo), true},
        {nome(QStringLiteral("à"), massimo), true},
        {nome("a", massimo + 1), false},
        {nome(QStringLiteral("à"), massimo + 2), false},
        {nome("a", massimo + 4), false},
        {nome("a", massimo + 5), false},
    };
    for (const auto &k : casi) {
        const qsizetype byte = k.nome.toUtf8().size();
        SCOPED_TRACE(byte);
        const Cartella prima = istantanea(dir.path());
        const QString percorso = dir.filePath(k.nome);
        const Esito e = crea({"--ordini", "1", percorso});
        if (k.creata) {
            EXPECT_EQ(e.codice, 0) << e.errori;
            EXPECT_EQ(nuove(dir.path(), prima), QStringList{k.nome});
            EXPECT_EQ(ordiniNelFile(percorso), 1);
            // the file and what the reading above kept beside it
            for (const char *accanto : {"", "-wal", "-shm"})
                QFile::remove(percorso + QLatin1String(accanto));
        } else {
            EXPECT_EQ(e.codice, 1);
            EXPECT_EQ(e.errori,
                      t(kNonCreata + QStringLiteral("il nome %1 è troppo lungo per un database SQLite: %2 byte, al "
                                                    "massimo %3 (accanto al database SQLite crea un file con lo stesso "
                                                    "nome seguito da -wal)\n")
                                         .arg(percorso)
                                         .arg(byte)
                                         .arg(massimo)));
            EXPECT_EQ(e.uscita, "");
            EXPECT_EQ(istantanea(dir.path()).elenco(), prima.elenco());
        }
    }
}
