// "&Prosegui >>>": the checks on the staged lines, the rate, the balance-only run, the run and
// the next group, a run that does not go through.
#include "evamanuprova.h"

#include "rowwriter.h"

// Each test stages two groups, picks order 1 and writes its detail rows by hand. It then clicks
// the continue button and counts runs through the recorded service calls.
class Prosegui : public EvaManuProva {
protected:
    // Order 1 of customer 1 (the group on display) and order 2 of customer 2 (the next group).
    ControlloEvaManu &dueGruppi(const QString &moneta = {}, const QString &livelli = QStringLiteral("N"))
    {
        // Mag.GesTaglie sets whether level rows apply; the summary-row tests pass "S".
        contesto->parametro(QStringLiteral("Mag.GesTaglie"), Variant(livelli));
        // Different customers make two groups: order 1 is on screen and order 2 is next.
        for (int i = 1; i <= 2; ++i) {
            suite::OrderInput o;
            o.numRif = i;
            o.cliente = i;
            o.moneta = moneta;
            o.righe.push_back({.articolo = suite::articleCode(1), .qta = 5, .prezzo = 2});
            ordine(o);
        }
        ControlloEvaManu &c = nuovoControllo();
        c.EvasioneManuale();
        // Picks order 1 through its staging row, as ticking it on the form would.
        esegui(QStringLiteral("Update OrdVenEvaTest Set Selez = 'S' Where NumRif = 1"));
        return c;
    }
    // Inserts a detail row of order 1 for this user. RigDet copies RigLiv, so several rows with
    // one RigLiv model the level rows under one line, told apart by Livello1 and Livello2.
    void staged(int32_t rigLiv, double daEva, double qta, double evasa = 0, const QString &aSaldo = QStringLiteral("N"),
                const Variant &articolo = Variant(suite::articleCode(1)), const QString &liv1 = QStringLiteral(" "),
                const QString &liv2 = QStringLiteral(" "))
    {
        suite::insertRow(fixture, QStringLiteral("OrdVenEvaDett"),
                         {{"Utente", kUtente}, {"Anno", static_cast<int16_t>(2024)}, {"NumRif", 1}, {"RigLiv", rigLiv},
                          {"RigDet", static_cast<int16_t>(rigLiv)}, {"Livello1", liv1}, {"Livello2", liv2},
                          {"Articolo", articolo}, {"Qta", qta}, {"QtaEvasa", evasa}, {"QtaDaEva", daEva},
                          {"ASaldo", aSaldo}});
    }
    // A run is counted through either service entry point, the full one or the balance-only one.
    int esecuzioni() const { return static_cast<int>(servizi.chiamate.filter(QStringLiteral("EvadoOrdDett")).size()) +
                                    static_cast<int>(servizi.chiamate.filter(QStringLiteral("EvadeDettSoloASaldo")).size()); }
    // The NumRif values left in staging show which group is on screen afterwards.
    QStringList staging() { return righe(QStringLiteral("Select NumRif from OrdVenEvaTest Order by NumRif")); }
};

