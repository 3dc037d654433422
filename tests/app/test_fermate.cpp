// A run that stops with work left for the recovery says so in the same list, whatever stopped it
// and wherever (the locks of the orders, the closing of the documents); a run that stops in the
// locks of its orders gives them back; and a refusal names the user as the interrupted run's rows
// hold the name.
#include "guastiserver.h"

#include "menuservercontrol.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kRipristino = QStringLiteral("Elaborazione interrotta: lanciare il programma di ripristino per completare "
                                           "i documenti e gli ordini rimasti in sospeso.");
const QString kTerminata = QStringLiteral("Elaborazione terminata");

class Fermate : public ::testing::TestWithParam<MotoreDb> {};

// The database refuses to remove a closed note from the run's registrations: the closing stops
// there, the notes after it without their totals, and the list says what to do.
TEST_P(Fermate, AClosingStoppedByTheDatabaseAsksForTheRecovery)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    quattroOrdini(r);
    r.rifiutaScritture(QStringLiteral("DocDaElab"), QStringLiteral("DELETE"), QString());
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 1) << giornale.toStdString();
    EXPECT_EQ(righeCon(giornale, QStringLiteral(" in Chiusura delle fatture/bolle di Evasione Ordini")).size(), 1)
        << giornale.toStdString();
    EXPECT_EQ(giornale.count(kRipristino), 1) << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(kTerminata)) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"4"});

    r.accettaScritture(QStringLiteral("DocDaElab"));
    finitiDalRipristino(r);
}

// The refusal of a user's run while an interrupted run of the user waits for the recovery, or
// while another workstation's run of the user may be going, names the user as that run's rows
// hold the name ("m"), not as the refused program was given it ("M").
TEST_P(Fermate, ARefusalNamesTheUserAsTheRunsRowsHoldIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    quattroOrdini(r);
    r.rifiutaScritture(QStringLiteral("DdtDett"), QStringLiteral("INSERT"), QStringLiteral("NEW.NumRifProv = 2"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--utente", "m"}, &giornale), 3) << giornale.toStdString();
    r.accettaScritture(QStringLiteral("DdtDett"));
    ASSERT_NE(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});

    const QString lockGest = QStringLiteral("SELECT Tipo, Anno, NumReg, Utente FROM LockGest ORDER BY Tipo, Anno, NumReg");
    const QStringList lock = r.righe(lockGest);
    EXPECT_EQ(r.eseguiRun({"--utente", "M"}, &giornale), 1) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(QStringLiteral("Risultano delle elaborazioni interrotte: l'evasione ordini dell'utente m ")))
        << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(QStringLiteral("dell'utente M"))) << giornale.toStdString();
    EXPECT_EQ(r.righe(lockGest), lock);

    // another workstation's run of the user, whose end cannot be told from here
    r.esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie, Ora) VALUES "
                            "('R', 0, 4711, 'm', '0', '3', 'ffffffff;4321;abcdef12', '2024-12-31 10:02:00')"));
    r.esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie) VALUES "
                            "('R', 0, -4711, 'm', '0', '3', 'POSTAZIONE2')"));
    for (const QStringList &argomenti : {QStringList{"--utente", "M"}, QStringList{"--recupera", "--utente", "M"}}) {
        SCOPED_TRACE(argomenti.join(' ').toStdString());
        EXPECT_EQ(r.eseguiRun(argomenti, &giornale), 1) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(QStringLiteral("un'evasione ordini dell'utente m sulla postazione POSTAZIONE2")) ||
                    giornale.contains(QStringLiteral("un'evasione ordini dell'utente m in corso sulla postazione "
                                                     "POSTAZIONE2")))
            << giornale.toStdString();
        EXPECT_FALSE(giornale.contains(QStringLiteral("dell'utente M"))) << giornale.toStdString();
    }
}

