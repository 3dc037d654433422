// evasord_run's command line, checked as the fulfilment dialog checks its fields: an unknown
// option, a value that is not what its option needs or a configuration that cannot be read stops
// it before the company is touched, a request the dialog would refuse is refused with the
// dialog's message, and the dialog's ranges, currency, description text and VAT period are taken.
// Its help lists every option with its description.
#include "attese.h"
#include "configurazionerun.h"
#include "evasionereale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class RigaDiComando : public ::testing::TestWithParam<MotoreDb> {};

// Nothing of the company touched: no document, lock, saved request or order state.
void intatta(EvasioneReale &r)
{
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM AppoggioTemp"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM OrdVenTest WHERE Stato IS NOT NULL"), QStringList{"0"});
}

TEST_P(RigaDiComando, AWrongValueIsRefusedAsTheDialogRefusesIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine({.cliente = 2, .righe = {{.articolo = art(2), .qta = 3, .prezzo = 75.5}}});
    r.ordine({.cliente = 6, .righe = {{.articolo = art(1), .qta = 2, .prezzo = 38.25}}});
    struct Caso {
        QStringList argomenti;
        int uscita;
        QString messaggio;
    };
    const Caso casi[] = {
        // values that are not what the option needs
        {{"--numero-da", "1O"}, 2, "Valore errato per --numero-da: 1O"},
        {{"--numero-a", "x"}, 2, "Valore errato per --numero-a: x"},
        {{"--numero-da", "-1"}, 2, "Valore errato per --numero-da: -1"},
        {{"--cambio", "USD=-1"}, 2, "Valore errato per --cambio: -1"},
        {{"--cambio", "USD=1e400"}, 2, "Valore errato per --cambio: 1e400"},
        {{"--cambio", "USD=0"}, 2, "Valore errato per --cambio: 0"},
        {{"--cambio", "USD"}, 2, "Valore errato per --cambio: USD"},
        {{"--raggruppa", "X"}, 2, "Valore errato per --raggruppa: X"},
        {{"--periodo-iva", "13/2024"}, 2, "Valore errato per --periodo-iva: 13/2024"},
        {{"--periodo-iva", "2024"}, 2, "Valore errato per --periodo-iva: 2024"},
        {{"--consegna-da", "31/02/2024"}, 2, "Valore errato per --consegna-da: 31/02/2024"},
        {{"--data", "ieri"}, 2, "Valore errato per --data: ieri"},
        {{"--data-rif-da", "1/13/2024"}, 2, "Valore errato per --data-rif-da: 1/13/2024"},
        {{"--data-rif-a", "domani"}, 2, "Valore errato per --data-rif-a: domani"},
        // a wrong command line
        {{"--sconosciuta"}, 2, "Opzione sconosciuta: sconosciuta"},
        {{"--cliente", "14010002"}, 2, "Opzione sconosciuta: cliente"},
        {{"--recupera=si"}, 2, "L'opzione --recupera non vuole un valore: --recupera=si"},
        {{"avanti"}, 2, "Argomento inatteso: avanti"},
        {{"--cambio"}, 2, "Manca il valore di --cambio"},
        // requests the dialog refuses
        {{"--numero-da", "5", "--numero-a", "3"}, 1, "Si prega di inserire i numeri di inserimento in ordine crescente"},
        {{"--consegna-da", "30/06/2024", "--consegna-a", "01/06/2024"}, 1,
         "Si prega di inserire le date di consegna in ordine crescente"},
        {{"--tipo-evasione", "XYZ"}, 1, "tipo documento di evasione XYZ non trovato"},
        {{"--tipo-evasione", "DDTI"}, 1, "tipo documento di evasione DDTI non trovato"},
        {{"--tipo-ordine", "ZZZ"}, 1, "[msgCom] tipo documento ZZZ non trovato {Ok} => 1\n"},
        {{"--tipo-ordine", "ZZZ", "--tipo-evasione", "FAT"}, 1, "[msgCom] tipo documento ZZZ non trovato {Ok} => 1\n"},
        {{"--prefisso", "Q"}, 1, "Prefisso errato: Q"},
        {{"--articolo-da", "ART00009", "--articolo-a", "ART00002"}, 1,
         "Si prega di inserire i codici articolo in ordine crescente"},
        {{"--data-rif-da", "01/05/2024", "--data-rif-a", "01/04/2024"}, 1,
         "Si prega di inserire le date di inserimento in ordine crescente"},
        {{"--data-rif-da", "01/07/2024"}, 1, "Non si possono evadere Ordini con data documento successiva alla data evasione"},
        {{"--data-rif-a", "01/07/2024"}, 1, "Non si possono evadere Ordini con data documento successiva alla data evasione"},
        {{"--data", "31/05/2024", "--data-rif-da", "01/06/2024"}, 1,
         "Non si possono evadere Ordini con data documento successiva alla data evasione"},
        // in the dialog's order: customers, registration dates after the fulfilment, articles,
        // delivery dates, registration dates, numbers
        {{"--cliente-da", "14010006", "--cliente-a", "14010002", "--articolo-da", "B", "--articolo-a", "A"}, 1,
         "Si prega di inserire i codici cliente in ordine crescente"},
        {{"--data-rif-a", "01/07/2024", "--articolo-da", "B", "--articolo-a", "A"}, 1,
         "Non si possono evadere Ordini con data documento successiva alla data evasione"},
        {{"--articolo-da", "B", "--articolo-a", "A", "--consegna-da", "02/06/2024", "--consegna-a", "01/06/2024"}, 1,
         "Si prega di inserire i codici articolo in ordine crescente"},
        {{"--consegna-da", "02/06/2024", "--consegna-a", "01/06/2024", "--data-rif-da", "02/03/2024", "--data-rif-a",
          "01/03/2024"},
         1, "Si prega di inserire le date di consegna in ordine crescente"},
        {{"--data-rif-da", "02/03/2024", "--data-rif-a", "01/03/2024", "--numero-da", "5", "--numero-a", "3"}, 1,
         "Si prega di inserire le date di inserimento in ordine crescente"},
    };
    for (const Caso &k : casi) {
        QString giornale;
        EXPECT_EQ(r.eseguiRun(k.argomenti, &giornale), k.uscita) << k.argomenti.join(' ').toStdString();
        EXPECT_TRUE(giornale.contains(k.messaggio)) << k.argomenti.join(' ').toStdString() << "\n" << giornale.toStdString();
        intatta(r);
    }
}