TEST_P(Prosegui, RegoleDelleRigheDaEvadere)
{
    // A row holds quantity to fulfil, ordered, already fulfilled, balance flag, and whether it
    // carries an article.
    struct Riga {
        double daEva, qta, evasa;
        const char *aSaldo;
        bool articolo;
    };
    struct Caso {
        const char *nome;
        std::vector<Riga> righe;
        const char *messaggio; // refusal, or nullptr
        int esecuzioni;        // 0: the next group without a run
        bool soloASaldo;
    } casi[] = {
        {"negativa su riga positiva", {{-3, 5, 0, "N", true}},
         "Non è possibile evadere Quantità negative\r\nOrdine n.rif 1 anno 2024, riga 1", 0, false},
        {"negativa parziale", {{-3, -5, 0, "N", true}},
         "Non è possibile evadere parzialmente Quantità negative\r\nOrdine n.rif 1 anno 2024, riga 1", 0, false},
        {"negativa intera", {{-5, -5, 0, "N", true}}, nullptr, 1, false},
        {"negativa: il residuo", {{-3, -5, -2, "N", true}}, nullptr, 1, false},
        {"negativa: l'ordinato con un evaso", {{-5, -5, -2, "N", true}},
         "Non è possibile evadere parzialmente Quantità negative\r\nOrdine n.rif 1 anno 2024, riga 1", 0, false},
        {"negativa sulla seconda riga", {{2, 5, 0, "N", true}, {-1, 3, 0, "N", true}},
         "Non è possibile evadere Quantità negative\r\nOrdine n.rif 1 anno 2024, riga 2", 0, false},
        {"positiva", {{2, 5, 0, "N", true}, {0, 5, 0, "N", true}}, nullptr, 1, false},
        {"solo a saldo", {{0, 5, 0, "S", true}, {0, 3, 0, "N", true}}, nullptr, 1, true},
        {"a saldo su articolo con Qta 0", {{0, 0, 0, "s", true}}, nullptr, 1, true},
        {"a saldo su descrizione", {{0, 0, 0, "S", false}}, nullptr, 0, false},
        {"tutto a zero", {{0, 5, 0, "N", true}}, nullptr, 0, false},
    };
    // Negative to-fulfil is refused on a positive line. On a negative line it must equal the
    // residue Qta − QtaEvasa: −5 of −5 passes, and −3 of −5 with −2 done passes because −5 − (−2)
    // = −3. A balance flag, in either case, starts a balance-only run only on an article row.
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        ControlloEvaManu &c = dueGruppi();
        dialoghi->testi.clear();
        servizi.chiamate.clear();
        finestra.chiamate.clear();
        int32_t rig = 0;
        for (const Riga &r : caso.righe)
            staged(++rig, r.daEva, r.qta, r.evasa, QString::fromLatin1(r.aSaldo),
                   r.articolo ? Variant(suite::articleCode(1)) : Variant::null());
        c.ComProsegui_Click();
        EXPECT_EQ(esecuzioni(), caso.esecuzioni);
        if (caso.messaggio) {
            EXPECT_EQ(dialoghi->testi, QStringList{QString::fromUtf8(caso.messaggio)});
            // A refusal keeps group 1 on screen instead of staging order 2.
            EXPECT_EQ(staging(), QStringList{"1"}) << "the group stays";
            // the keys on the line refused
            EXPECT_EQ(finestra.chiamate.filter(QStringLiteral("VaiAllaRiga")).size(), 1);
            EXPECT_EQ(finestra.rigaConIlFuoco.numRif, 1);
            // Focus goes to the last row of the case, which in every refusing case here is the
            // refused one.
            EXPECT_EQ(finestra.rigaConIlFuoco.riga, static_cast<int32_t>(caso.righe.size()));
        } else {
            EXPECT_EQ(staging(), QStringList{"2"}) << "the next group";
            if (caso.esecuzioni) {
                // Any run records whether it was balance-only in the shared selection object.
                EXPECT_EQ(eva.obSoloASaldo, caso.soloASaldo);
            }
        }
        // Whatever the outcome, the in-progress flag is cleared and the buttons are enabled again.
        EXPECT_FALSE(c.mbProseguiInCorso);
        EXPECT_TRUE(finestra.pulsantiAbilitati);
        // Closes the form, then removes the orders and resets ArticoliProg.QtaImpCli so the next
        // case builds its two groups afresh.
        controllo->Form_Unload();
        esegui(QStringLiteral("Delete from OrdVenDett"));
        esegui(QStringLiteral("Delete from OrdVenTest"));
        esegui(QStringLiteral("Update ArticoliProg Set QtaImpCli = 0"));
    }
}

TEST_P(Prosegui, IlCambioVaDatoMaggioreDiZero)
{
    ControlloEvaManu &c = dueGruppi(QStringLiteral("USD"));
    staged(1, 2, 5);
    ASSERT_TRUE(c.mbCambioRichiesto);
    const QString obbligatorio = QStringLiteral("E' obbligatorio inserire il cambio");
    // read as the window "Cambi" reads a rate: the Italian way, a text that reads two ways refused
    const std::pair<QString, QString> casi[] = {
        {QStringLiteral("0"), obbligatorio},
        {QStringLiteral("-1,5"), obbligatorio},
        {QString(), obbligatorio},
        {QStringLiteral("1.450"), QString::fromUtf8("Il cambio della moneta USD \"1.450\" si può leggere in due modi: 1450 "
                                                    "oppure 1,45.\r\nScriverlo senza il punto (1450) oppure con la "
                                                    "virgola per i decimali (1,45)")},
        {QStringLiteral("1o"), QString::fromUtf8("Il cambio della moneta USD non è un numero: \"1o\"\r\nUsare la virgola "
                                                 "per i decimali (1,5) e il punto solo per le migliaia (1.000)")},
    };
    for (const auto &[cambio, messaggio] : casi) {
        SCOPED_TRACE(cambio.toStdString());
        dialoghi->testi.clear();
        finestra.chiamate.clear();
        // The rate is typed into the form's field before each click.
        finestra.cambio = cambio;
        c.ComProsegui_Click();
        EXPECT_EQ(dialoghi->testi, QStringList{messaggio});
        // On each refusal the rate field is prepared again for input.
        EXPECT_TRUE(finestra.chiamate.contains(QStringLiteral("PreparaCampoCambio")));
        EXPECT_EQ(esecuzioni(), 0);
        // No rate for USD is stored while every attempt is refused.
        EXPECT_FALSE(eva.ogCambi().Esiste(QStringLiteral("USD")));
    }
    // An accepted rate is stored, the group runs, and order 2 becomes the next group.
    finestra.cambio = QStringLiteral("1,0875");
    c.ComProsegui_Click();
    EXPECT_EQ(esecuzioni(), 1);
    EXPECT_DOUBLE_EQ(eva.ogCambi().Valore(QStringLiteral("USD")), 1.0875);
    EXPECT_EQ(staging(), QStringList{"2"});
}

