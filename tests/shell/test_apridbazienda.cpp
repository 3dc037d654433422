#include "agganciprova.h"
#include "apridbazienda.h"
#include "connessionedb.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "dialoghidiprova.h"
#include "finestraconnessionediprova.h"
#include "rigacomandoprogramma.h"
#include "scratchdb.h"
#include "scrivifile.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every candidate main ini has this name, whether it comes from the command line, from the
// installation ini or from the current folder.
const QString kNomeIni = QStringLiteral("suite_prova_catena.ini");

class ApriDitta : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_cartellaPrima = QDir::currentPath();
        // This variable moves the installation ini into the temporary folder, so the
        // "C:\\SuiteInst.ini" that apri passes is never the file read; SearchesTheMainIniInOrder
        // writes SuiteInst.ini there.
        qputenv("SUITE_INST_INI", dir.filePath("SuiteInst.ini").toUtf8());
        db = ScratchDb::create(MotoreDb::SQLite);
        c.creaSchema(*db);
        // The company connection is made by the chain itself.
        ggDbAzienda.reset();
        gsNomeConn.clear();
        // The file the chain connects to is the scratch database; tests that need a broken or
        // missing file replace it.
        gsNomeDBAzie = db->location();
    }
    void TearDown() override
    {
        // Restores the command line, the environment and the working folder, because
        // SearchesTheMainIniInOrder and NoMainIniEndsTheProgram change the current folder.
        impostaRigaComando(std::nullopt);
        qunsetenv("SUITE_INST_INI");
        QDir::setCurrent(m_cartellaPrima);
    }

    QString scrivi(const QString &percorso, const QByteArray &testo)
    {
        return scriviFile(QDir(dir.path()).filePath(percorso), testo);
    }
    // True means start-up must end; on success or on a failed login it returns false and fills
    // ggDbAzienda and gsNomeConn.
    bool apri() { return ApriDbAzienda(kNomeIni, "C:\\SuiteInst.ini", ggDbAzienda, gsNomeConn); }
    // The last message is the fatal one: error icon, the close started, no company connection.
    void erroreFatale(const QString &testo)
    {
        // The fatal message must be the last one shown, because the list prompt or the parameter
        // display may come before it.
        ASSERT_FALSE(d->mostrati().empty());
        EXPECT_EQ(d->mostrati().back().testo, testo);
        EXPECT_EQ(d->mostrati().back().icona, IconaMsg::Errore);
        EXPECT_EQ(agganci.chiusureCollegamenti, 1);
        EXPECT_FALSE(ggDbAzienda);
    }

    QTemporaryDir dir;
    ContestoDiProva c;
    std::unique_ptr<ScratchDb> db;
    DialoghiInstallati d;
    FinestraConnessioneInstallata finestra;
    AgganciDiProva agganci;

private:
    QString m_cartellaPrima;
};

// With no list, OrdIniDBase is taken directly. The connection window is loaded, shown, captioned
// and repainted in that order, and no message or close happens.
TEST_F(ApriDitta, OpensTheCompanyFileThroughTheIniChain)
{
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nOrdIniDBase=ditta1.ini\n");
    EXPECT_FALSE(apri());
    EXPECT_EQ(gsIniScelta, "ditta1.ini");
    ASSERT_TRUE(ggDbAzienda);
    EXPECT_TRUE(ggDbAzienda->Connesso(gsNomeConn));
    EXPECT_TRUE(ggDbAzienda->Database(gsNomeConn).EsisteTabella("OrdVenTest"));
    EXPECT_EQ(finestra->chiamate,
              (QStringList{"Carica", "Mostra", "Caption Connessione primaria al database", "Ridisegna"}));
    EXPECT_TRUE(d->mostrati().empty());
    EXPECT_EQ(agganci.chiusureCollegamenti, 0);
}