TEST_P(RigaDiComando, TheDeliveryDateRangeAndTheVatPeriodAreTaken)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    // invoice orders ("OCF" into "FAT"), to deliver in May and in June
    const auto ordine = [&](int cliente, const QDate &consegna) {
        suite::OrderInput o;
        o.cliente = cliente;
        o.fattDocumento = "OCF";
        o.righe = {{.articolo = art(2), .qta = 3, .prezzo = 75.5}};
        o.extra = {{QStringLiteral("DataCons"), Variant(Date::fromQDate(consegna))}};
        return r.ordine(o);
    };
    ordine(2, QDate(2024, 5, 10));
    ordine(6, QDate(2024, 6, 20));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--tipo-ordine", "OCF", "--consegna-da", "01/06/2024", "--consegna-a", "30/06/2024",
                           "--periodo-iva", "06/2024"},
                          &giornale),
              0)
        << giornale.toStdString();
    // without an ini chain no file is opened for the company's settings (Qt would warn of a file
    // without a name)
    EXPECT_FALSE(giornale.contains("QFSFileEngine")) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT NumRif, ContoCli, PeriodoIva, AnnoIva FROM FatTest"), QStringList{"1 0006 6 2024"});
    EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 null", "2 E"}));
}

// Each criterion of the dialog that the command line takes picks its own order among open ones.
TEST_P(RigaDiComando, TheArticleRangeTheRegistrationDatesTheCurrencyAndTheDescriptionAreTaken)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    const auto ordine = [&](int cliente, int articolo, const QDate &dataRif, const QString &moneta,
                            const QString &descrizione) {
        suite::OrderInput o;
        o.cliente = cliente;
        o.moneta = moneta;
        o.dataRif = dataRif;
        o.righe = {{.articolo = art(articolo), .qta = 2, .prezzo = 10}};
        o.extra = {{QStringLiteral("Descrizione"), Variant(descrizione)}};
        return r.ordine(o);
    };
    const int32_t fiera = ordine(1, 1, QDate(2024, 3, 1), {}, QStringLiteral("Fiera di marzo"));
    const int32_t corona = ordine(2, 2, QDate(2024, 3, 1), QStringLiteral("SEK"), QStringLiteral("Fiera svedese"));
    const int32_t maggio = ordine(3, 3, QDate(2024, 5, 20), {}, QStringLiteral("Mostra"));
    const int32_t nove = ordine(4, 9, QDate(2024, 3, 1), {}, QStringLiteral("Mostra"));
    ordine(6, 4, QDate(2024, 3, 1), {}, QStringLiteral("Mostra di marzo"));
    const struct {
        QStringList argomenti;
        int32_t evaso;
    } passi[] = {
        {{"--articolo-da", "ART00008", "--articolo-a", "ART00009"}, nove},
        {{"--moneta", "SEK"}, corona},
        {{"--data-rif-da", "01/05/2024", "--data-rif-a", "31/05/2024"}, maggio},
        {{"--in-descrizione", "Fiera"}, fiera},
    };
    QStringList evasi;
    for (const auto &p : passi) {
        QString giornale;
        EXPECT_EQ(r.eseguiRun(p.argomenti, &giornale), 0) << p.argomenti.join(' ').toStdString() << "\n"
                                                          << giornale.toStdString();
        evasi << QString::number(p.evaso);
        std::sort(evasi.begin(), evasi.end());
        EXPECT_EQ(r.righe("SELECT NumRif FROM OrdVenTest WHERE Stato = 'E' ORDER BY NumRif"), evasi)
            << p.argomenti.join(' ').toStdString();
    }
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--in-descrizione", "Fiera"}, &giornale), 4);
    EXPECT_TRUE(giornale.contains("Non ci sono Ordini vendita nell'intervallo")) << giornale.toStdString();
}