TEST_P(Prosegui, RigheDiRiepilogoTolteSoloQuandoParteLEvasione)
{
    // Levels on, so the "*liv" summary row and its level rows are both staged.
    ControlloEvaManu &c = dueGruppi({}, QStringLiteral("S"));
    const QString riepiloghi = QStringLiteral("Select * from OrdVenEvaDett Where Livello1 = '*liv'");
    // A summary row of 5 over two level rows with nothing to fulfil: the level rows decide.
    staged(1, 5, 5, 0, QStringLiteral("N"), Variant(suite::articleCode(5)), QStringLiteral("*liv"));
    staged(1, 0, 2, 0, QStringLiteral("N"), Variant(suite::articleCode(5)), QStringLiteral("S"), QStringLiteral("ROSSO"));
    staged(1, 0, 3, 0, QStringLiteral("N"), Variant(suite::articleCode(5)), QStringLiteral("M"), QStringLiteral("BLU"));
    staged(2, -1, 4);
    c.ComProsegui_Click();
    EXPECT_EQ(dialoghi->testi, QStringList{"Non è possibile evadere Quantità negative\r\nOrdine n.rif 1 anno 2024, riga 2"});
    EXPECT_EQ(conta(riepiloghi), 1) << "a refused hand-over keeps the summary rows";

    esegui(QStringLiteral("Update OrdVenEvaDett Set QtaDaEva = 2 Where Livello1 = 'S' Or RigLiv = 2"));
    int riepiloghiAlLancio = -1;
    // The callback counts summary rows as the run starts. None remain, so only at that point are
    // they removed.
    servizi.righe = [&](scEvaOrdVen &, bool &, int16_t &) { riepiloghiAlLancio = conta(riepiloghi); };
    c.ComProsegui_Click();
    EXPECT_EQ(esecuzioni(), 1);
    EXPECT_EQ(riepiloghiAlLancio, 0);
}

TEST_P(Prosegui, UnDoppioClicEsegueUnaVolta)
{
    ControlloEvaManu &c = dueGruppi();
    staged(1, 2, 5);
    int clicInterni = 0;
    // Each event pump during the run clicks again, re-entering ComProsegui_Click while the first
    // click is still running.
    finestra.agliEventi = [&] {
        ++clicInterni;
        c.ComProsegui_Click();
    };
    c.ComProsegui_Click();
    // At least one nested click happened, yet only one run took place and the group advanced once.
    EXPECT_GE(clicInterni, 1);
    EXPECT_EQ(esecuzioni(), 1);
    EXPECT_EQ(staging(), QStringList{"2"});
}

TEST_P(Prosegui, UnEvasioneNonCompletataChiudeLaSelezione)
{
    ControlloEvaManu &c = dueGruppi();
    staged(1, 2, 5);
    // The run sets esci, reporting that it did not complete.
    servizi.righe = [](scEvaOrdVen &, bool &esci, int16_t &) { esci = true; };
    c.ComProsegui_Click();
    EXPECT_EQ(esecuzioni(), 1);
    EXPECT_TRUE(finestra.chiusa);
    ASSERT_FALSE(dialoghi->testi.isEmpty());
    EXPECT_TRUE(dialoghi->testi.last().startsWith(QStringLiteral("L'evasione del gruppo di ordini non è stata completata")));
    // The run left its document registered: what was picked stays for the recovery, and order 2
    // is not staged over it.
    EXPECT_EQ(conta(QStringLiteral("Select * from DocDaElab")), 1);
    EXPECT_EQ(staging(), QStringList{"1"}) << "order 2 is not staged over what the run left";
    EXPECT_EQ(conta(QStringLiteral("Select * from OrdVenEvaDett")), 1);
    // Every lock row is gone, although the staging and detail rows remain.
    EXPECT_EQ(conta(QStringLiteral("Select * from LockGest")), 0);
}