// The database still refuses what stopped the run (the removal of a closed note's
// registration), or the recovery's own mark in the locks: the recovery stops, and its list ends
// as the run's did, with what to do. Once the database takes them, the recovery finishes the run.
TEST_P(Fermate, ARecoveryStoppedByTheDatabaseAsksForTheRecoveryAgain)
{
    for (const char *tabella : {"DocDaElab", "LockGest"}) {
        SCOPED_TRACE(tabella);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        quattroOrdini(r);
        QString giornale;
        // a run stopped by a line the database refuses, which leaves its first note to the recovery
        r.rifiutaScritture(QStringLiteral("DdtDett"), QStringLiteral("INSERT"), QStringLiteral("NEW.NumRifProv = 2"));
        EXPECT_EQ(r.eseguiRun({}, &giornale), 3) << giornale.toStdString();
        r.accettaScritture(QStringLiteral("DdtDett"));
        if (QLatin1String(tabella) == QLatin1String("LockGest"))
            r.rifiutaScritture(QStringLiteral("LockGest"), QStringLiteral("INSERT"), QString());
        else
            r.rifiutaScritture(QStringLiteral("DocDaElab"), QStringLiteral("DELETE"), QString());
        const QStringList lasciati = r.righe("SELECT COUNT(*) FROM DocDaElab");
        EXPECT_EQ(r.eseguiRun({"--recupera"}, &giornale), 1) << giornale.toStdString();
        EXPECT_GE(righeErrore(giornale), 1) << giornale.toStdString();
        EXPECT_EQ(giornale.count(kRipristino), 1) << giornale.toStdString();
        // the last line of the list
        EXPECT_GT(giornale.lastIndexOf(kRipristino), giornale.lastIndexOf(QStringLiteral("Errore n\u00b0")))
            << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), lasciati);

        r.accettaScritture(QString::fromLatin1(tabella));
        finitiDalRipristino(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Fermate, kBothEngines, engineParamName);

// A role of the server with every right on the company's tables but the one taken away, for the
// runs of a test; the role goes with the test.
class RuoloRistretto {
public:
    RuoloRistretto(EvasioneReale &r, const QString &tolto)
        : m_r(r), m_nome(QStringLiteral("ristretto_%1_%2").arg(::getpid()).arg(++s_contatore))
    {
        r.esegui(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'ristretto'").arg(m_nome));
        r.esegui(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(m_nome));
        r.esegui(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(m_nome));
        r.esegui(QStringLiteral("REVOKE %1 FROM %2").arg(tolto, m_nome));
    }
    ~RuoloRistretto()
    {
        m_r.esegui(QStringLiteral("DROP OWNED BY %1").arg(m_nome));
        m_r.esegui(QStringLiteral("DROP ROLE %1").arg(m_nome));
    }
    RuoloRistretto(const RuoloRistretto &) = delete;
    RuoloRistretto &operator=(const RuoloRistretto &) = delete;

    // The company as evasord_run is given it, reached as this role.
    QString db() const
    {
        const std::optional<PgServer> s = pgServer();
        return QStringLiteral("ODBC;DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD={ristretto}")
                   .arg(s->driver, s->host)
                   .arg(s->port)
                   .arg(m_r.nomeDatabase(), m_nome) +
               pgRouteKey();
    }

private:
    EvasioneReale &m_r;
    QString m_nome;
    static inline int s_contatore = 0;
};

// The closing stopped by the server: a statement it cancels at its time limit, a table the role
// may not read, a registration the role may not remove. The run ends without its end, the
// server's words in one line and, in the same list, what to do; the recovery finishes the run.
TEST(Fermate, OnPostgreSQLAClosingStoppedByTheServerAsksForTheRecovery)
{
    const struct {
        const char *caso;
        QStringList preparazione;
        int limite;       // the server's time limit, ms (0: none)
        QString tolto;    // the right the run's role lacks ("": the company's owner)
        QString paroleServer;
    } casi[] = {
        {"tempo scaduto scrivendo i totali",
         {kDorme, QStringLiteral("CREATE TRIGGER dorme BEFORE UPDATE OF TotDocum ON DdtTest FOR EACH ROW "
                                 "EXECUTE FUNCTION dorme()")},
         1000, QString(), QStringLiteral("canceling statement due to statement timeout")},
        {"tabella dei bolli non leggibile", {}, 0, QStringLiteral("SELECT ON TaBolli"),
         QStringLiteral("permission denied for table tabolli")},
        {"registrazioni non eliminabili", {}, 0, QStringLiteral("DELETE ON DocDaElab"),
         QStringLiteral("permission denied for table docdaelab")},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL(k.preparazione);
        if (!ditta)
            return;
        EvasioneReale &r = *ditta;
        QString giornale;
        {
            std::optional<RuoloRistretto> ruolo;
            QStringList argomenti;
            if (!k.tolto.isEmpty()) {
                ruolo.emplace(r, k.tolto);
                argomenti = QStringList{"--db", ruolo->db()};
            }
            if (k.limite > 0)
                limiteDelServer(r, k.limite);
            EXPECT_EQ(r.eseguiRun(argomenti, &giornale), 1) << giornale.toStdString();
            limiteDelServer(r, 0);
        }
        const QStringList chiusura = righeCon(giornale, QStringLiteral(" in Chiusura delle fatture/bolle di Evasione Ordini"));
        ASSERT_EQ(chiusura.size(), 1) << giornale.toStdString();
        EXPECT_TRUE(chiusura[0].contains(k.paroleServer)) << giornale.toStdString();
        EXPECT_EQ(righeErrore(giornale), 1) << giornale.toStdString();
        EXPECT_EQ(giornale.count(kRipristino), 1) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains(kTerminata)) << giornale.toStdString();
        EXPECT_NE(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});
        r.esegui(QStringLiteral("DROP TRIGGER IF EXISTS dorme ON DdtTest"));
        finitiDalRipristino(r);
    }
}