TEST_F(ApriDitta, SearchesTheMainIniInOrder)
{
    const QByteArray voce = "[Parametri Generali]\nOrdIniDBase=x.ini\n";
    const QString daRiga = scrivi("riga/" + kNomeIni, voce);
    const QString daInstallazione = scrivi("inst/" + kNomeIni, voce);
    const QString corrente = scrivi("corrente/" + kNomeIni, voce);
    scrivi("SuiteInst.ini", "[Setup]\nIniPrincipale=" + daInstallazione.toUtf8() + "\n");
    QDir::setCurrent(QFileInfo(corrente).path());

    struct Caso {
        QString riga;
        QString atteso;
    };
    // Each case is tried in order: an existing /I file wins, a missing /I file falls back to the
    // installation ini's IniPrincipale, and without /I that same entry is used.
    const Caso casi[] = {
        {"/M menu1 /I \"" + daRiga + "\"", daRiga},
        {"/M menu1 /I \"" + dir.filePath("manca.ini") + "\"", daInstallazione}, // a missing "I" is passed over
        {"/M menu1", daInstallazione},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.riga.toStdString());
        impostaRigaComando(k.riga);
        // gsFileIni is cleared on each pass, because a preset value bypasses the search.
        gsFileIni.clear();
        EXPECT_FALSE(apri());
        EXPECT_EQ(gsFileIni, k.atteso);
    }
    QFile::remove(dir.filePath("SuiteInst.ini"));
    gsFileIni.clear();
    EXPECT_FALSE(apri());
    // Once the installation ini is gone, the file in the current folder is found; canonical paths
    // are compared because the found path may be spelled differently from the one written.
    EXPECT_EQ(QFileInfo(gsFileIni).canonicalFilePath(), QFileInfo(corrente).canonicalFilePath());

    // A file the menu server named is taken as it is.
    gsFileIni = daRiga;
    QFile::remove(corrente);
    EXPECT_FALSE(apri());
    EXPECT_EQ(gsFileIni, daRiga);
}

TEST_F(ApriDitta, NoMainIniEndsTheProgram)
{
    QDir::setCurrent(dir.path());
    // The only /I file is missing, the current folder holds no main ini and the installation ini
    // does not exist, so nothing can be found.
    impostaRigaComando("/I \"" + dir.filePath("manca.ini") + "\"");
    gsFileIni.clear();
    d->rispondi(RispostaMsg::Ok);
    EXPECT_TRUE(apri());
    EXPECT_EQ(d->mostrati().size(), 1u);
    erroreFatale("File ini non trovato\r\nSistemare e rieseguire");
}

TEST_F(ApriDitta, EntryChosenFromTheList)
{
    // The list prompt numbers every entry from 1 to NumIni, leaving a missing one blank, offers 0
    // to NumIni, and proposes "0".
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nNumIni=3\nOrdIniDBase=base.ini\n"
                                    "[Lista File Ini]\nOrdIniDBase1=uno.ini\nOrdIniDBase3=tre.ini\nOrdIniDBase5=cinque.ini\n");
    struct Caso {
        std::optional<QString> risposta;
        const char *voce;
    };
    // Numbers are looked up whether or not they exceed NumIni. A missing entry, 0, an empty answer
    // and a cancel all fall back to OrdIniDBase, while a negative number reads nothing and leaves
    // gsIniScelta empty.
    const Caso casi[] = {
        {QString("3"), "tre.ini"},
        {QString("2"), "base.ini"},   // entry 2 is missing: the general entry
        {QString("5"), "cinque.ini"}, // beyond NumIni, looked up like any other
        {QString("7"), "base.ini"},
        {QString("0"), "base.ini"},
        {QString(""), "base.ini"},
        {std::nullopt, "base.ini"},   // cancelled
        {QString("-1"), ""},          // negative: no entry read
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.voce);
        // A fresh DialoghiInstallati per case gives each pass its own answers and its own list of
        // shown messages.
        DialoghiInstallati dd;
        dd->rispondiTesto(k.risposta);
        // Presetting gsIniScelta shows that every case overwrites it, even the one that yields an
        // empty entry.
        gsIniScelta = "prima.ini";
        EXPECT_FALSE(apri());
        EXPECT_EQ(gsIniScelta, k.voce);
        ASSERT_EQ(dd->mostrati().size(), 1u);
        EXPECT_EQ(dd->mostrati()[0].testo,
                  "Numero di ini scelto\r\n(da 0 a 3)\r\n1 -> uno.ini\r\n2 -> \r\n3 -> tre.ini");
        EXPECT_EQ(dd->mostrati()[0].titolo, "Scelta dell'INI");
        EXPECT_EQ(dd->mostrati()[0].predefinito, "0");
    }
}

TEST_F(ApriDitta, NoGeneralEntryEndsTheProgram)
{
    // The list resolves 0 to the general entry, which is absent here, so the two messages are the
    // prompt and then the fatal error.
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nNumIni=1\n[Lista File Ini]\nOrdIniDBase1=uno.ini\n");
    d->rispondiTesto(QString("0"));
    d->rispondi(RispostaMsg::Ok);
    EXPECT_TRUE(apri());
    EXPECT_EQ(d->mostrati().size(), 2u);
    erroreFatale("File di inizializzazione non trovato\no con informazioni non corrette.\n"
                 "Correggere e rieseguire il programma.");
}