TEST_P(Prosegui, DopoLEvasioneDellUltimoGruppoSiChiudeSenzaBlocchi)
{
    ControlloEvaManu &c = dueGruppi();
    staged(1, 2, 5);
    // Order 1's lock under the session key; after the run, no order lock remains.
    bloccoDellaSessione(1);
    c.ComProsegui_Click();
    EXPECT_EQ(esecuzioni(), 1);
    EXPECT_EQ(conta(QStringLiteral("Select * from LockGest Where Tipo = 'O'")), 0);
    EXPECT_EQ(staging(), QStringList{"2"});

    // The last group: picked and run, then the form closes without a message of its own.
    esegui(QStringLiteral("Update OrdVenEvaTest Set Selez = 'S'"));
    // Written directly because staged() only writes rows for order 1.
    suite::insertRow(fixture, QStringLiteral("OrdVenEvaDett"),
                     {{"Utente", kUtente}, {"Anno", static_cast<int16_t>(2024)}, {"NumRif", 2}, {"RigLiv", 1},
                      {"RigDet", static_cast<int16_t>(1)}, {"Livello1", " "}, {"Livello2", " "},
                      {"Articolo", suite::articleCode(1)}, {"Qta", 5.0}, {"QtaEvasa", 0.0}, {"QtaDaEva", 5.0},
                      {"ASaldo", "N"}});
    dialoghi->testi.clear();
    c.ComProsegui_Click();
    // The count is cumulative: one run per group.
    EXPECT_EQ(esecuzioni(), 2);
    EXPECT_TRUE(finestra.chiusa);
    EXPECT_FALSE(dialoghi->testi.join(QLatin1Char('\n')).contains(QStringLiteral("non è stata completata")));
    EXPECT_EQ(conta(QStringLiteral("Select * from LockGest")), 0);
    EXPECT_TRUE(staging().isEmpty());
}

// A run of the user that died while the group was being picked (an order it holds, a document it
// registered, the expenses it staged for its order): the hand-over is refused before anything is
// written, the group stays on screen as it was picked; closing the form then takes away the
// form's own picks and staging, and leaves the dead run's to the recovery.
TEST_P(Prosegui, UnaConsegnaRifiutataLasciaTuttoComEra)
{
    ControlloEvaManu &c = dueGruppi({}, QStringLiteral("S"));
    staged(1, 2, 5);
    staged(2, 3, 3, 0, QStringLiteral("N"), Variant(suite::articleCode(5)), QStringLiteral("*liv"));
    bloccoDellaSessione(1);
    // An order lock of this user with no parent session, as a dead run would leave it.
    esegui(QStringLiteral("Insert Into LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) Values ('O', 2024, 3, 'mario', '0', '3')"));
    esegui(QStringLiteral("Insert Into DocDaElab (Utente, Programma, Anno, NumReg, Comando) Values ('mario', 'EVAORD', 2024, 7, 'C')"));
    esegui(QStringLiteral("Insert Into OrdVenEvaSpese (Utente, Anno, NumRif, Riga, Selez) Values ('mario', 2024, 3, 1, 'S')"));
    const QString tutto = QStringLiteral(
        "Select 'L', Tipo, Anno, NumReg, Stato, PadreTipo from LockGest Union All Select 'E', Programma, Anno, NumReg, '', ''"
        " from DocDaElab Union All Select 'T', Selez, Anno, NumRif, EvadeTutto, '' from OrdVenEvaTest"
        " Union All Select 'D', Livello1, Anno, NumRif, QtaDaEva, '' from OrdVenEvaDett"
        " Union All Select 'S', Selez, Anno, NumRif, Riga, '' from OrdVenEvaSpese");
    // Snapshot of every table the hand-over could touch, to be compared after the refusal.
    const QStringList prima = righe(tutto);

    c.ComProsegui_Click();
    ASSERT_EQ(dialoghi->testi.size(), 1);
    EXPECT_TRUE(dialoghi->testi[0].startsWith(QStringLiteral("(DocDaElab) Risultano delle elaborazioni interrotte: ")))
        << dialoghi->testi[0].toStdString();
    EXPECT_EQ(esecuzioni(), 0);
    EXPECT_FALSE(finestra.chiusa);
    EXPECT_TRUE(finestra.pulsantiAbilitati);
    // Nothing changed: not the locks, the registration, the staging, the detail rows, nor the
    // expenses.
    EXPECT_EQ(righe(tutto), prima);

    finestra.Chiudi();
    // Only the dead run's order-3 lock, its document and its expenses are left. The form's session
    // and order-1 locks and its staging and detail rows are gone.
    EXPECT_EQ(righe(tutto), (QStringList{"L|O|2024|3|0|", "E|EVAORD|2024|7||", "S|S|2024|3|1|"}));
}

// Every test runs once per engine in kBothEngines.
INSTANTIATE_TEST_SUITE_P(Engines, Prosegui, kBothEngines, engineParamName);