// The recovery of a role that has lost the locks' table (it cannot read what may be going) stops
// before it touches anything, in its own phase, and its list says to run it again.
TEST(Fermate, OnPostgreSQLARecoveryWithoutTheLocksAsksForTheRecoveryAgain)
{
    const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL({});
    if (!ditta)
        return;
    EvasioneReale &r = *ditta;
    r.rifiutaScritture(QStringLiteral("DocDaElab"), QStringLiteral("DELETE"), QString());
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 1) << giornale.toStdString();
    r.accettaScritture(QStringLiteral("DocDaElab"));
    const QStringList lock = r.righe("SELECT Tipo, Anno, NumReg FROM LockGest ORDER BY Tipo, Anno, NumReg");
    {
        RuoloRistretto ruolo(r, QStringLiteral("ALL ON LockGest"));
        EXPECT_EQ(r.eseguiRun({"--recupera", "--db", ruolo.db()}, &giornale), 1) << giornale.toStdString();
    }
    const QStringList fermata = righeCon(giornale, QStringLiteral("permission denied for table lockgest"));
    ASSERT_EQ(fermata.size(), 1) << giornale.toStdString();
    EXPECT_TRUE(fermata[0].contains(QStringLiteral(" in Ripristino evasione ordini di Evasione Ordini"))) << giornale.toStdString();
    EXPECT_EQ(giornale.count(kRipristino), 1) << giornale.toStdString();
    EXPECT_GT(giornale.lastIndexOf(kRipristino), giornale.lastIndexOf(QStringLiteral("Errore n\u00b0")))
        << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT Tipo, Anno, NumReg FROM LockGest ORDER BY Tipo, Anno, NumReg"), lock);
    finitiDalRipristino(r);
}

// Holds the run inside the lock of the third order (its lock row being stored) until the test
// lets it go; the run's session then cancels its statements after 1 s (the server's time limit
// set for the rest of the run).
const QStringList kTrattieneTerzoOrdine{
    QStringLiteral("CREATE FUNCTION trattiene() RETURNS trigger AS $$ BEGIN PERFORM pg_advisory_lock_shared(68); "
                   "PERFORM pg_advisory_unlock_shared(68); PERFORM set_config('statement_timeout', '1000', false); "
                   "RETURN NEW; END $$ LANGUAGE plpgsql SET lock_timeout = 0"),
    QStringLiteral("CREATE TRIGGER trattiene BEFORE INSERT ON LockGest FOR EACH ROW WHEN (NEW.Tipo = 'O' AND "
                   "NEW.NumReg = 3) EXECUTE FUNCTION trattiene()")};

