// evasord_run named a file that is not a company's, or a company's of an older schema: it is
// judged as it stands, without a byte written, and refused with words that say what it is. The
// file and what lies beside it (the log and journal files SQLite would make) keep their bytes,
// header included, and their times.
#include "attese.h"
#include "companyfixture.h"
#include "configurazionerun.h"
#include "suiteschema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each entry of the folder: its kind, and for a file its modification time, its header (the
// first 100 bytes) and a digest of all its bytes.
std::map<std::string, std::string> fotografia(const QString &cartella)
{
    std::map<std::string, std::string> f;
    for (const QFileInfo &i : QDir(cartella).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        QString v = i.isDir() ? QStringLiteral("cartella") : i.isFile() ? QStringLiteral("file") : QStringLiteral("altro");
        if (i.isFile()) {
            QFile file(i.filePath());
            const QByteArray byte = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
            v += QStringLiteral(" %1 ").arg(i.lastModified().toMSecsSinceEpoch()) + QString::fromLatin1(byte.left(100).toHex()) +
                 QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(byte, QCryptographicHash::Sha256).toHex());
        }
        f[i.fileName().toStdString()] = v.toStdString();
    }
    return f;
}

// A SQLite file written by `scrivi` through a connection of its own, closed afterwards.
void fileSqlite(const QString &percorso, const std::function<void(QSqlDatabase &)> &scrivi)
{
    const QString nome = QStringLiteral("file_di_prova");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        d.setDatabaseName(percorso);
        ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
        scrivi(d);
        d.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

void sql(QSqlDatabase &d, const QString &s)
{
    QSqlQuery q(d);
    EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
}

// evasord_run on the file, through `prima` (a command that then runs it) when given; its exit
// code and what it said.
std::pair<int, QString> run(const QString &file, const QStringList &prima = {})
{
    QStringList argomenti{QStringLiteral(EVASORD_RUN), "--config", configurazioneRun(), "--db", file, "--utente", "demo",
                          "--data-lavoro", "30/06/2024"};
    QProcess p;
    if (prima.isEmpty())
        p.start(argomenti.takeFirst(), argomenti);
    else
        p.start(prima.first(), prima.mid(1) + argomenti);
    if (!p.waitForFinished(kAttesaMassimaMs))
        return {-1, QStringLiteral("non è finito")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

int tabelleDiUnaDitta()
{
    int n = 0;
    for (const suite::TableDef &t : suite::Schema::suite().tables())
        n += t.optional ? 0 : 1;
    return n;
}

struct Caso {
    const char *nome;
    std::function<void(const QString &)> prepara; // makes the file x.db
    QString errore;                               // what follows "[errore] " ("%1" the file)
};

TEST(FileDitta, AFileThatIsNotACompanysIsJudgedUntouchedAndSaysWhatItIs)
{
    const QString nonDitta = QStringLiteral("Errore(3078): Il file %1 non è il database di una ditta: ");
    const auto altroProgramma = [](const QString &f) {
        fileSqlite(f, [](QSqlDatabase &d) {
            sql(d, QStringLiteral("PRAGMA journal_mode = WAL"));
            sql(d, QStringLiteral("CREATE TABLE Contatti (Nome TEXT PRIMARY KEY, Telefono TEXT)"));
            sql(d, QStringLiteral("INSERT INTO Contatti VALUES ('Mario', '02 1234')"));
        });
    };
    const Caso casi[] = {
        {"tabelle dai nomi di una ditta",
         [](const QString &f) {
             fileSqlite(f, [](QSqlDatabase &d) {
                 sql(d, QStringLiteral("CREATE TABLE Monete (Moneta VARCHAR(4) PRIMARY KEY, Descrizione VARCHAR(30))"));
                 sql(d, QStringLiteral("CREATE TABLE OrdVenTest (Anno SMALLINT, NumRif INTEGER, PRIMARY KEY (Anno, NumRif))"));
                 sql(d, QStringLiteral("CREATE TABLE LockGest (Tipo VARCHAR(2), Anno SMALLINT, NumReg INTEGER)"));
             });
         },
         nonDitta + QStringLiteral("ha solo 3 delle %1 tabelle di una ditta (LockGest, Monete, OrdVenTest)")
                        .arg(tabelleDiUnaDitta())},
        {"database di un altro programma nel log", altroProgramma, nonDitta + QStringLiteral("non ha la tabella Monete")},
        {"ditta di uno schema precedente, con il journal",
         [](const QString &f) {
             fileSqlite(f, [](QSqlDatabase &d) {
                 suite::buildCompany(d, {.orders = 2});
                 sql(d, QStringLiteral("PRAGMA journal_mode = DELETE"));
                 sql(d, QStringLiteral("ALTER TABLE OrdVenTest DROP COLUMN RagOrd"));
             });
         },
         QStringLiteral("Errore(3078): Il database della ditta non è aggiornato: manca il campo RagOrd della tabella "
                        "OrdVenTest. L'evasione non è stata eseguita: aggiornare il database della ditta.")},
        {"cartella", [](const QString &f) { ASSERT_TRUE(QDir().mkdir(f)); },
         QStringLiteral("Errore(3024): %1 è una cartella, non il file di un database")},
        {"pipe", [](const QString &f) { ASSERT_EQ(::mkfifo(qPrintable(f), 0644), 0); },
         QStringLiteral("Errore(3024): %1 non è un file ma una pipe, un dispositivo o un socket: non è il file di un database")},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.db"));
        k.prepara(file);
        const auto prima = fotografia(dir.path());
        const auto [uscita, giornale] = run(file);
        EXPECT_EQ(uscita, 2) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(QStringLiteral("[errore] ") + k.errore.arg(file) + QLatin1Char('\n')))
            << giornale.toStdString();
        EXPECT_EQ(fotografia(dir.path()), prima);
    }
}

// On a read-only disk the file is still judged for what it is, not refused as a file that
// cannot be written.
TEST(FileDitta, OnAReadOnlyDiskAFileThatIsNotACompanysSaysWhatItIs)
{
    if (::geteuid() != 0 || QProcess::execute(QStringLiteral("unshare"), {"-m", "true"}) != 0)
        GTEST_SKIP() << "serve un utente che possa montare un disco in sola lettura (unshare -m)";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    fileSqlite(file, [](QSqlDatabase &d) {
        sql(d, QStringLiteral("PRAGMA journal_mode = WAL"));
        sql(d, QStringLiteral("CREATE TABLE Contatti (Nome TEXT PRIMARY KEY, Telefono TEXT)"));
    });
    const auto prima = fotografia(dir.path());
    // the folder mounted again read-only, for this run alone
    const auto [uscita, giornale] =
        run(file, {"unshare", "-m", "sh", "-c", "mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"", dir.path()});
    EXPECT_EQ(uscita, 2) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(QStringLiteral("[errore] Errore(3078): Il file %1 non è il database di una ditta: "
                                                 "non ha la tabella Monete\n")
                                      .arg(file)))
        << giornale.toStdString();
    EXPECT_EQ(fotografia(dir.path()), prima);
}

} // namespace