// A configuration that is not one stops the tool with a message that says what is wrong with
// it: nothing is run on defaults.
TEST_P(RigaDiComando, AConfigurationThatCannotBeReadIsRefused)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    r.ordine({.cliente = 2, .righe = {{.articolo = art(2), .qta = 3, .prezzo = 75.5}}});
    QTemporaryDir dir;
    const auto file = [&](const QString &nome, const QByteArray &contenuto) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        return f.fileName();
    };
    QByteArray binario("\x7f" "ELF\x02\x01\x01", 7);
    binario.append(QByteArray(200, '\0'));
    QDir(dir.path()).mkdir("cartella");
    const struct {
        QString config;
        QString messaggio;
    } casi[] = {
        {file("binario.ini", binario), "non è un file di testo"},
        {file("aperta.ini", "[Server\nUtente=demo\n"), "sezione non chiusa alla riga 1"},
        {file("testo.ini", "[Server]\nUtente=demo\nquesta riga non dice niente\n"), "riga 3 senza sezione né chiave=valore"},
        {dir.filePath("cartella"), "è una cartella"},
        {"/dev/zero", "non è un file di testo"},
        {dir.filePath("manca.ini"), "File di configurazione non trovato"},
        // a text that holds nothing a run can use: no menu parameter of the company
        {file("vuota.ini", ""), "non contiene nulla di utilizzabile"},
        {file("commenti.ini", "; solo commenti\n\n"), "non contiene nulla di utilizzabile"},
        {file("utente.ini", "[Server]\nUtente=demo\nDataLavoro=30/06/2024\n"), "non contiene nulla di utilizzabile"},
        // menu parameters, but not the company's financial year
        {file("estraneo.ini", "[Server]\nUtente=demo\n[ParametriMenu]\nPippo=1\n"),
         "[errore] Errore(321): La configurazione " + dir.filePath("estraneo.ini") +
             " non indica l'esercizio della ditta: mancano i parametri di menu Mag.AnnoCorr, Mag.DataInizio, "
             "Mag.DataFine (sezione [ParametriMenu])\n[esito] 2\n"},
        {file("anno.ini", "[ParametriMenu]\nMag.AnnoCorr=2024\nmag.datainizio=01/01/2024\n"),
         "[errore] Errore(321): La configurazione " + dir.filePath("anno.ini") +
             " non indica l'esercizio della ditta: mancano i parametri di menu Mag.DataFine (sezione [ParametriMenu])\n"
             "[esito] 2\n"},
    };
    for (const auto &k : casi) {
        QString giornale;
        EXPECT_EQ(r.eseguiRun({"--config", k.config}, &giornale), 2) << k.config.toStdString();
        EXPECT_TRUE(giornale.contains(k.messaggio)) << k.config.toStdString() << "\n" << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("Elaborazione terminata")) << giornale.toStdString();
        intatta(r);
    }
}

