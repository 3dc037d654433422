// The mark a run leaves in LockGest, as this machine or another leaves it, and the recovery that
// judges it: a mark no run of this program wrote is no live run; another workstation's run,
// whose end cannot be told from here, is named with its start and taken over only once the user
// confirms it is over; a machine that hides its boot id still writes a full mark. And the
// grouping rule a run gives its orders, never to an order somebody else holds.
#include "attese.h"
#include "companyfixture.h"
#include "invarianti.h"
#include "provacrash.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QStringList kRipristino{QStringLiteral("--recupera")};
const QString kRunSegnate = QStringLiteral("SELECT Anno FROM LockGest WHERE Tipo = 'R' AND NumReg > 0");

class SegniRun : public ProvaCrashDitta {
protected:

    // The run of every order into delivery notes held inside the third order's first line.
    std::unique_ptr<QProcess> tenuta(const std::function<void()> &figlio = {})
    {
        stallo(m_q, QStringLiteral("DdtDett"), QStringLiteral("NEW.NumRifProv = ") + ordineAperto(m_q, 2));
        return avvia(argomenti(*m_db, QStringLiteral("DDT")), figlio);
    }
    // The same run killed there: documents registered, its mark left behind.
    void interrotta()
    {
        const auto run = tenuta();
        ASSERT_TRUE(stalloUcciso(*m_db, m_q, *run, QStringLiteral("DdtDett"))) << fine(*run).giornale.toStdString();
        ASSERT_GT(righe(m_q, QStringLiteral("SELECT Anno FROM DocDaElab")), 0);
        ASSERT_EQ(righe(m_q, kRunSegnate), 1);
    }

    // The recovery brought everything to its end, then a run of the rest: every order fulfilled,
    // nothing left held, registered or marked.
    void finito(const Esito &recupero)
    {
        EXPECT_EQ(recupero.codice, 0) << recupero.giornale.toStdString();
        EXPECT_TRUE(recupero.giornale.contains(QStringLiteral("Ripristino terminato"))) << recupero.giornale.toStdString();
        const Esito resto = esegui(argomenti(*m_db, QStringLiteral("DDT")));
        EXPECT_TRUE(resto.codice == 0 || resto.giornale.contains(QStringLiteral("Non ci sono Ordini vendita")))
            << resto.giornale.toStdString();
        EXPECT_EQ(m_prima->violazioni(m_q), QStringList{});
        EXPECT_EQ(ordiniAperti(m_q), 0);
        for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
            EXPECT_EQ(righe(m_q, QStringLiteral("SELECT * FROM ") + QLatin1String(tabella)), 0) << tabella;
    }
    Esito ripristino(const QStringList &altri = {}) { return esegui(argomenti(*m_db, QStringLiteral("DDT"), kRipristino + altri)); }
};

// A mark with an empty or malformed identity (no run of this program writes one: left by hand,
// or by an older version on a machine that hid its boot id) does not lock the user out.
TEST_P(SegniRun, AMarkNoRunWroteIsNoLiveRun)
{
    for (const char *varie : {"", "segno lasciato a mano", "12;34"}) {
        SCOPED_TRACE(varie);
        if (!ditta())
            return;
        interrotta();
        righeQuery(m_q, QStringLiteral("UPDATE LockGest SET Varie = '%1' WHERE Tipo = 'R' AND NumReg > 0").arg(varie));
        const Esito recupero = ripristino();
        EXPECT_FALSE(recupero.giornale.contains(QStringLiteral("ancora in corso"))) << recupero.giornale.toStdString();
        finito(recupero);
    }
}

// The mark of a run on another workstation sharing the company (a SQLite file on a share, or a
// server session it does not name): the next run and the recovery say where and since when; the
// recovery takes its place only when the user confirms that run is over (--forza).
TEST_P(SegniRun, AnotherWorkstationsRunIsNamedAndTakenOverOnlyOnceConfirmed)
{
    if (!ditta())
        return;
    interrotta();
    // as the other workstation left it: its process, its host name beside, its start
    righeQuery(m_q, QStringLiteral("DELETE FROM LockGest WHERE Tipo = 'R' AND NumReg < 0"));
    righeQuery(m_q, QStringLiteral("UPDATE LockGest SET Varie = 'ffffffff;4321;abcdef12', Ora = '2024-12-31 10:02:00'"
                                 " WHERE Tipo = 'R'"));
    righeQuery(m_q, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie)"
                                 " SELECT Tipo, Anno, -NumReg, Utente, '0', '3', 'POSTAZIONE2' FROM LockGest WHERE Tipo = 'R'"));
    const QString dove = QStringLiteral("un'evasione ordini dell'utente mario sulla postazione POSTAZIONE2 (avviata il "
                                        "31/12/2024 alle 10:02)");
    const QString tenuto = QStringLiteral("SELECT Tipo, Anno, NumReg, Utente FROM LockGest ORDER BY Tipo, Anno, NumReg");
    const QStringList lock = testi(m_q, tenuto);
    const QStringList registrati = testi(m_q, QStringLiteral("SELECT NumReg FROM DocDaElab ORDER BY NumReg"));

    const Esito seconda = esegui(argomenti(*m_db, QStringLiteral("DDT")));
    EXPECT_EQ(seconda.codice, 1) << seconda.giornale.toStdString();
    EXPECT_TRUE(seconda.giornale.contains(QStringLiteral("Risulta un'evasione ordini dell'utente mario in corso sulla "
                                                         "postazione POSTAZIONE2 (avviata il 31/12/2024 alle 10:02). Se "
                                                         "non \u00e8 pi\u00f9 in corso, lanciare il programma di ripristino.")))
        << seconda.giornale.toStdString();

    const Esito senzaConferma = ripristino();
    EXPECT_EQ(senzaConferma.codice, 1) << senzaConferma.giornale.toStdString();
    EXPECT_TRUE(senzaConferma.giornale.contains(QStringLiteral("Risulta in corso ") + dove +
                                                QStringLiteral(", che da questa postazione non si pu\u00f2 verificare.")))
        << senzaConferma.giornale.toStdString();
    EXPECT_TRUE(senzaConferma.giornale.contains(QStringLiteral("{S\u00ec|No} => 2"))) << senzaConferma.giornale.toStdString();
    EXPECT_TRUE(senzaConferma.giornale.contains(QStringLiteral("Ripristino non eseguito: ") + dove +
                                                QStringLiteral(" potrebbe essere ancora in corso.")))
        << senzaConferma.giornale.toStdString();
    EXPECT_EQ(testi(m_q, tenuto), lock);
    EXPECT_EQ(testi(m_q, QStringLiteral("SELECT NumReg FROM DocDaElab ORDER BY NumReg")), registrati);

    const Esito confermato = ripristino({"--forza"});
    EXPECT_TRUE(confermato.giornale.contains(QStringLiteral("Data per terminata ") + dove)) << confermato.giornale.toStdString();
    finito(confermato);
}

