// The company database by every name the tools take. prepara_demo writes the configuration
// that the program, started by the menu server, and evasord_run without --db open that company
// with; what it cannot use (a folder or a file that is no program, a file of the configuration
// that is no file to write over, a database it cannot reach or that is no company's) it refuses
// in its own words, writing nothing. A name without "." that reaches no data source is said to be
// taken for one.
#include "configurazionerun.h"
#include "originidati.h"
#include "scratchdb.h"
#include "scrivifile.h"
#include "strumento.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The value of a key of the configuration as written, "?" when it is not there.
QString valoreScritto(const QString &configurazione, const QString &chiave)
{
    QFile f(configurazione);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QString &riga : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (riga.startsWith(chiave + u'='))
            return riga.mid(chiave.size() + 1);
    return QStringLiteral("?");
}

// The program started by the menu server on the configuration, until its start-up is over (its
// last question to the server, as the demo script waits for it), then told "fine": its exit
// code; -1, with what the server printed, when it never got there.
int avviaIlProgramma(const QString &cartella, const QStringList &ambiente, std::string *detto)
{
    QProcess p;
    p.setProcessEnvironment(ambienteStrumento(ambiente));
    // the server and the program in a group of their own, to end both if need be
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(QStringLiteral(SERVERMENU), {QDir(cartella).filePath(QStringLiteral("servermenu.ini"))});
    QElapsedTimer attesa;
    attesa.start();
    bool avviato = false;
    while (!avviato && attesa.elapsed() < kAttesaMassimaMs && !p.waitForFinished(200)) {
        QFile giornale(QDir(cartella).filePath(QStringLiteral("giornale.txt")));
        avviato = giornale.open(QIODevice::ReadOnly) && giornale.readAll().contains("DisabTermVisPrz");
    }
    if (avviato) {
        p.write("fine\n");
        p.waitForBytesWritten(kAttesaMassimaMs);
    }
    const bool finito = avviato && p.waitForFinished(kAttesaMassimaMs);
    if (!finito && p.state() != QProcess::NotRunning) {
        ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(kAttesaMassimaMs);
    }
    *detto = (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
    return finito && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// evasord_run without --db on the configuration: the demo's request.
Esito evasione(const QString &cartella, const QStringList &ambiente)
{
    return esegui(EVASORD_RUN,
                  {"--config", QDir(cartella).filePath(QStringLiteral("servermenu.ini")), "--cambio", "USD=1,085"},
                  cartella, ambiente);
}

const QString kNonScritta = QStringLiteral("Configurazione non scritta: ");

// What a tool says of a name without "." that is no data source of odbc.ini.
QString nonSorgente(const QString &nome)
{
    return QStringLiteral("il nome %1, senza punto, è preso per un'origine dati ODBC di odbc.ini (un file SQLite si nomina "
                          "con la sua estensione, %1.db): Chiamata al database non riuscita: [unixODBC][Driver Manager]Data "
                          "source name not found and no default driver specified\n")
        .arg(nome);
}

} // namespace

// A name without "." (a path among them) is a data source of odbc.ini, for every tool: one that
// odbc.ini does not hold is said so, nothing written.
TEST(NomiDitta, ANameWithoutADotIsTakenForADataSource)
{
    QTemporaryDir cartella;
    scriviFile(cartella.filePath("odbc.ini"), "");
    const QStringList ambiente{"ODBCINI=" + cartella.filePath("odbc.ini")};
    const QStringList prima = contenuto(cartella.path());
    for (const QString nome : {"/dev/null", "dittac"}) {
        SCOPED_TRACE(t(nome));
        const Esito crea = esegui(CREA_DITTA_DEMO, {nome}, cartella.path(), ambiente);
        EXPECT_EQ(crea.codice, 1);
        EXPECT_EQ(crea.errori, t("Creazione della ditta dimostrativa non riuscita: " + nonSorgente(nome)));
        const Esito run = esegui(EVASORD_RUN, {"--db", nome, "--config", configurazioneRun()}, cartella.path(), ambiente);
        EXPECT_EQ(run.codice, 2);
        EXPECT_EQ(run.errori, t("[errore] Errore(3146): " + nonSorgente(nome) + "[esito] 2\n"));
        EXPECT_EQ(contenuto(cartella.path()), prima);
    }
}

// Without --db the runner opens the database its configuration names; one that names none is a
// wrong command line.
TEST(NomiDitta, TheRunnerWithoutDbWantsAConfigurationThatNamesTheDatabase)
{
    QTemporaryDir cartella;
    const Esito e = esegui(EVASORD_RUN, {"--config", configurazioneRun()}, cartella.path());
    EXPECT_EQ(e.codice, 2);
    EXPECT_EQ(e.errori, t(QStringLiteral("[errore] Errore(321): Manca --db <database della ditta>, e la configurazione %1 non "
                                         "nomina il database della ditta (parametro di menu NomeDBAzie)\n[esito] 2\n")
                              .arg(configurazioneRun())));
    EXPECT_EQ(contenuto(cartella.path()), QStringList{});
}

TEST(NomiDitta, PreparaDemoRefusesWhatItCannotUseWritingNothing)
{
    QTemporaryDir base;
    const QString b = base.path();
    const Esito ditta = esegui(CREA_DITTA_DEMO, {"--ordini", "0", "ditta.db"}, b);
    ASSERT_EQ(ditta.codice, 0) << ditta.errori;
    scriviFile(base.filePath("testo.txt"), "testo");
    {
        QSqlDatabase altro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepara_altro"));
        altro.setDatabaseName(base.filePath("altro.db"));
        ASSERT_TRUE(altro.open());
        ASSERT_TRUE(QSqlQuery(altro).exec(QStringLiteral("CREATE TABLE rubrica (nome TEXT)")));
        altro.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prepara_altro"));
    scriviFile(base.filePath("odbc.ini"), "");
    scriviFile(base.filePath("ditta.dsn"), "[ODBC]\nDRIVER=PostgreSQL Unicode\nSERVERNAME=127.0.0.1\nPORT=1\nDATABASE=ditta\n");
    ASSERT_TRUE(QDir(b).mkpath("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(base.filePath("fifo/servermenu.ini")).constData(), 0644), 0);
    ASSERT_TRUE(QDir(b).mkpath("cartella/suite.ini"));
    const QString programma = QStringLiteral(EVASORD_APP);
    const QString nessunServer = QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=ditta;UID=mario");
    const struct {
        QStringList argomenti;
        QString errori; // in full, or its beginning when it does not end the line
    } casi[] = {
        {{"demo", programma, ""}, "Manca il database della ditta\nUso: prepara_demo <cartella> <programma> <database> "
                                  "(prepara_demo --help per l'aiuto)\n"},
        {{"testo.txt", programma, "ditta.db"}, "%1/testo.txt c'è già ed è un file di 5 byte, non una cartella\n"},
        {{"fifo", programma, "ditta.db"}, "%1/fifo/servermenu.ini c'è già ed è una FIFO, non un file da riscrivere\n"},
        {{"cartella", programma, "ditta.db"}, "%1/cartella/suite.ini c'è già ed è una cartella, non un file da riscrivere\n"},
        {{"demo", b, "ditta.db"}, "il programma %1 è una cartella, non un programma\n"},
        {{"demo", "manca", "ditta.db"}, "il programma %1/manca non c'è\n"},
        {{"demo", "testo.txt", "ditta.db"}, "il programma %1/testo.txt non è eseguibile\n"},
        {{"demo\nPercorso=/bin/sh", programma, "ditta.db"},
         "demo\nPercorso=/bin/sh: un nome con un a capo o un altro carattere di controllo non si scrive nella "
         "configurazione\n"},
        {{"demo", programma, "manca.db"}, "il database della ditta %1/manca.db non c'è (lo crea crea_ditta_demo)\n"},
        {{"demo", programma, "testo.txt"}, "Formato di database non riconosciuto: %1/testo.txt\n"},
        {{"demo", programma, "altro.db"}, "Il file %1/altro.db non è il database di una ditta: non ha la tabella "},
        {{"demo", programma, "dittac"}, nonSorgente("dittac")},
        {{"demo", programma, "ditta.dsn"}, "Chiamata al database non riuscita: connection to server at \"127.0.0.1\", port 1"},
        {{"demo", programma, nessunServer}, "Chiamata al database non riuscita: "},
    };
    const QStringList prima = contenuto(b);
    for (const auto &k : casi) {
        SCOPED_TRACE(t(k.argomenti.join(u' ')));
        const Esito e = esegui(PREPARA_DEMO, k.argomenti, b, {"ODBCINI=" + base.filePath("odbc.ini")});
        EXPECT_EQ(e.codice, 2);
        const QString errori = k.errori.contains(QStringLiteral("%1")) ? k.errori.arg(b) : k.errori;
        const std::string atteso = t(errori.contains(QStringLiteral("Uso: ")) ? errori : kNonScritta + errori);
        if (atteso.back() == '\n')
            EXPECT_EQ(e.errori, atteso);
        else
            EXPECT_EQ(e.errori.substr(0, atteso.size()), atteso);
        EXPECT_EQ(e.uscita, "");
        EXPECT_EQ(contenuto(b), prima);
    }
}

namespace {

struct Nome {
    const char *forma;
    QString nome;           // as given to the tools, in the folder
    QString nomeDBAzie;     // as written
    QStringList ambiente;
};

// The company made by crea_ditta_demo by that name, the configuration by prepara_demo; then the
// runner without --db fulfils it and the program opens it under the menu server.
void provaNome(const Nome &n, const QString &cartella, const std::function<int()> &note)
{
    SCOPED_TRACE(n.forma);
    const Esito creata = esegui(CREA_DITTA_DEMO, {"--ordini", "10", n.nome}, cartella, n.ambiente);
    ASSERT_EQ(creata.codice, 0) << creata.errori;
    const Esito preparata = esegui(PREPARA_DEMO, {"demo", QStringLiteral(EVASORD_APP), n.nome}, cartella, n.ambiente);
    ASSERT_EQ(preparata.codice, 0) << preparata.errori;
    const QString demo = QDir(cartella).filePath(QStringLiteral("demo"));
    EXPECT_EQ(preparata.uscita, t(QStringLiteral("Configurazione del server menu: %1/servermenu.ini\n").arg(demo)));
    const QString config = QDir(demo).filePath(QStringLiteral("servermenu.ini"));
    EXPECT_EQ(t(valoreScritto(config, QStringLiteral("NomeDBAzie"))), t(n.nomeDBAzie));
    EXPECT_EQ(t(valoreScritto(config, QStringLiteral("ConnectDBAzie"))), "");

    std::string detto;
    EXPECT_EQ(avviaIlProgramma(demo, n.ambiente, &detto), 0) << detto;
    const Esito run = evasione(demo, n.ambiente);
    EXPECT_EQ(run.codice, 0) << run.errori;
    EXPECT_GT(note(), 0);
}

int conta(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM DdtTest")) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

TEST(NomiDitta, PreparaDemoConfiguresTheCompanyFileForTheProgramAndTheRunner)
{
    QTemporaryDir cartella;
    provaNome({"file SQLite", "ditta.db", cartella.filePath("ditta.db"), {}}, cartella.path(), [&] {
        int n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepara_file"));
            db.setDatabaseName(cartella.filePath("ditta.db"));
            n = db.open() ? conta(db) : -1;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("prepara_file"));
        return n;
    });
}

// On PostgreSQL by the three names a server's database has: "ODBC;" and the connect text (with the
// route of this test process), a file data source, a data source of odbc.ini.
TEST(NomiDitta, PreparaDemoConfiguresThePostgreSQLCompanyForTheProgramAndTheRunner)
{
    const auto s = pgServer();
    for (const char *forma : {"testo ODBC", "origine dati su file", "origine dati di odbc.ini"}) {
        // each case, whatever the one before it did
        const auto pg = ScratchDb::create(MotoreDb::PostgreSQL);
        if (!pg)
            return;
        QTemporaryDir cartella;
        Nome n{forma, pg->companyName(), pg->companyName(), {}};
        if (QByteArray(forma) == "origine dati su file") {
            n.nome = QStringLiteral("ditta.dsn");
            n.nomeDBAzie = cartella.filePath("ditta.dsn");
            scriviFile(n.nomeDBAzie, fileDsn(*s, pg->databaseName()));
        } else if (QByteArray(forma) == "origine dati di odbc.ini") {
            n.nome = n.nomeDBAzie = QStringLiteral("dittademo");
            scriviFile(cartella.filePath("odbc.ini"), odbcIni(*s, n.nome, pg->databaseName()));
            n.ambiente << QStringLiteral("ODBCINI=") + cartella.filePath("odbc.ini");
        }
        provaNome(n, cartella.path(), [&] {
            int note = -1;
            {
                QSqlDatabase db = pg->open(QStringLiteral("prepara_server"));
                note = conta(db);
            }
            QSqlDatabase::removeDatabase(QStringLiteral("prepara_server"));
            return note;
        });
    }
}