// A file that is not a company database is refused before anything is written to it: an empty
// file stays empty, another program's database keeps its bytes (it is not switched to the
// company's journal), and the message says that it is not a company database.
TEST(DittaNonDatabase, AFileThatIsNotACompanysIsRefusedUnchanged)
{
    ensureCoreApp();
    QTemporaryDir dir;
    const QString vuoto = dir.filePath(QStringLiteral("vuoto.db"));
    {
        QFile f(vuoto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString altro = dir.filePath(QStringLiteral("rubrica.db"));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rubrica"));
        d.setDatabaseName(altro);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Contatti (Nome TEXT PRIMARY KEY, Telefono TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Contatti VALUES ('Mario', '02 1234')")));
        q = QSqlQuery();
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rubrica"));
    const auto contenuto = [](const QString &percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    };
    for (const QString &file : {vuoto, altro}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray prima = contenuto(file);
        const QStringList accanto = QDir(dir.path()).entryList(QDir::Files);
        QProcess p;
        p.start(QStringLiteral(EVASORD_RUN),
                {"--config", configurazioneRun(), "--db", file, "--utente", "demo", "--data-lavoro", "30/06/2024"});
        ASSERT_TRUE(p.waitForFinished(kAttesaMassimaMs));
        const QString giornale = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(QStringLiteral("non è il database di una ditta"))) << giornale.toStdString();
        EXPECT_EQ(contenuto(file), prima);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), accanto);
    }
}

// A PostgreSQL database without the company's tables (a database just made) is refused by the
// table it lacks, before anything is written to it; nothing else is printed.
TEST(DittaNonDatabase, AnEmptyPostgreSQLDatabaseIsRefusedByTheTableItLacks)
{
    ensureCoreApp();
    auto pg = SCRATCH_DB_OR_SKIP(MotoreDb::PostgreSQL);
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(EVASORD_RUN), {"--config", configurazioneRun(), "--db", pg->companyName(), "--utente", "demo",
                                          "--data-lavoro", "30/06/2024"});
    ASSERT_TRUE(p.waitForFinished(kAttesaMassimaMs));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(p.readAllStandardError().toStdString(),
              ("[errore] Errore(3078): Il database PostgreSQL " + pg->databaseName() +
               " non è il database di una ditta: non ha la tabella Monete\n[esito] 2\n")
                  .toStdString());
    QSqlDatabase d = pg->open(QStringLiteral("vuota"));
    QSqlQuery q(d);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    q = QSqlQuery();
    d.close();
    d = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("vuota"));
}

// --help lists every option the tool takes, each with its own description in Italian, and the
// exit codes; it touches nothing.
TEST_P(RigaDiComando, TheHelpDescribesEveryOption)
{
    if (GetParam() != MotoreDb::SQLite)
        GTEST_SKIP() << "l'aiuto non dipende dal motore";
    QProcess p;
    p.start(QStringLiteral(EVASORD_RUN), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(kAttesaMassimaMs));
    EXPECT_EQ(p.exitCode(), 0);
    const QString aiuto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(aiuto.startsWith("Uso: evasord_run [--db <database>] [opzioni]")) << aiuto.toStdString();
    const struct {
        const char *opzione;
        const char *descrizione;
    } attese[] = {
        {"--db <database>", "il database della ditta"},
        {"--config <file>", "la configurazione del server menu"},
        {"--articolo-da <codice>", "il primo articolo"},
        {"--data-rif-da <data>", "la prima data di registrazione"},
        {"--moneta <codice>", "solo gli ordini in questa moneta"},
        {"--in-descrizione <testo>", "la cui descrizione comincia"},
        {"--cambio <MONETA=cambio>", "il cambio di una moneta non UE"},
        {"--recupera", "il ripristino"},
        {"--help", "questo aiuto"},
    };
    for (const auto &a : attese) {
        const qsizetype dove = aiuto.indexOf(QStringLiteral("\n  ") + QString::fromUtf8(a.opzione));
        ASSERT_GE(dove, 0) << a.opzione;
        EXPECT_TRUE(aiuto.mid(dove, 160).contains(QString::fromUtf8(a.descrizione))) << a.opzione << "\n"
                                                                                     << aiuto.toStdString();
    }
    // no option described by its own name, as a bare list of names would
    EXPECT_FALSE(aiuto.contains(QRegularExpression(QStringLiteral("--([a-z-]+) <[^>]+> +\\1\\n")))) << aiuto.toStdString();
    EXPECT_TRUE(aiuto.contains("Codici di uscita")) << aiuto.toStdString();
    // nothing to do has a code of its own, apart from a run that did not end
    EXPECT_TRUE(aiuto.contains("  4  niente da evadere")) << aiuto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, RigaDiComando, kBothEngines, engineParamName);

} // namespace