// A machine that does not let its boot id be read (as some containers) still writes a full mark:
// the recovery refuses while that run is alive and takes over once it died.
TEST_P(SegniRun, AMachineWithoutABootIdStillWritesAFullMark)
{
    if (!ditta())
        return;
    // the run in a mount namespace of its own, where the boot id reads empty
    const auto run = tenuta([] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("/dev/null", "/proc/sys/kernel/random/boot_id", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(77);
    });
    // while it is held inside its write, alive
    QDeadlineTimer limite(kAttesaMassimaMs);
    while (!limite.hasExpired() && righe(m_q, kRunSegnate) == 0 && run->state() != QProcess::NotRunning)
        run->waitForFinished(100);
    if (run->state() == QProcess::NotRunning && run->exitCode() == 77)
        GTEST_SKIP() << "senza i permessi per nascondere il boot id a un processo";
    ASSERT_EQ(righe(m_q, kRunSegnate), 1) << fine(*run).giornale.toStdString();
    const QString varie = testi(m_q, QStringLiteral("SELECT Varie FROM LockGest WHERE Tipo = 'R' AND NumReg > 0")).value(0);
    static const QRegularExpression completo(QStringLiteral("^[0-9a-f]{8};(\\d+);[0-9a-f]{8}(;.+)?$"));
    const QRegularExpressionMatch m = completo.match(varie);
    EXPECT_TRUE(m.hasMatch()) << varie.toStdString();
    EXPECT_EQ(m.captured(1).toLongLong(), run->processId());
    const Esito rifiutato = ripristino();
    EXPECT_EQ(rifiutato.codice, 1) << rifiutato.giornale.toStdString();
    EXPECT_TRUE(rifiutato.giornale.contains(QStringLiteral("ancora in corso"))) << rifiutato.giornale.toStdString();
    ASSERT_TRUE(stalloUcciso(*m_db, m_q, *run, QStringLiteral("DdtDett")));
    finito(ripristino());
}

// An order another user holds (its order-entry program has it open) keeps its grouping rule:
// the rule is given to an order only under that order's lock.
TEST_P(SegniRun, TheGroupingRuleIsGivenOnlyToOrdersNobodyHolds)
{
    if (!ditta([](QSqlDatabase &q) { righeQuery(q, QStringLiteral("UPDATE OrdVenTest SET RagOrd = 'S'")); }))
        return;
    const QString tenuto = ordineAperto(m_q, 1);
    righeQuery(m_q, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('O', 2024, %1,"
                                 " 'altro', '0', 'O')")
                      .arg(tenuto));

    const Esito e = esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--raggruppa", "N"}));
    EXPECT_EQ(e.codice, 3) << e.giornale.toStdString();
    EXPECT_TRUE(e.giornale.contains(QStringLiteral("n.rif %1 anno 2024 in uso da altro").arg(tenuto))) << e.giornale.toStdString();
    EXPECT_EQ(testi(m_q, QStringLiteral("SELECT RagOrd FROM OrdVenTest WHERE NumRif = ") + tenuto), QStringList{"S"});
    EXPECT_EQ(testi(m_q, QStringLiteral("SELECT DISTINCT RagOrd FROM OrdVenTest WHERE FattDocumento = 'OC' AND NumRif <> ") + tenuto),
              QStringList{"N"});
    EXPECT_EQ(testi(m_q, QStringLiteral("SELECT Tipo, NumReg, Utente FROM LockGest")), QStringList{"O " + tenuto + " altro"});
}

INSTANTIATE_TEST_SUITE_P(Engines, SegniRun, kBothEngines, engineParamName);

} // namespace