// A run stopped while it locks its orders: the state of the third order, read after its lock,
// cannot be read in the server's time (another user holds the orders' table meanwhile). The run
// says so and gives back the orders it locked; when it cannot give them back (their release too
// is cancelled), its list says that the recovery is needed. Either way the recovery and a run
// then finish the orders.
TEST(Fermate, OnPostgreSQLAStopWhileLockingTheOrdersGivesThemBackOrAsksForTheRecovery)
{
    for (const bool rilasciRifiutati : {false, true}) {
        SCOPED_TRACE(rilasciRifiutati ? "rilasci annullati" : "rilasci eseguiti");
        QStringList preparazione = kTrattieneTerzoOrdine;
        if (rilasciRifiutati)
            preparazione << kDorme
                         << QStringLiteral("CREATE TRIGGER dorme BEFORE DELETE ON LockGest FOR EACH ROW WHEN "
                                           "(OLD.Tipo = 'O') EXECUTE FUNCTION dorme()");
        const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL(preparazione);
        if (!ditta)
            return;
        EvasioneReale &r = *ditta;
        QString giornale;
        int esito = -1;
        {
            QSqlDatabase chiave = r.connessione(QStringLiteral("chiave"));
            QSqlDatabase tabella = r.connessione(QStringLiteral("tabella"));
            QSqlQuery c(chiave), t(tabella);
            ASSERT_TRUE(c.exec(QStringLiteral("SELECT pg_advisory_lock(68)"))) << c.lastError().text().toStdString();
            const std::unique_ptr<QProcess> run = r.avviaRun({});
            EXPECT_TRUE(MenuServerControl::waitFor([&] { return backendFermo(tabella, 0) != 0; }, 60000));
            EXPECT_TRUE(tabella.transaction());
            EXPECT_TRUE(t.exec(QStringLiteral("LOCK TABLE OrdVenTest IN ACCESS EXCLUSIVE MODE")))
                << t.lastError().text().toStdString();
            EXPECT_TRUE(c.exec(QStringLiteral("SELECT pg_advisory_unlock(68)"))) << c.lastError().text().toStdString();
            esito = r.fineRun(*run, &giornale);
            tabella.rollback();
            c = QSqlQuery();
            t = QSqlQuery();
            chiave.close();
            tabella.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("chiave"));
        QSqlDatabase::removeDatabase(QStringLiteral("tabella"));

        EXPECT_EQ(esito, 3) << giornale.toStdString();
        const QStringList stato = righeCon(giornale, QStringLiteral("Ordini vendita n.rif 3 anno 2024"));
        ASSERT_EQ(stato.size(), 1) << giornale.toStdString();
        EXPECT_TRUE(stato[0].contains(QStringLiteral("canceling statement due to statement timeout"))) << giornale.toStdString();
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});
        if (rilasciRifiutati) {
            EXPECT_EQ(giornale.count(kRipristino), 1) << giornale.toStdString();
            EXPECT_EQ(r.righe("SELECT NumReg FROM LockGest WHERE Tipo = 'O' ORDER BY NumReg"), (QStringList{"1", "2", "3"}));
        } else {
            EXPECT_FALSE(giornale.contains(kRipristino)) << giornale.toStdString();
            EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
            EXPECT_EQ(r.righe("SELECT COUNT(*) FROM AppoggioTemp"), QStringList{"0"});
        }
        r.esegui(QStringLiteral("DROP TRIGGER trattiene ON LockGest"));
        r.esegui(QStringLiteral("DROP TRIGGER IF EXISTS dorme ON LockGest"));
        finitiDalRipristino(r);
    }
}

} // namespace
