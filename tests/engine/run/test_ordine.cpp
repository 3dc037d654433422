// The per-order driver and the engine's own settings, on both engines: the order's lock found
// again before it is converted, the dimension settings, the checks of the order type's stock
// causals, the common set-up of a run and the run's error list.
#include "evasionediprova.h"

#include "blocchi.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "rowwriter.h"

namespace {

class Ordine : public EvasioneDiProva {
protected:
    // The engine standing on one order, as the run leaves it before converting it.
    void suOrdine(int32_t numRif)
    {
        eva.msAliasOrd = QStringLiteral("ordini");
        eva.msAliasDocDaElab = QStringLiteral("docdaelab");
        GestRecordset &rs = eva.mgRecs();
        // PrepSqlSelOrd selects order numRif of 2024, opened as a dynaset under msAliasOrd for
        // EvadeOrdine to read.
        rs.Apri(*ggDbAzienda, gsNomeConn, eva.msAliasOrd, eva.PrepSqlSelOrd(false, 2024, numRif), false, dbOpenDynaset);
        rs.Apri(*ggDbAzienda, gsNomeConn, eva.msAliasDocDaElab, "Select * from DocDaElab", false, dbOpenDynaset);
    }
};

TEST_P(Ordine, AnOrderWhoseLockAnotherUserNowHoldsIsNotConverted)
{
    ordineSemplice(1);
    lockDi("luigi", 1);
    suOrdine(1);
    eva.msFase = "Evasione";
    bool esci = false;
    // Finding luigi's lock on the order stops the run before any service call, leaves the lock as
    // it is, queues one error naming the holder, leaves msAliasLockOrd empty and writes no state.
    eva.EvadeOrdine(esci);
    EXPECT_TRUE(esci);
    EXPECT_EQ(servizi.chiamate, QStringList{});
    EXPECT_EQ(righe("Select NumReg, Utente from LockGest"), QStringList{"1|luigi"});
    EXPECT_EQ(eva.miNumErrori, 1);
    EXPECT_TRUE(eva.msErrori.contains("lock, Movimento n.rif 1 anno 2024 in uso da luigi : ")) << eva.msErrori.toStdString();
    EXPECT_TRUE(eva.msAliasLockOrd.isEmpty());
    EXPECT_EQ(righe("Select Stato from OrdVenTest"), QStringList{""});
}

TEST_P(Ordine, AnOrderWithoutALockRowOrWithItsOwnIsConvertedAndReleased)
{
    ordineSemplice(1);
    ordineSemplice(2);
    // Order 1 has no lock row and order 2 has the running user's own; both are converted and both
    // end with no lock.
    lockDi(kUtente, 2);
    for (int32_t n : {1, 2}) {
        suOrdine(n);
        bool esci = false;
        eva.EvadeOrdine(esci);
        EXPECT_FALSE(esci) << n;
    }
    EXPECT_EQ(righe("Select NumRif, Stato from OrdVenTest"), (QStringList{"1|E", "2|E"}));
    EXPECT_EQ(righe("Select * from LockGest"), QStringList{});
    EXPECT_EQ(eva.miNumErrori, 0);
}

// Expenses whose transfer stops half-way: what was written goes, the order keeps its lock and
// its state for the recovery, which then transfers them once.
class SpeseInterrotte : public ServiziDiProva {
public:
    // After the base transfer writes its rows, one more DdtSpese row is written and the run is
    // asked to stop; the test expects no DdtSpese row afterwards.
    void EvadoOrdSpese(scEvaOrdVen &eva, bool &pbEsci) override
    {
        ServiziDiProva::EvadoOrdSpese(eva, pbEsci);
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Insert into DdtSpese (Anno, NumRif, Riga, Spesa) values (2024, 1001, 1, 'TRA')"));
        pbEsci = true;
    }
};

TEST_P(Ordine, AStoppedExpenseTransferLeavesNoExpenseAndKeepsTheOrderLocked)
{
    SpeseInterrotte spese;
    eva.ImpostaServizi(&spese);
    ordineSemplice(1);
    lockDi(kUtente, 1);
    suOrdine(1);
    bool esci = false;
    eva.EvadeOrdine(esci);
    // The fixture's recording services are put back right after the call.
    eva.ImpostaServizi(&servizi);
    EXPECT_TRUE(esci);
    EXPECT_EQ(righe("Select * from DdtSpese"), QStringList{});
    EXPECT_EQ(righe("Select NumReg, Utente from LockGest"), QStringList{"1|" + QString(kUtente)});
    EXPECT_EQ(righe("Select Stato from OrdVenTest"), QStringList{""});
}

TEST_P(Ordine, DimensionSettingsAreReadForEveryOrder)
{
    ordineSemplice(1);
    contesto->personale("Vendite", "QtaDaDimen", "s");
    contesto->personale("Vendite", "QtaDaDimUML", "ML");
    contesto->personale("Vendite", "NotaDimensioni", "Dimensioni");
    contesto->personale("Vendite", "NotaDimensioniUMQ", "Superficie");
    // A ratio of "0" is read as 1000.
    contesto->personale("Vendite", "QtaDimenRapp", "0");
    suOrdine(1);
    bool esci = false;
    eva.EvadeOrdine(esci);
    EXPECT_TRUE(eva.mbQtaDaDimen);
    // The linear unit is stored between semicolons, and an unset surface unit becomes ";;".
    EXPECT_EQ(eva.msQtaDaDimUML, ";ML;");
    EXPECT_EQ(eva.msQtaDaDimUMQ, ";;");
    EXPECT_EQ(eva.msNotaDimUML, "Dimensioni");
    EXPECT_EQ(eva.msNotaDimUMQ, "Superficie");
    EXPECT_EQ(eva.mdQtaDimenRapp, 1000.0);

    // "2,5", with a comma, is read as 2.5.
    contesto->personale("Vendite", "QtaDimenRapp", "2,5");
    // Clears the state so the same order is converted again.
    esegui("Update OrdVenTest Set Stato = Null");
    suOrdine(1);
    eva.EvadeOrdine(esci);
    EXPECT_EQ(eva.mdQtaDimenRapp, 2.5);
    // With dimensions off the ratio setting is not read, so 7 is ignored and 2.5 stays.
    contesto->personale("Vendite", "QtaDaDimen", "N");
    contesto->personale("Vendite", "QtaDimenRapp", "7");
    eva.EvadeOrdine(esci);
    EXPECT_FALSE(eva.mbQtaDaDimen);
    EXPECT_EQ(eva.mdQtaDimenRapp, 2.5); // kept when dimensions are off
}

TEST_P(Ordine, StockCausalChecksOfTheOrderType)
{
    // Gives causal VEN the bill-of-materials causal CAR and marks CAR's component unloading 'S',
    // which the successful case reads back.
    esegui("Update MagCausali Set MagCausaleDiBa = 'CAR' Where MagCausale = 'VEN'");
    esegui("Update MagCausali Set MagScaricoComp = 'S' Where MagCausale = 'CAR'");
    struct Caso {
        const char *nome;
        QString tipo;
        bool corrispettivo;
        QString errore;
    };
    // OX has an unknown causal, OY an unknown return causal, and OZ has VEN for both.
    esegui("Insert into FattDocumenti (FattDocumento, Tipo, MagCausale) values ('OX', 'O', 'NOCAU')");
    esegui("Insert into FattDocumenti (FattDocumento, Tipo, MagCausale, MagCausaleRientro) values ('OY', 'O', 'VEN', 'NOCAU')");
    esegui("Insert into FattDocumenti (FattDocumento, Tipo, MagCausale, MagCausaleRientro) values ('OZ', 'O', 'VEN', 'VEN')");
    const std::vector<Caso> casi = {
        {"tipo inesistente", "NONCE", false, "tipo documento NONCE non trovato"},
        {"causale inesistente", "OX", false, "causale di magazzino NOCAU non trovata"},
        {"corrispettivo senza causale", "OC", true, "Nel tipo documento OC manca la causale di magazzino per evasione a corrispettivo"},
        {"causale di corrispettivo inesistente", "OY", true,
         "causale di magazzino per evasione a corrispettivo NOCAU non trovata"},
        {"cliente per corrispettivo mancante", "OZ", true,
         "Manca nei parametri iniziali (Conti comuni) il codice cliente per corrispettivo"},
        {"tipo OC", "OC", false, ""},
    };
    // Without a cash-sale customer account, OZ fails only on the customer check.
    contesto->parametro("CauCon.ContoCliCorr", "");
    for (const Caso &c : casi) {
        eva.osFattDocOrd = c.tipo;
        eva.obEvACorrisp = c.corrispettivo;
        QString errore;
        // LetCtrFatDocOrdErr returns true exactly when it fills the error text; the last case, OC
        // without cash sale, passes.
        EXPECT_EQ(eva.LetCtrFatDocOrdErr(errore), !c.errore.isEmpty()) << c.nome;
        EXPECT_EQ(errore, c.errore) << c.nome;
    }
    EXPECT_EQ(eva.msCarScar, "S");
    EXPECT_EQ(eva.msCausaleDiBa, "CAR");
    EXPECT_EQ(eva.msScaricoComp, "S");

    // With the account parameter set, OZ passes, and the customer code ends with the 9999 given
    // here.
    contesto->parametro("CauCon.ContoCliCorr", "9999");
    eva.osFattDocOrd = "OZ";
    eva.obEvACorrisp = true;
    QString errore;
    EXPECT_FALSE(eva.LetCtrFatDocOrdErr(errore));
    EXPECT_EQ(eva.msCausaleCorr, "VEN");
    EXPECT_EQ(eva.msDestCorr, "C");
    EXPECT_EQ(eva.msGruppoCliCorr + eva.msMastroCliCorr + eva.msContoCliCorr, "14019999");
}

TEST_P(Ordine, CommonSetUpChoosesTheTargetTables)
{
    contesto->parametro("Fat.ComeEva", "S");
    contesto->parametro("Fat.DescLibTest2", "Libero 2");
    contesto->parametro("Fat.RigaDaEva4", "Riga 4");
    // Stale error text and count are reset by LeggiComuniOK.
    eva.msErrori = "vecchio";
    eva.miNumErrori = 3;
    eva.osTipoDocEva = "FAT";
    ASSERT_TRUE(eva.LeggiComuniOK(false));
    EXPECT_EQ(eva.msErrori, "");
    EXPECT_EQ(eva.miNumErrori, 0);
    EXPECT_EQ(eva.osDocEvaTipo, "F");
    // A FAT target selects the Fat tables and lock type 'F'.
    EXPECT_EQ(eva.msTabTesta + eva.msTabDett + eva.msTabLiv + eva.msTabSpese, "FatTestFatDettFatLivFatSpese");
    EXPECT_EQ(eva.msTipoLockTes, "F");
    EXPECT_EQ(eva.msFattAccomp, "N");
    EXPECT_EQ(eva.osDoveDesLunga, "1");
    EXPECT_EQ(eva.msGesTaglie, "S");
    EXPECT_EQ(eva.msDescLibTest[2], "Libero 2");
    EXPECT_EQ(eva.msRigaDaEva[4], "Riga 4");
    EXPECT_EQ(conta("Select * from AppoggioTemp"), 26 + 3); // the criteria and the run itself

    // A cash sale has no target type: nothing of a type is taken, delivery-note tables.
    eva.osTipoDocEva.clear();
    // Empties the saved request so the second set-up's rows are not added to the first's.
    esegui("Delete from AppoggioTemp");
    // The lowercase "n" is read back as "N".
    contesto->parametro("Mag.GesTaglie", "n");
    ASSERT_TRUE(eva.LeggiComuniOK(false));
    EXPECT_EQ(eva.osDocEvaTipo + eva.msFattAccomp + eva.msFattDocEvasione + eva.msPrezzoDDT + eva.osDoveDesLunga, "");
    EXPECT_EQ(eva.msTabTesta + eva.msTabDett + eva.msTabLiv + eva.msTabSpese, "DdtTestDdtDettDdtLivDdtSpese");
    EXPECT_EQ(eva.msTipoLockTes, "D");
    EXPECT_EQ(eva.msGesTaglie, "N");
    eva.mgAvanzElab().Termina();
}

TEST_P(Ordine, ReopeningAnOrderAndItsDocumentSaysWhatIsMissing)
{
    ordineSemplice(3);
    eva.msTabTesta = "DdtTest";
    QString errori = "x";
    // With no order 99 the error text is overwritten with the missing-order message.
    eva.RileggiDocEOrd(2024, 99, 0, 0, errori, kUtente);
    EXPECT_EQ(errori, "Manca la testata dell'ordine n.2024/99");
    // Order 3 exists but document 5 does not, so the message names the document.
    eva.RileggiDocEOrd(2024, 3, 2024, 5, errori, kUtente);
    EXPECT_EQ(errori, "Manca la testata del documento n.2024/5");
    // After the reopening, order 3's header and its type's target document, DDT, can be read
    // through LegDaOrdTes.
    EXPECT_EQ(eva.LegDaOrdTes("OrdVenTest.NumRif").toLong(), 3);
    EXPECT_EQ(eva.LegDaOrdTes("FattDocumenti.FattDocEvasione").text(), "DDT");
    // With document number 0 only the order is read, the error text is emptied and the DocDaElab
    // alias stays open.
    eva.RileggiDocEOrd(2024, 3, 0, 0, errori, kUtente);
    EXPECT_EQ(errori, "");
    EXPECT_TRUE(eva.mgRecs().Aperto(eva.msAliasDocDaElab));
}

INSTANTIATE_TEST_SUITE_P(Engines, Ordine, kBothEngines, engineParamName);

TEST(ErroriEvasione, ThirtyLinesThenDotsAndTheCountGoesOn)
{
    scEvaOrdVen eva;
    eva.msFase = "Fase";
    // Thirty errors produce thirty lines, each ending in CRLF.
    for (int i = 1; i <= 30; ++i)
        eva.AccodaErroreEva(i, "testo");
    EXPECT_EQ(eva.msErrori.count("\r\n"), 30);
    EXPECT_TRUE(eva.msErrori.startsWith("Errore n\u00b01 : testo in Fase di Evasione Ordini\r\nErrore n\u00b02 : "));
    EXPECT_FALSE(eva.msErrori.contains('.'));
    const QString trenta = eva.msErrori;
    // Past thirty errors the text gains only a fixed run of fourteen dots, while miNumErrori keeps
    // counting.
    for (int i = 31; i <= 35; ++i)
        eva.AccodaErroreEva(i, "testo");
    EXPECT_EQ(eva.msErrori, trenta + "..............");
    EXPECT_EQ(eva.miNumErrori, 35);
    // Forty thousand more errors leave the text unchanged and only raise the count.
    for (int i = 0; i < 40000; ++i)
        eva.AccodaErroreEva(1, "");
    EXPECT_EQ(eva.miNumErrori, 40035);
    EXPECT_EQ(eva.msErrori, trenta + "..............");

    scEvaOrdVen vuoto;
    vuoto.AccodaErroreEva(5, "");
    // An empty text and phase still leave the separators in place.
    EXPECT_EQ(vuoto.msErrori, "Errore n\u00b05 :  in  di Evasione Ordini\r\n");
}

} // namespace
