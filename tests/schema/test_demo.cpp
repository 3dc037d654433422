// crea_ditta_demo: the demo company file, and an existing file replaced cleanly.
#include "readback.h"
#include "scratchdb.h"
#include "suiteschema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int runTool(const QStringList &args, QString *output, const QString &cartella = {})
{
    QProcess p;
    p.setWorkingDirectory(cartella);
    p.start(QStringLiteral(CREA_DITTA_DEMO), args);
    if (!p.waitForFinished(120000))
        return -1;
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(CreaDittaDemo, ReplacesAnExistingFileWithTheDemoCompany)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/ditta.db"));
    QString out;
    ASSERT_EQ(runTool({path}, &out), 0) << out.toStdString();
    ASSERT_EQ(runTool({path}, &out), 0) << out.toStdString(); // over the previous one
    EXPECT_TRUE(out.contains(QStringLiteral("Ditta dimostrativa creata")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".nuovo")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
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

    EXPECT_NE(runTool({}, &out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("Uso: crea_ditta_demo")));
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
    // The work file's place is taken by a folder: the build cannot start.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ditta.db.nuovo")));
    QString out;
    EXPECT_EQ(runTool({path}, &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("non riuscita"))) << out.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("vecchio"));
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
        {{"ditta.db", "altra.db"}, "Un solo file della ditta"},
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
