// The run driver on both engines with recording services: a request run end to end, the refusals
// before any lock, the lock phase against another user and an order fulfilled meanwhile, the
// errors that stop a run, and no second run inside a run.
#include "evasionediprova.h"

#include "contesto.h"
#include "elaborazione.h"
#include "rowwriter.h"

namespace {

class Lancia : public EvasioneDiProva {
protected:
    // Lists the order locks (Tipo 'O') as "NumReg|Utente" strings in NumReg order, so an empty
    // list means no order lock is left after the run.
    QStringList lock() { return righe("Select NumReg, Utente from LockGest Where Tipo = 'O' Order by NumReg"); }
    // Lists each order as "NumRif|Stato"; an order whose state was never written shows as "n|",
    // with nothing after the bar.
    QStringList stati() { return righe("Select NumRif, Stato from OrdVenTest Order by NumRif"); }
    // Counts the rows of the saved request; zero means the run removed its request.
    int appoggio() { return conta("Select * from AppoggioTemp"); }
    // Keeps the recorded service calls in their call order but drops every call on AppoggioTemp,
    // so assertions compare only the conversion and closing work.
    QStringList conversioni() const
    {
        QStringList c;
        for (const QString &x : servizi.chiamate)
            if (!x.contains("AppoggioTemp"))
                c << x;
        return c;
    }
};

// Ten orders converted by one run: each gets its header, lines and expenses converted in turn,
// followed by a single closing call for the whole run.
TEST_P(Lancia, ARequestRunsEndToEnd)
{
    for (int32_t n = 1; n <= 10; ++n)
        ordineSemplice(n, {2, 3});
    // Order 4's expense is staged as selected; its stale staging row of another user goes.
    esegui("Insert into OrdVenSpese (Anno, NumRif, Riga, Spesa, Importo) values (2024, 4, 1, 'TRA', 15)");
    // The stale row belongs to luigi and is not selected; after the run the only staging row left
    // for order 4 is the running user's, selected.
    suite::insertRow(fixture, "OrdVenEvaSpese",
                     {{"Utente", "luigi"}, {"Anno", int16_t(2024)}, {"NumRif", 4}, {"Riga", 1}, {"Selez", "N"}});
    eva.ogCambi().setValore("USD", true, 1.085);

    eva.LanciaEvasioneOrdVen(false);

    EXPECT_EQ(dialoghi->testi, QStringList{"Elaborazione terminata"});
    // The end message is requested with a font size of 24.
    EXPECT_EQ(dialoghi->richieste.at(0).pvFontSize.toLong(), 24);
    QStringList attese;
    for (int n = 1; n <= 10; ++n)
        attese << QString("EvadoOrdTest %1").arg(n) << QString("EvadoOrdDett %1").arg(n) << QString("EvadoOrdSpese %1").arg(n);
    attese << "ChiudiFatBolle";
    EXPECT_EQ(conversioni(), attese);
    // Every flag the services recorded in inCorso must be true, and once the run returns
    // ElaborazioneAttiva() is false again.
    EXPECT_TRUE(std::all_of(servizi.inCorso.begin(), servizi.inCorso.end(), [](bool b) { return b; }));
    EXPECT_FALSE(ElaborazioneAttiva());

    for (const QString &s : stati())
        EXPECT_TRUE(s.endsWith("|E")) << s.toStdString();
    EXPECT_EQ(lock(), QStringList{});
    EXPECT_EQ(conta("Select * from DocDaElab"), 0);
    EXPECT_EQ(appoggio(), 0); // the saved request is removed at the normal end
    // The staging rows of order 4's expense reduce to one row, of mario, with Selez 'S'.
    EXPECT_EQ(righe("Select Utente, NumRif, Riga, Selez from OrdVenEvaSpese"), QStringList{"mario|4|1|S"});
    // Progress: each stage counts its own work, the 10 orders converted, then the 10 notes closed.
    ASSERT_GE(vista.massimi.size(), 3u);
    EXPECT_EQ(vista.massimi.at(vista.massimi.size() - 2), 10);
    EXPECT_EQ(vista.massimi.back(), 10);
    // The progress view is hidden again once the run ends.
    EXPECT_FALSE(vista.visibile);
    EXPECT_EQ(eva.miNumErrori, 0);
}

TEST_P(Lancia, OrderStatesFollowTheOpenArticleLines)
{
    ordineSemplice(1, {2, 3});
    suite::OrderInput o;
    o.numRif = 2;
    o.righe = {{.articolo = suite::articleCode(1), .qta = 1, .prezzo = 2}, {.articolo = suite::articleCode(2), .qta = 1, .prezzo = 2}};
    ordine(o);
    o.numRif = 3; // an open order: its state is not written
    o.extra = {{"OrdAperto", "S"}};
    ordine(o);
    // Both ends of the article range are set to the code of article 1, so only lines of that
    // article are taken.
    eva.osArticoloDa = eva.osArticoloA = suite::articleCode(1);

    eva.LanciaEvasioneOrdVen(false);

    // Order 1 closes, order 2 stays partly open because its line of article 2 is outside the
    // range, and open order 3 keeps its unwritten state.
    EXPECT_EQ(stati(), (QStringList{"1|E", "2|P", "3|"}));
    EXPECT_EQ(lock(), QStringList{});
}

TEST_P(Lancia, BalanceOnlyWritesTheStateCashSaleAndEmptyConversionsDoNot)
{
    ordineSemplice(1, {2});
    ordineSemplice(2, {2});
    // The line service closes only order 1's lines, so order 2 still has an open line when its
    // state is set.
    const auto chiudiRiga1 = [](scEvaOrdVen &e, bool &, int16_t &) {
        if (e.mgRecs().LeggiCampo(e.msAliasOrd, u"OrdVenTest.NumRif").toLong() == 1)
            ggDbAzienda->Esegui(gsNomeConn, "Update OrdVenDett Set StatoRiga = 'E' Where NumRif = 1");
    };
    servizi.righe = chiudiRiga1;
    // In balance-only mode each order goes through EvadeDettSoloASaldo instead of the header and
    // line conversion, and only order 1 reaches state 'E'.
    eva.obSoloASaldo = true;
    eva.LanciaEvasioneOrdVen(false);
    EXPECT_EQ(stati(), (QStringList{"1|E", "2|P"}));
    EXPECT_EQ(conversioni(), (QStringList{"EvadeDettSoloASaldo 1", "EvadeDettSoloASaldo 2"}));

    ordineSemplice(3, {2});
    servizi.chiamate.clear();
    eva.obSoloASaldo = false;
    // A cash-sale run with no target type: order 1, already 'E', is no longer selected, orders 2
    // and 3 go through EvadeDettCorrisp, and no state changes.
    eva.obEvACorrisp = true;
    eva.osTipoDocEva.clear();
    eva.LanciaEvasioneOrdVen(false);
    EXPECT_EQ(conversioni(), (QStringList{"EvadeDettCorrisp 2", "EvadeDettCorrisp 3"}));
    EXPECT_EQ(stati(), (QStringList{"1|E", "2|P", "3|"}));

    servizi.chiamate.clear();
    // With a line service that writes nothing, orders 2 and 3 still get header and line calls but
    // no expense call, and their states stay as they were.
    servizi.righe = [](scEvaOrdVen &, bool &, int16_t &) {}; // no row written
    eva.obEvACorrisp = false;
    eva.osTipoDocEva = "DDT";
    eva.LanciaEvasioneOrdVen(false);
    EXPECT_EQ(conversioni(), (QStringList{"EvadoOrdTest 2", "EvadoOrdDett 2", "EvadoOrdTest 3", "EvadoOrdDett 3", "ChiudiFatBolle"}));
    EXPECT_EQ(stati(), (QStringList{"1|E", "2|P", "3|"}));
    EXPECT_EQ(lock(), QStringList{});
}

TEST_P(Lancia, NothingSelectedOrAnInterruptedRunStopsBeforeAnyLock)
{
    // With no order in the range the run shows only the empty-range message.
    eva.LanciaEvasioneOrdVen(false);
    EXPECT_EQ(dialoghi->testi, QStringList{"Non ci sono Ordini vendita nell'intervallo"});
    // The saved request is cleared, created and cleared again, with no other service call.
    EXPECT_EQ(servizi.chiamate, (QStringList{"CancellaAppoggioTemp", "CreaAppoggioTemp", "CancellaAppoggioTemp"}));
    EXPECT_EQ(appoggio(), 0); // nothing done: the saved request goes, as at the normal end

    ordineSemplice(1);
    // Adds one DocDaElab row for a user, menu entry and year, always with NumReg 77 and Comando
    // 'C'.
    const auto docDaElab = [&](const QString &utente, const QString &programma, int16_t anno) {
        suite::insertRow(fixture, "DocDaElab",
                         {{"Utente", utente}, {"Programma", programma}, {"Anno", anno}, {"NumReg", 77}, {"Comando", "C"}});
    };
    // another user's documents are that user's
    docDaElab("luigi", "EvaOrdEvOr", 2024);
    dialoghi->testi.clear();
    // luigi's row does not stop the running user's run, which ends normally.
    eva.LanciaEvasioneOrdVen(false);
    EXPECT_EQ(dialoghi->testi, QStringList{"Elaborazione terminata"});

    // the user's own, of any year and menu entry, are an interrupted run's
    struct Caso {
        const char *programma;
        int16_t anno;
        const char *descrizione;
    };
    for (const Caso c : {Caso{"EvaOrdEvOr", 2024, "dell'anno 2024, lanciata dalla voce di menu EvaOrdEvOr"},
                         Caso{"EvaOrdEvOr", 2023, "dell'anno 2023, lanciata dalla voce di menu EvaOrdEvOr"},
                         Caso{"AltroPrg", 2024, "dell'anno 2024, lanciata dalla voce di menu AltroPrg"}}) {
        SCOPED_TRACE(c.descrizione);
        // Removes the running user's row left by the previous case and keeps luigi's, so each case
        // has exactly one row of its own.
        esegui("Delete from DocDaElab Where Utente <> 'luigi'");
        docDaElab(kUtente, QString::fromLatin1(c.programma), c.anno);
        dialoghi->testi.clear();
        servizi.chiamate.clear();
        // Clears every state so the order is selectable again and the refusal can only come from
        // the DocDaElab row.
        esegui("Update OrdVenTest Set Stato = Null");
        eva.LanciaEvasioneOrdVen(false);
        // The refusal names the running user, then the year and the menu entry of the interrupted
        // run.
        EXPECT_EQ(dialoghi->testi,
                  QStringList{QStringLiteral("(DocDaElab) Risultano delle elaborazioni interrotte: l'evasione ordini dell'utente ") +
                              kUtente + QLatin1Char(' ') + QString::fromLatin1(c.descrizione) +
                              QStringLiteral(", non \u00e8 terminata. Lanciare il programma di ripristino.")});
        EXPECT_EQ(conversioni(), QStringList{});
        EXPECT_EQ(lock(), QStringList{});
        // The interrupted run's saved request is what its recovery reads: the refusal keeps it.
        EXPECT_FALSE(servizi.chiamate.join(' ').contains("AppoggioTemp")) << servizi.chiamate.join(' ').toStdString();
    }

    // Refused as well when no order of the request is left.
    esegui("Update OrdVenTest Set Stato = 'E'");
    dialoghi->testi.clear();
    eva.LanciaEvasioneOrdVen(false);
    // With every order 'E' and the user's row still present, the interrupted-run message is shown,
    // not the empty-range message seen at the start.
    EXPECT_EQ(dialoghi->testi.size(), 1);
    EXPECT_TRUE(dialoghi->testi.value(0).startsWith("(DocDaElab) Risultano delle elaborazioni interrotte: "));
}

TEST_P(Lancia, AnOrderHeldByAnotherUserAndEsciReleasesTheLocksTaken)
{
    for (int32_t n = 1; n <= 5; ++n)
        ordineSemplice(n);
    lockDi("luigi", 3); // through the test's own connection: another program
    // Answers 2 (Esci) to the in-use question and 1 to any other message.
    dialoghi->risposta = [](const RichiestaMsgCom &r) { return r.psLabel.contains("in uso") ? 2 : 1; };

    eva.LanciaEvasioneOrdVen(false);

    // Two messages: the in-use question, offering Riprova and Esci, then the normal end message.
    ASSERT_EQ(dialoghi->testi.size(), 2);
    EXPECT_EQ(dialoghi->testi[0], "Ordini vendita n.rif 3 anno 2024 in uso da luigi");
    EXPECT_EQ(dialoghi->richieste[0].psCom1, "Riprova");
    EXPECT_EQ(dialoghi->richieste[0].pvCom2.text(), "Esci");
    EXPECT_EQ(dialoghi->testi[1], "Elaborazione terminata");
    // Only luigi's lock on order 3 remains, and no order is converted or has its state written.
    EXPECT_EQ(lock(), QStringList{"3|luigi"});
    EXPECT_EQ(conversioni(), QStringList{});
    EXPECT_EQ(conta("Select * from DocDaElab"), 0);
    EXPECT_EQ(appoggio(), 0); // nothing is left for a recovery: the saved request goes too
    for (const QString &s : stati())
        EXPECT_TRUE(s.endsWith("|")) << s.toStdString();
}

TEST_P(Lancia, AnOrderFulfilledSinceTheSelectionIsFoundAfterItsLock)
{
    for (int32_t n = 1; n <= 5; ++n)
        ordineSemplice(n);
    lockDi("luigi", 2);
    // While the question is on the screen the other user fulfils order 3 and lets order 2 go.
    dialoghi->risposta = [&](const RichiestaMsgCom &r) {
        if (r.psLabel.contains("in uso")) {
            // This runs while the in-use question is pending, so the retry that follows finds
            // order 2 free and order 3 already fulfilled.
            esegui("Update OrdVenTest Set Stato = 'E' Where NumRif = 3");
            esegui("Delete from LockGest");
        }
        // Answering 1 picks the first button, Riprova, so the lock on order 2 is tried again.
        return 1;
    };

    eva.LanciaEvasioneOrdVen(false);

    // After the retry the run locks order 3, finds it already 'E', reports it and converts
    // nothing.
    EXPECT_EQ(dialoghi->testi, (QStringList{"Ordini vendita n.rif 2 anno 2024 in uso da luigi",
                                            "Ord n.rif 3 anno 2024 Gi\u00e0 evaso. ", "Elaborazione terminata"}));
    EXPECT_EQ(lock(), QStringList{}); // orders 1, 2 and 3 released
    EXPECT_EQ(conversioni(), QStringList{});
}

TEST_P(Lancia, ManualModeTakesNoLockButReleasesThePickedOrdersAfterAStop)
{
    for (int32_t n = 1; n <= 3; ++n) {
        ordineSemplice(n);
        // Each order is picked for the running user and locked through the selection, as manual
        // mode expects.
        suite::insertRow(fixture, "OrdVenEvaTest", {{"Utente", kUtente}, {"Anno", int16_t(2024)}, {"NumRif", n}, {"Selez", "S"}});
        lockDellaSelezione(n);
    }
    // Order 2 is fulfilled after being picked, which stops the run when it is reached.
    esegui("Update OrdVenTest Set Stato = 'E' Where NumRif = 2");
    eva.obEvasManule = true;

    eva.LanciaEvasioneOrdVen(false);

    EXPECT_EQ(dialoghi->testi, (QStringList{"Ord n.rif 2 anno 2024 Gi\u00e0 evaso. ", "Elaborazione terminata"}));
    // After the stop, order 1's lock is gone while orders 2 and 3 keep their selection locks, and
    // nothing is converted.
    EXPECT_EQ(lock(), (QStringList{"2|mario", "3|mario"}));
    EXPECT_EQ(conversioni(), QStringList{});
}

TEST_P(Lancia, APickedOrderWithNothingToDeliverIsOnlyClosed)
{
    for (int32_t n = 1; n <= 2; ++n) {
        ordineSemplice(n, {2, 3});
        suite::insertRow(fixture, "OrdVenEvaTest", {{"Utente", kUtente}, {"Anno", int16_t(2024)}, {"NumRif", n}, {"Selez", "S"}});
        for (int32_t riga = 1; riga <= 2; ++riga)
            suite::insertRow(fixture, "OrdVenEvaDett",
                             {{"Utente", kUtente}, {"Anno", int16_t(2024)}, {"NumRif", n}, {"RigLiv", riga}, {"Livello1", ""},
                              {"Livello2", ""}, {"ASaldo", "S"}, {"QtaDaEva", n == 1 ? 1.0 : 0.0}});
        lockDellaSelezione(n);
    }
    // Only order 2 is treated as balance-only.
    servizi.soloASaldo = [](scEvaOrdVen &e) { return e.mgRecs().LeggiCampo(e.msAliasOrd, u"OrdVenTest.NumRif").toLong() == 2; };
    // For order 2 the service closes its lines and sets mbRigheChiuse; order 1 is converted in
    // full.
    servizi.righe = [](scEvaOrdVen &e, bool &esci, int16_t &righe) {
        if (e.mgRecs().LeggiCampo(e.msAliasOrd, u"OrdVenTest.NumRif").toLong() == 2) {
            ggDbAzienda->Esegui(gsNomeConn, "Update OrdVenDett Set StatoRiga = 'E' Where NumRif = 2");
            e.mbRigheChiuse = true;
        } else
            ServiziDiProva::evadiTutto(e, esci, righe);
    };
    eva.obEvasManule = true;

    eva.LanciaEvasioneOrdVen(false);

    // Order 2 gets only the balance-only call, yet both orders end 'E' and every lock is released.
    EXPECT_EQ(conversioni(), (QStringList{"EvadoOrdTest 1", "EvadoOrdDett 1", "EvadoOrdSpese 1", "EvadeDettSoloASaldo 2",
                                          "ChiudiFatBolle"}));
    EXPECT_EQ(stati(), (QStringList{"1|E", "2|E"}));
    EXPECT_EQ(lock(), QStringList{});
}

TEST_P(Lancia, SettingsThatRefuseTheRun)
{
    ordineSemplice(1);
    // Two values separated by ';' are too few for RigDescrEva, and the run is refused before any
    // service call.
    contesto->personale("Ordini", "RigDescrEva", "a;b");
    eva.LanciaEvasioneOrdVen(false);
    EXPECT_EQ(dialoghi->testi, QStringList{"Errore nei parametri di personalizzazione Ordini,RigDescrEva: pochi parametri"});
    EXPECT_EQ(servizi.chiamate, QStringList{});

    contesto->personale("Ordini", "RigDescrEva", "a;b;c;d");
    // An empty sales VAT prefix refuses a FAT run, after the four RigDescrEva values have been
    // read.
    contesto->parametro("Ditta.RegIvaVen", "");
    eva.osTipoDocEva = "FAT";
    dialoghi->testi.clear();
    eva.LanciaEvasioneOrdVen(false);
    EXPECT_EQ(dialoghi->testi, QStringList{"Manca nella tabella ditta il prefisso iva vendite"});
    EXPECT_TRUE(eva.mbRigDescrEva);
    // Elements 1 to 3 of msRigDescrEva hold the first three values: "a", "b", "c".
    EXPECT_EQ(eva.msRigDescrEva[1] + eva.msRigDescrEva[2] + eva.msRigDescrEva[3], "abc");
    EXPECT_EQ(conversioni(), QStringList{});
    EXPECT_EQ(lock(), QStringList{});
}

TEST_P(Lancia, AFailedOrderStopsTheRunAndKeepsWhatARecoveryNeeds)
{
    for (int32_t n = 1; n <= 3; ++n)
        ordineSemplice(n);
    // On order 2 the service marks its lines taken (FlagStato '4'), queues error 3022 and asks the
    // run to stop.
    servizi.righe = [](scEvaOrdVen &e, bool &esci, int16_t &righe) {
        if (e.mgRecs().LeggiCampo(e.msAliasOrd, u"OrdVenTest.NumRif").toLong() == 2) {
            // its lines taken for the run, as the header's storing takes them
            ggDbAzienda->Esegui(gsNomeConn, "Update OrdVenDett Set FlagStato = '4' Where NumRif = 2");
            e.AccodaErroreEva(3022, "chiave duplicata");
            esci = true;
            return;
        }
        ServiziDiProva::evadiTutto(e, esci, righe);
    };

    eva.LanciaEvasioneOrdVen(false);

    ASSERT_EQ(dialoghi->testi.size(), 2);
    EXPECT_TRUE(dialoghi->testi[0].startsWith("Errore n\u00b03022 : chiave duplicata in ")) << dialoghi->testi[0].toStdString();
    EXPECT_EQ(dialoghi->testi[1], "Elaborazione terminata");
    // Order 1 is done, order 2 stopped half-written, order 3 never reached; neither of the last
    // two gets a state.
    EXPECT_EQ(stati(), (QStringList{"1|E", "2|", "3|"}));
    // the order stopped half-written stays for the recovery; the one not reached is released
    EXPECT_EQ(lock(), (QStringList{"2|mario"}));
    // Order 2 got its header and lines but no expense call.
    EXPECT_EQ(conversioni(), (QStringList{"EvadoOrdTest 1", "EvadoOrdDett 1", "EvadoOrdSpese 1", "EvadoOrdTest 2",
                                          "EvadoOrdDett 2"}));
    EXPECT_EQ(conta("Select * from DocDaElab"), 2); // left for the recovery
    EXPECT_EQ(appoggio(), 26 + 3); // the criteria and the run itself
}

TEST_P(Lancia, AnErrorWhileClosingShowsTheListWithoutTheEndMessage)
{
    ordineSemplice(1);
    // The closing service sets the phase that the error text reports, then throws AppError.
    servizi.chiusura = [](scEvaOrdVen &e, bool &) {
        e.msFase = "Chiusura delle fatture/bolle";
        throw AppError(3197, "Dati modificati da un altro utente");
    };

    eva.LanciaEvasioneOrdVen(false);

    // the note left registered is the recovery's: the list says so
    EXPECT_EQ(dialoghi->testi,
              QStringList{"Errore n\u00b03197 : Dati modificati da un altro utente in Chiusura delle fatture/bolle di Evasione Ordini\r\n"
                          "Elaborazione interrotta: lanciare il programma di ripristino per completare i documenti e gli "
                          "ordini rimasti in sospeso.\r\n"});
    // One DocDaElab row and the saved request stay for the recovery.
    EXPECT_EQ(conta("Select * from DocDaElab"), 1);
    EXPECT_EQ(appoggio(), 26 + 3); // the criteria and the run itself
    EXPECT_FALSE(vista.visibile);
    EXPECT_FALSE(ElaborazioneAttiva());
}

TEST_P(Lancia, NoSecondRunStartsInsideARun)
{
    ordineSemplice(1);
    ordineSemplice(2);
    int annidate = 0;
    // Each order's line service tries to start a nested run before converting that order.
    servizi.righe = [&](scEvaOrdVen &e, bool &esci, int16_t &righe) {
        ++annidate;
        e.LanciaEvasioneOrdVen(false); // as a second OK would, while a message runs the event loop
        ServiziDiProva::evadiTutto(e, esci, righe);
    };
    eva.LanciaEvasioneOrdVen(false);
    // The nested call ran once per order but started no second run: one end message, and both
    // orders fulfilled.
    EXPECT_EQ(annidate, 2);
    EXPECT_EQ(dialoghi->testi, QStringList{"Elaborazione terminata"});
    EXPECT_EQ(stati(), (QStringList{"1|E", "2|E"}));
}

// Runs every test on both engines, naming each instance with engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, Lancia, kBothEngines, engineParamName);

} // namespace
