// The program, started by the menu server, opens only the database its configuration names, judged
// as the tools judge it: an empty name is refused in the tools' words (whatever database the
// server's variables name), a name without "." is said to be taken for a data source. The words
// for a name without "." are true: a file by that name is said to be there and not taken, a data
// source that refused the login is not said to be missing. A build that fails leaves nothing of
// what it made, the folders included.
#include "configurazionerun.h"
#include "originidati.h"
#include "scratchdb.h"
#include "scrivifile.h"
#include "strumento.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The demo company and the configuration prepara_demo writes for it, in `cartella`; then the key
// written over with `valore`.
void configurazione(const QString &cartella, const QString &chiave, const QString &valore)
{
    const Esito creata = esegui(CREA_DITTA_DEMO, {"--ordini", "2", "ditta.db"}, cartella);
    ASSERT_EQ(creata.codice, 0) << creata.errori;
    const Esito preparata = esegui(PREPARA_DEMO, {cartella, QStringLiteral(EVASORD_APP), "ditta.db"}, cartella);
    ASSERT_EQ(preparata.codice, 0) << preparata.errori;
    QFile f(QDir(cartella).filePath(QStringLiteral("servermenu.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString testo = QString::fromUtf8(f.readAll());
    f.close();
    const QRegularExpression riga(QStringLiteral("^%1=.*$").arg(chiave), QRegularExpression::MultilineOption);
    ASSERT_TRUE(testo.contains(riga)) << t(testo);
    testo.replace(riga, chiave + u'=' + valore);
    scriviFile(f.fileName(), testo.toUtf8());
}

// The program started by the menu server on the configuration of `cartella`, to its end: told
// "fine" once its start-up is over (its last question to the server is in the journal), else
// ended by itself.
Esito programmaSottoIlServer(const QString &cartella, const QStringList &ambiente)
{
    QProcess p;
    p.setProcessEnvironment(ambienteStrumento(ambiente));
    p.setWorkingDirectory(cartella);
    p.start(QStringLiteral(SERVERMENU), {QDir(cartella).filePath(QStringLiteral("servermenu.ini"))});
    QElapsedTimer attesa;
    attesa.start();
    while (attesa.elapsed() < kAttesaMassimaMs && !p.waitForFinished(100)) {
        QFile giornale(QDir(cartella).filePath(QStringLiteral("giornale.txt")));
        if (giornale.open(QIODevice::ReadOnly) && giornale.readAll().contains("DisabTermVisPrz")) {
            p.write("fine\n");
            p.closeWriteChannel();
            return fineStrumento(p);
        }
    }
    if (p.state() != QProcess::NotRunning)
        return fineStrumento(p);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

// The server's variables of libpq and of its ODBC driver, naming a database of the test server
// (or a port where none listens).
QStringList variabiliDelServer()
{
    const std::optional<PgServer> s = pgServer();
    if (!s)
        return {"PGHOST=127.0.0.1", "PGPORT=1", "PGDATABASE=postgres", "PGUSER=postgres"};
    return {"PGHOST=" + s->host, "PGPORT=" + QString::number(s->port), "PGUSER=" + s->user,
            "PGPASSWORD=" + s->password, "PGDATABASE=postgres"};
}

const std::string kDriverSenzaOrigine =
    "Chiamata al database non riuscita: [unixODBC][Driver Manager]Data source name not found and no default driver "
    "specified";

} // namespace

// An empty NomeDBAzie names no database: the program says so and ends 1, without a connection to
// the database the server's variables name.
TEST(DittaNominata, TheProgramRefusesAConfigurationThatNamesNoDatabase)
{
    for (const QString vuoto : {"", "   "}) {
        SCOPED_TRACE("NomeDBAzie=" + t(vuoto));
        QTemporaryDir cartella;
        ASSERT_NO_FATAL_FAILURE(configurazione(cartella.path(), QStringLiteral("NomeDBAzie"), vuoto));
        const Esito e = programmaSottoIlServer(cartella.path(), variabiliDelServer());
        EXPECT_EQ(e.codice, 1) << e.errori << e.uscita;
        EXPECT_EQ(e.errori, "Errore(5): Manca il database della ditta (parametro di menu NomeDBAzie vuoto)\n");
        EXPECT_NE(e.uscita.find("Programma terminato (1)\n"), std::string::npos) << e.uscita;
    }
}

// A name without "." in NomeDBAzie is a data source for the program as for the tools: one that
// odbc.ini does not hold is said so.
TEST(DittaNominata, TheProgramTakesANameWithoutADotForADataSourceAsTheToolsDo)
{
    QTemporaryDir cartella;
    ASSERT_NO_FATAL_FAILURE(configurazione(cartella.path(), QStringLiteral("NomeDBAzie"), QStringLiteral("dittac")));
    scriviFile(cartella.filePath("odbc.ini"), "");
    const Esito e = programmaSottoIlServer(cartella.path(), {"ODBCINI=" + cartella.filePath("odbc.ini")});
    EXPECT_EQ(e.codice, 1) << e.errori << e.uscita;
    EXPECT_EQ(e.errori, "Errore(3146): il nome dittac, senza punto, è preso per un'origine dati ODBC di odbc.ini (un file "
                        "SQLite si nomina con la sua estensione, dittac.db): " +
                            kDriverSenzaOrigine + "\n");
}

// A company file without an extension is there, and is no name the tools take: they say so, and
// suggest no file that is not there; the file keeps its bytes.
TEST(DittaNominata, AFileWithoutAnExtensionIsSaidToBeThereAndNotTaken)
{
    QTemporaryDir cartella;
    const Esito creata = esegui(CREA_DITTA_DEMO, {"--ordini", "2", "ditta.db"}, cartella.path());
    ASSERT_EQ(creata.codice, 0) << creata.errori;
    const QString ditta = cartella.filePath("ditta");
    ASSERT_TRUE(QFile::rename(cartella.filePath("ditta.db"), ditta));
    scriviFile(cartella.filePath("odbc.ini"), "");
    const QStringList ambiente{"ODBCINI=" + cartella.filePath("odbc.ini")};
    const QStringList prima = contenuto(cartella.path());
    const std::string detto = t(QStringLiteral("il nome %1, senza punto, è preso per un'origine dati ODBC di odbc.ini; c'è un "
                                               "file %1, ma un file SQLite si nomina con la sua estensione e %1 non ne ha: ")
                                    .arg(ditta));

    const Esito run = esegui(EVASORD_RUN, {"--db", ditta, "--config", configurazioneRun()}, cartella.path(), ambiente);
    EXPECT_EQ(run.codice, 2);
    EXPECT_NE(run.errori.find("): " + detto), std::string::npos) << run.errori;
    const Esito crea = esegui(CREA_DITTA_DEMO, {ditta}, cartella.path(), ambiente);
    EXPECT_EQ(crea.codice, 1);
    EXPECT_EQ(crea.errori.rfind("Creazione della ditta dimostrativa non riuscita: " + detto, 0), 0) << crea.errori;
    for (const Esito &e : {run, crea})
        EXPECT_EQ(e.errori.find(t(ditta + ".db")), std::string::npos) << e.errori;
    EXPECT_EQ(contenuto(cartella.path()), prima);
}

// A data source of odbc.ini that is there and refuses the login is not said to be missing: the
// driver's words alone.
TEST(DittaNominata, ADataSourceThatRefusesTheLoginIsNotSaidToBeMissing)
{
    std::optional<PgServer> s = pgServer();
    if (!s) {
        if (pgRequired())
            FAIL() << "PostgreSQL is required";
        GTEST_SKIP() << "no PostgreSQL";
    }
    QTemporaryDir cartella;
    s->password = QStringLiteral("non-questa");
    scriviFile(cartella.filePath("odbc.ini"), odbcIni(*s, QStringLiteral("dittarifiutata"), QStringLiteral("postgres")));
    const QStringList ambiente{"ODBCINI=" + cartella.filePath("odbc.ini")};
    const Esito run =
        esegui(EVASORD_RUN, {"--db", "dittarifiutata", "--config", configurazioneRun()}, cartella.path(), ambiente);
    EXPECT_EQ(run.codice, 2);
    EXPECT_NE(run.errori.find("password authentication failed"), std::string::npos) << run.errori;
    EXPECT_EQ(run.errori.find("senza punto"), std::string::npos) << run.errori;
}

// A disk that fills while the company is built: the build ends 1, and nothing it made stays, the
// folders it made for the company's name neither.
TEST(DittaNominata, ABuildOnAFullDiskLeavesNotEvenItsFolders)
{
    if (::geteuid() != 0 || QProcess::execute(QStringLiteral("unshare"), {"-m", "true"}) != 0)
        GTEST_SKIP() << "serve un utente che possa montare un disco (unshare -m)";
    QTemporaryDir cartella;
    // a disk of 64 KiB, for this build alone: the folders fit, the company does not
    QProcess p;
    p.setProcessEnvironment(ambienteStrumento());
    p.setWorkingDirectory(cartella.path());
    p.start(QStringLiteral("unshare"),
            {"-m", "sh", "-c",
             "mount -t tmpfs -o size=64k tmpfs \"$1\" && \"$0\" \"$1/nuova/sotto/d.db\"; e=$?; "
             "find \"$1\" -mindepth 1 >&2; exit $e",
             QStringLiteral(CREA_DITTA_DEMO), cartella.path()});
    p.closeWriteChannel();
    const Esito e = fineStrumento(p);
    EXPECT_EQ(e.codice, 1) << e.errori;
    EXPECT_EQ(e.errori.rfind("Creazione della ditta dimostrativa non riuscita: ", 0), 0) << e.errori;
    // nothing listed after the tool's one line
    EXPECT_EQ(std::count(e.errori.begin(), e.errori.end(), '\n'), 1) << e.errori;
}