// A chosen parameters file, or a main ini, that is no ini file (a device, a huge file)
// ends the start-up as an unreadable one, at once, without reading it.
TEST_F(ApriDitta, AnIniFileBeyondASaneSizeEndsTheProgram)
{
    const QString grande = dir.filePath("grande.ini");
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Parametri Generali]\nOrdIniDBase=x.ini\n");
        // The resize makes a 64 MiB file without writing its contents, so the size check is
        // reached cheaply.
        ASSERT_TRUE(f.resize(64 * 1024 * 1024)); // sparse
    }
    const QString principale = scrivi("principale.ini", "[Parametri Generali]\nOrdIniDBase=x.ini\n");
    struct Caso {
        QString fileIni;
        QByteArray scelta;
    };
    // The three cases are: an oversized main ini, the device /dev/zero chosen as the parameters
    // file, and the oversized file chosen as the parameters file. Each ends with one message and
    // one close.
    for (const Caso &caso : {Caso{grande, {}}, Caso{{}, "/dev/zero"}, Caso{{}, grande.toUtf8()}}) {
        SCOPED_TRACE(caso.fileIni.toStdString() + caso.scelta.toStdString());
        DialoghiInstallati dd;
        AgganciDiProva aa;
        gsFileIni = caso.fileIni.isEmpty()
                        ? scrivi("suite.ini", "[Parametri Generali]\nOrdIniDBase=" + caso.scelta + "\n")
                        : caso.fileIni;
        dd->rispondi(RispostaMsg::Ok);
        EXPECT_TRUE(apri());
        ASSERT_EQ(dd->mostrati().size(), 1u);
        EXPECT_EQ(dd->mostrati()[0].testo, "File di inizializzazione non trovato\no con informazioni non corrette.\n"
                                           "Correggere e rieseguire il programma.");
        EXPECT_EQ(aa.chiusureCollegamenti, 1);
        EXPECT_FALSE(ggDbAzienda);
    }
    // The same chain with a chosen file of its size opens the company.
    gsFileIni = principale;
    EXPECT_FALSE(apri());
    EXPECT_TRUE(ggDbAzienda);
}

TEST_F(ApriDitta, ANumberOfEntriesNoListCanHoldIsWrongInformation)
{
    // A NumIni of 1000, or the largest int, is rejected before any prompt; 999 is the largest
    // count still offered.
    for (const char *numero : {"1000", "2147483647"}) {
        SCOPED_TRACE(numero);
        DialoghiInstallati dd;
        AgganciDiProva aa;
        gsFileIni = scrivi("suite.ini", QByteArray("[Parametri Generali]\nNumIni=") + numero +
                                            "\nOrdIniDBase=base.ini\n[Lista File Ini]\nOrdIniDBase1=uno.ini\n");
        dd->rispondi(RispostaMsg::Ok);
        EXPECT_TRUE(apri());
        ASSERT_EQ(dd->mostrati().size(), 1u); // no prompt
        EXPECT_EQ(dd->mostrati()[0].testo, "File di inizializzazione non trovato\no con informazioni non corrette.\n"
                                           "Correggere e rieseguire il programma.");
        EXPECT_EQ(aa.chiusureCollegamenti, 1);
        EXPECT_FALSE(ggDbAzienda);
    }
    // The largest list still offers every entry.
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nNumIni=999\nOrdIniDBase=base.ini\n"
                                    "[Lista File Ini]\nOrdIniDBase999=ultimo.ini\n");
    d->rispondiTesto(QString("999"));
    EXPECT_FALSE(apri());
    EXPECT_EQ(gsIniScelta, "ultimo.ini");
    ASSERT_EQ(d->mostrati().size(), 1u);
    // With 999 entries the prompt lists every number, leaving 998 blank and naming only the last.
    EXPECT_TRUE(d->mostrati()[0].testo.endsWith("\r\n998 -> \r\n999 -> ultimo.ini"));
}

TEST_F(ApriDitta, ParameterDisplayAsksAgainOrEnds)
{
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nNumIni=2\nOrdIniDBase=base.ini\nVisParam=db1\n"
                                    "[Lista File Ini]\nOrdIniDBase1=uno.ini\nOrdIniDBase2=due.ini\n");
    // gsConnectDBAzie is left empty, which is why "Tipo Connessione: " ends bare in the expected
    // text.
    gsConnectDBAzie = "";
    // Answers are used in order: choose 1, refuse the shown parameters with No, choose 2, accept
    // with Si. That gives four messages: prompt, display, prompt, display.
    d->rispondiTesto(QString("1"));
    d->rispondi(RispostaMsg::No);
    d->rispondiTesto(QString("2"));
    d->rispondi(RispostaMsg::Si);
    EXPECT_FALSE(apri());
    EXPECT_EQ(gsIniScelta, "due.ini");
    ASSERT_EQ(d->mostrati().size(), 4u);
    EXPECT_EQ(d->mostrati()[1].testo, "Parametri letti:\r\nFile dei parametri: uno.ini\r\nDatabase: " +
                                          db->location() + "\r\nTipo Connessione: \r\n");
    EXPECT_EQ(d->mostrati()[1].pulsantiMsgBox, PulsantiMsg::SiNoAnnulla);
    EXPECT_EQ(d->mostrati()[1].icona, IconaMsg::Domanda);
    EXPECT_TRUE(ggDbAzienda);

    DialoghiInstallati dd;
    ggDbAzienda.reset();
    finestra->chiamate.clear();
    dd->rispondiTesto(QString("1"));
    // Annulla on the display ends start-up before any connection: the connection window receives
    // no call at all.
    dd->rispondi(RispostaMsg::Annulla);
    EXPECT_TRUE(apri());
    EXPECT_FALSE(ggDbAzienda);
    EXPECT_TRUE(finestra->chiamate.isEmpty()); // nothing connected
    EXPECT_EQ(agganci.chiusureCollegamenti, 1);
}

