// The user's picking window opened between a run's death and its recovery: refused, it writes
// and deletes nothing, so what the dead run left (its staging of the orders' expenses, its saved
// request, its locks and registrations) is there for the recovery, which completes the run as
// an undisturbed run ends it. A picking window open while a run of the same user dies leaves the
// dead run's staging alone when it closes.
#include "invarianti.h"
#include "provacrash.h"
#include "richiestadialogo.h"

namespace {

const QString kRifiuto = QStringLiteral("Risultano delle elaborazioni interrotte: l'evasione ordini dell'utente mario ");

class PrelievoRifiutato : public ProvaCrashDitta {
protected:
    // The documents of every order into `tipo` with their totals, and their expense rows.
    static QStringList risultato(const QSqlDatabase &q, const QString &tipo)
    {
        const QString spese = tipo == QLatin1String("FAT") ? QStringLiteral("FatSpese") : QStringLiteral("DdtSpese");
        return documentiConTotali(q, tipo) +
               testi(q, QStringLiteral("SELECT Anno, NumRif, Riga, Spesa, Importo FROM %1 ORDER BY Anno, NumRif, Riga")
                            .arg(spese));
    }

    QStringList indisturbata(const QString &tipo, const QStringList &altri = {})
    {
        return ProvaCrash::indisturbata(tipo, altri, [&](const QSqlDatabase &q) { return risultato(q, tipo); });
    }
};

// The `n`-th open order with a transport expense (of a customer from `cliente` on): the run is
// killed after the order's document was made and registered for it and its expenses staged,
// before its first line.
QString ordineConSpesa(const QSqlDatabase &q, size_t n, const QString &cliente = QString())
{
    const auto ordini = righeQuery(q, QStringLiteral("SELECT t.NumRif FROM OrdVenTest t WHERE t.FattDocumento = 'OC'"
                                                     " AND (t.Stato IS NULL OR t.Stato <> 'E') AND EXISTS (SELECT s.NumRif"
                                                     " FROM OrdVenSpese s WHERE s.Anno = t.Anno AND s.NumRif = t.NumRif"
                                                     " AND s.Spesa = 'TRA') AND t.GruppoCli || t.MastroCli || t.ContoCli >= '%1'"
                                                     " ORDER BY t.NumRif")
                                          .arg(cliente));
    return ordini.size() > n ? ordini[n].front().toString() : QString();
}

// A run killed after an order's document was made and registered and its expenses staged; the
// user then asks the program's dialog for the picking ("Manuale"), an automatic run and a cash
// sale: each refused, naming the dead run, with nothing written or deleted. The recovery bills
// the order's expenses, and the documents are an undisturbed run's, totals included.
TEST_P(PrelievoRifiutato, AKilledRunsExpensesOutliveTheDialogsRefusedRequests)
{
    const struct Richieste {
        const char *nome;
        Richiesta richiesta;
    } richieste[] = {{"Manuale", Richiesta{}.manuale({}, 0)},
                     {"Automatica", Richiesta{}.dopoOk({}, 0)},
                     {"corrispettivo", Richiesta{}.corrispettivo().dopoOk({}, 0)}};
    for (const QString tipo : {QStringLiteral("DDT"), QStringLiteral("FAT")}) {
        SCOPED_TRACE(tipo.toStdString());
        const QStringList attesi = indisturbata(tipo);
        if (!ditta())
            return;
        const QString ordine = ordineConSpesa(m_q, 1);
        ASSERT_FALSE(ordine.isEmpty());
        const QString dett = tipo == QLatin1String("FAT") ? QStringLiteral("FatDett") : QStringLiteral("DdtDett");
        stallo(m_q, dett, QStringLiteral("NEW.NumRifProv = ") + ordine);
        const auto run = avvia(argomenti(*m_db, tipo));
        ASSERT_TRUE(stalloUcciso(*m_db, m_q, *run, dett)) << fine(*run).giornale.toStdString();
        // the order's expense staged for the run, which the recovery bills
        ASSERT_EQ(righe(m_q, QStringLiteral("SELECT Riga FROM OrdVenEvaSpese WHERE Utente = 'mario' AND NumRif = ") + ordine),
                  1);
        const QStringList lasciato = lasciatoAlRipristino(m_q);

        for (const Richieste &r : richieste) {
            SCOPED_TRACE(r.nome);
            const QStringList testi = richiestaRifiutata(*m_db, r.richiesta.tasti(), kRifiuto);
            EXPECT_EQ(testi.filter(kRifiuto).size(), 1) << testi.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(lasciatoAlRipristino(m_q), lasciato);
        }

        const Esito recupero = esegui(argomenti(*m_db, tipo, {QStringLiteral("--recupera")}));
        EXPECT_EQ(recupero.codice, 0) << recupero.giornale.toStdString();
        const Esito resto = esegui(argomenti(*m_db, tipo));
        EXPECT_TRUE(resto.codice == 0 || resto.codice == 4) << resto.giornale.toStdString();
        EXPECT_EQ(risultato(m_q, tipo), attesi);
        EXPECT_EQ(m_prima->violazioni(m_q) + violazioniRiferimenti(m_q), QStringList{});
        EXPECT_EQ(ordiniAperti(m_q), 0);
        integrita(m_q, GetParam());
    }
}

// The picking window is open, its first order picked, when a run of the same user on other
// customers' orders is killed after staging an order's expenses. The picking is closed: its own
// picks and staging go, the dead run's stay, and the recovery completes the run as an undisturbed
// run of those customers ends it.
TEST_P(PrelievoRifiutato, APickingOpenWhenARunDiesLeavesTheRunsStagingWhenItCloses)
{
    if (!ditta())
        return;
    // the picking's first group: the first customer of the orders up to the dialog's date
    const auto clienti = righeQuery(m_q, QStringLiteral("SELECT DISTINCT GruppoCli || MastroCli || ContoCli FROM OrdVenTest"
                                                        " WHERE FattDocumento = 'OC' AND DataRif <= '2024-06-30' ORDER BY 1"));
    ASSERT_GE(clienti.size(), 2u);
    const QString altri = clienti[1].front().toString();
    const QStringList soloAltri{QStringLiteral("--cliente-da"), altri};
    const QStringList attesi = indisturbata(QStringLiteral("DDT"), soloAltri);
    const QString ordine = ordineConSpesa(m_q, 0, altri);
    ASSERT_FALSE(ordine.isEmpty());

    const std::unique_ptr<ProgrammaDiProva> prelievo =
        programma(*m_db, Richiesta{}.manuale({QStringLiteral("S"), QStringLiteral("Return"), QStringLiteral("F10")}, 0).tasti());
    ASSERT_TRUE(prelievo);
    ASSERT_TRUE(MenuServerControl::waitFor(
        [&] { return righe(m_q, QStringLiteral("SELECT Anno FROM LockGest WHERE Tipo = 'O' AND PadreTipo = 'V'")) == 1; }))
        << prelievo->testiDialoghi().join(QStringLiteral(" | ")).toStdString();

    stallo(m_q, QStringLiteral("DdtDett"), QStringLiteral("NEW.NumRifProv = ") + ordine);
    const auto run = avvia(argomenti(*m_db, QStringLiteral("DDT"), soloAltri));
    ASSERT_TRUE(stalloUcciso(*m_db, m_q, *run, QStringLiteral("DdtDett"))) << fine(*run).giornale.toStdString();
    ASSERT_GT(righe(m_q, QStringLiteral("SELECT Riga FROM OrdVenEvaSpese WHERE Utente = 'mario' AND NumRif = ") + ordine), 0);
    // what the dead run left: its locks, registrations, saved request and expenses
    const QString dellaRun =
        QStringLiteral("SELECT Tipo, Anno, NumReg FROM LockGest WHERE Tipo IN ('O', 'D') AND (PadreTipo IS NULL OR PadreTipo <> 'V')"
                       " UNION ALL SELECT Programma, Anno, NumReg FROM DocDaElab"
                       " UNION ALL SELECT IdCampo, 0, 0 FROM AppoggioTemp"
                       " UNION ALL SELECT 'S', NumRif, Riga FROM OrdVenEvaSpese WHERE EXISTS (SELECT l.NumReg FROM LockGest l"
                       " WHERE l.Tipo = 'O' AND l.Anno = OrdVenEvaSpese.Anno AND l.NumReg = OrdVenEvaSpese.NumRif"
                       " AND (l.PadreTipo IS NULL OR l.PadreTipo <> 'V')) ORDER BY 1, 2, 3");
    const QStringList lasciato = testi(m_q, dellaRun);

    chiuso(*prelievo);
    EXPECT_EQ(testi(m_q, dellaRun), lasciato);
    // the picking's own session, lock and staging are gone
    EXPECT_EQ(righe(m_q, QStringLiteral("SELECT Anno FROM LockGest WHERE Tipo = 'V' OR PadreTipo = 'V'")), 0);
    EXPECT_EQ(righe(m_q, QStringLiteral("SELECT Anno FROM OrdVenEvaTest")) + righe(m_q, QStringLiteral("SELECT Anno FROM OrdVenEvaDett")),
              0);

    const Esito recupero = esegui(argomenti(*m_db, QStringLiteral("DDT"), {QStringLiteral("--recupera")}));
    EXPECT_EQ(recupero.codice, 0) << recupero.giornale.toStdString();
    const Esito resto = esegui(argomenti(*m_db, QStringLiteral("DDT"), soloAltri));
    EXPECT_TRUE(resto.codice == 0 || resto.codice == 4) << resto.giornale.toStdString();
    EXPECT_EQ(risultato(m_q, QStringLiteral("DDT")), attesi);
    EXPECT_EQ(m_prima->violazioni(m_q) + violazioniRiferimenti(m_q), QStringList{});
    integrita(m_q, GetParam());
}

// A run of the user held inside a line it writes, then, after its kill, a recovery held the same
// way: the picking window opened meanwhile is refused, naming the run or the recovery at work,
// and writes and deletes nothing of theirs.
TEST_P(PrelievoRifiutato, ThePickingIsRefusedBesideALiveRunAndAWorkingRecovery)
{
    const QStringList attesi = indisturbata(QStringLiteral("DDT"));
    if (!ditta())
        return;
    const QString ordine = QStringLiteral("NEW.NumRifProv = ") + ordineConSpesa(m_q, 1);
    const QString manuale = Richiesta{}.manuale({}, 0).tasti();
    const auto rifiutato = [&](const QString &rifiuto) {
        const QStringList lasciato = lasciatoAlRipristino(m_q);
        const QStringList testi = richiestaRifiutata(*m_db, manuale, rifiuto);
        EXPECT_EQ(testi.filter(rifiuto).size(), 1) << testi.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(lasciatoAlRipristino(m_q), lasciato);
    };

    stallo(m_q, QStringLiteral("DdtDett"), ordine);
    const auto run = avvia(argomenti(*m_db, QStringLiteral("DDT")));
    ASSERT_TRUE(stalloRaggiunto(*m_db, m_q, *run)) << fine(*run).giornale.toStdString();
    rifiutato(QStringLiteral("Un'evasione ordini dell'utente mario \u00e8 in corso sulla postazione "));
    ASSERT_TRUE(stalloUcciso(*m_db, m_q, *run, QStringLiteral("DdtDett")));

    stallo(m_q, QStringLiteral("DdtDett"), ordine);
    const auto recupero = avvia(argomenti(*m_db, QStringLiteral("DDT"), {QStringLiteral("--recupera")}));
    ASSERT_TRUE(stalloRaggiunto(*m_db, m_q, *recupero)) << fine(*recupero).giornale.toStdString();
    rifiutato(QStringLiteral("Un ripristino dell'evasione ordini dell'utente mario \u00e8 in corso sulla postazione "));
    ASSERT_TRUE(stalloUcciso(*m_db, m_q, *recupero, QStringLiteral("DdtDett")));

    const Esito ripreso = esegui(argomenti(*m_db, QStringLiteral("DDT"), {QStringLiteral("--recupera")}));
    EXPECT_EQ(ripreso.codice, 0) << ripreso.giornale.toStdString();
    const Esito resto = esegui(argomenti(*m_db, QStringLiteral("DDT")));
    EXPECT_TRUE(resto.codice == 0 || resto.codice == 4) << resto.giornale.toStdString();
    EXPECT_EQ(risultato(m_q, QStringLiteral("DDT")), attesi);
    EXPECT_EQ(m_prima->violazioni(m_q) + violazioniRiferimenti(m_q), QStringList{});
    integrita(m_q, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Engines, PrelievoRifiutato, kBothEngines, engineParamName);

} // namespace