TEST_F(ApriDitta, AFileThatIsNoDatabaseOffersRecovery)
{
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nOrdIniDBase=x.ini\n");
    // 4096 bytes of 'x' are not an SQLite database, so opening fails and recovery is offered. Both
    // answers end start-up, which adds up to two closes over the loop.
    gsNomeDBAzie = scrivi("rotto.db", QByteArray(4096, 'x'));
    for (int risposta : {RispostaMsg::Ok, RispostaMsg::Annulla}) {
        SCOPED_TRACE(risposta);
        DialoghiInstallati dd;
        dd->rispondi(risposta);
        EXPECT_TRUE(apri());
        ASSERT_EQ(dd->mostrati().size(), 1u);
        EXPECT_EQ(dd->mostrati()[0].testo,
                  "Errore nell'apertura del database " + gsNomeDBAzie + "\r\nVuoi tentare di recuperarlo");
        EXPECT_EQ(dd->mostrati()[0].pulsantiMsgBox, PulsantiMsg::OkAnnulla);
    }
    EXPECT_EQ(agganci.chiusureCollegamenti, 2);
}

// An empty file, or a database of another program, is not opened for writing (which would switch
// it to the company's journal): the error says it is not a company database, the file unchanged.
TEST_F(ApriDitta, AFileThatIsNotACompanysIsRefusedUnchanged)
{
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nOrdIniDBase=x.ini\n");
    gsNomeDBAzie = scrivi("vuoto.db", QByteArray());
    // Unlike the recovery case, this failure returns false: the error number is written into
    // gsNomeConn as "Err: 3078" and a message is shown.
    d->rispondi(1);
    EXPECT_FALSE(apri());
    EXPECT_EQ(gsNomeConn, "Err: 3078");
    ASSERT_EQ(d->mostrati().size(), 1u);
    EXPECT_TRUE(d->mostrati()[0].testo.startsWith("Errore(3078): Il file " + gsNomeDBAzie + " non è il database di una ditta"))
        << d->mostrati()[0].testo.toStdString();
    // The file must stay empty with no -wal file beside it, showing it was never opened for
    // writing.
    EXPECT_EQ(QFileInfo(gsNomeDBAzie).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(gsNomeDBAzie + "-wal"));
}

TEST_F(ApriDitta, AFailedLoginComesBackAsItsName)
{
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nOrdIniDBase=x.ini\n");
    gsNomeDBAzie = dir.filePath("manca.db");
    d->rispondi(1);
    EXPECT_FALSE(apri());
    // A missing database file also returns false, with "Err: 3024" as its name, and no close is
    // started.
    EXPECT_EQ(gsNomeConn, "Err: 3024");
    ASSERT_EQ(d->mostrati().size(), 1u);
    EXPECT_TRUE(d->mostrati()[0].testo.startsWith("Errore(3024): ")) << d->mostrati()[0].testo.toStdString();
    EXPECT_EQ(agganci.chiusureCollegamenti, 0);
}

class FinestraCheFallisce : public FinestraConnessioneDiProva {
public:
    // Mostra throws AppError::standard(7), reaching the general error path inside the connection
    // step.
    void Mostra() override { throw AppError::standard(7); }
};

TEST_F(ApriDitta, AnyOtherErrorWhileConnectingIsShown)
{
    gsFileIni = scrivi("suite.ini", "[Parametri Generali]\nOrdIniDBase=x.ini\n");
    auto precedente = impostaFinestraConnessione(std::make_unique<FinestraCheFallisce>());
    d->rispondi(1);
    EXPECT_TRUE(apri());
    impostaFinestraConnessione(std::move(precedente));
    ASSERT_EQ(d->mostrati().size(), 1u);
    EXPECT_EQ(d->mostrati()[0].testo,
              "Errore 7 nell'apertura del database.\nCorreggere e riprovare. (Memoria esaurita) ");
    EXPECT_EQ(agganci.chiusureCollegamenti, 1);
}

} // namespace
