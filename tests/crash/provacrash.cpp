/*
 * Drives the crash tests of the order-fulfilment run against each database engine in the test
 * parameter. nuovaDitta builds a scratch company and argomenti builds the command line. esegui, or
 * avvia followed by fine, runs the run as a child process, optionally killing it after a delay.
 * stallo, stalloRaggiunto, stalloUcciso and togliStallo hold the run inside a trigger so it can be
 * killed at a chosen write, while guasto, guastoSe and togliGuasto make a chosen write fail. The
 * remaining helpers read tables into sortable texts to compare runs, or drive the interactive
 * program through scripted keys.
 */
#include "provacrash.h"

#include "attese.h"
#include "companyfixture.h"
#include "configurazionerun.h"
#include "contestodiprova.h"
#include "invarianti.h"
#include "tastiscritti.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <csignal>

// Fixed work date; kDataAnnoDopo falls in the following year.
const QString ProvaCrash::kData = QStringLiteral("31/12/2024");
const QString ProvaCrash::kDataAnnoDopo = QStringLiteral("15/01/2025");

void ProvaCrash::SetUpTestSuite() { ensureCoreApp(); }

// Returns null when the engine's scratch database cannot be created. The block scope destroys the
// "crea" handle before removeDatabase, so the connection is no longer in use when it is removed.
std::unique_ptr<ScratchDb> ProvaCrash::nuovaDitta(const std::function<void(QSqlDatabase &)> &prepara)
{
    auto db = ScratchDb::create(GetParam());
    if (!db)
        return nullptr;
    {
        QSqlDatabase q = db->open(QStringLiteral("crea"));
        // A small fixture: 10 orders, 4 customers and 10 articles.
        suite::buildCompany(q, suite::FixtureOptions{.orders = 10, .customers = 4, .articles = 10});
        // Applied before prepara, so a test's own preparation can still change it.
        righeQuery(q, QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'"));
        if (prepara)
            prepara(q);
        q.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crea"));
    return db;
}

QStringList ProvaCrash::argomenti(const ScratchDb &db, const QString &tipoEvasione, QStringList altri,
                                  const QString &data)
{
    // The same date serves as work date and document date; the caller's extra arguments go last.
    return QStringList{QStringLiteral("--db"), nomeDbAzienda(db), QStringLiteral("--data-lavoro"), data,
                       QStringLiteral("--data"), data, QStringLiteral("--tipo-evasione"), tipoEvasione,
                       QStringLiteral("--cambio"), QStringLiteral("USD=1.1")}
           + altri;
}

// Returns a default Esito when the process never starts. With uccidiDopoMs, a run still alive
// after that many milliseconds is killed and reported with code -1; a run that ends sooner falls
// through to its own exit code.
Esito ProvaCrash::esegui(const QStringList &args, std::optional<int> uccidiDopoMs)
{
    QProcess p;
    p.setProgram(QStringLiteral(EVASORD_RUN));
    p.setArguments(QStringList{QStringLiteral("--config"), configurazioneRun()} + args);
    p.start();
    if (!p.waitForStarted(kAttesaMassimaMs))
        return {};
    if (uccidiDopoMs) {
        if (!p.waitForFinished(*uccidiDopoMs)) {
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            p.waitForFinished(kAttesaMassimaMs);
            return {-1, QString::fromUtf8(p.readAllStandardError())};
        }
    } else {
        p.waitForFinished(kAttesaMassimaMs);
    }
    // A run ended by a signal is reported as -1, so a crash is not mistaken for an exit code.
    const int codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return {codice, QString::fromUtf8(p.readAllStandardError())};
}

// Starts the run and returns at once; the caller must end it with fine. figlio, if given, runs in
// the child before the program is executed.
std::unique_ptr<QProcess> ProvaCrash::avvia(const QStringList &args, const std::function<void()> &figlio)
{
    auto p = std::make_unique<QProcess>();
    if (figlio)
        p->setChildProcessModifier(figlio);
    p->setProgram(QStringLiteral(EVASORD_RUN));
    p->setArguments(QStringList{QStringLiteral("--config"), configurazioneRun()} + args);
    p->start();
    p->waitForStarted(kAttesaMassimaMs);
    return p;
}

Esito ProvaCrash::fine(QProcess &p)
{
    // A run that does not end is killed and recorded as a test failure; its status is still
    // returned.
    if (!p.waitForFinished(kAttesaMassimaMs)) {
        p.kill();
        p.waitForFinished(kAttesaMassimaMs);
        ADD_FAILURE() << "evasord_run non termina";
    }
    const int codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return {codice, QString::fromUtf8(p.readAllStandardError())};
}

void ProvaCrash::richiestaDellaVersionePrecedente(const QSqlDatabase &q)
{
    // Only these three AppoggioTemp keys are deleted; any other rows there stay.
    righeQuery(q, QStringLiteral("DELETE FROM AppoggioTemp WHERE IdCampo IN ('ProgrammaRun', 'PostazioneRun', 'AvvioRun')"));
}

// Blocks inserts into tabella whose new row meets condizione. The trigger has a fixed name, so
// only one stall can exist at a time, and togliStallo must remove it.
void ProvaCrash::stallo(const QSqlDatabase &q, const QString &tabella, const QString &condizione) const
{
    if (GetParam() == MotoreDb::SQLite) {
        // SQLite has no pause: the trigger counts the rows of a large cross join, far longer than
        // any test waits, holding the file's write lock meanwhile
        righeQuery(q, QStringLiteral("CREATE TABLE StalloProva (n INTEGER)"));
        // 3000 rows, so the trigger's triple cross join counts 3000^3, about 2.7e10, rows.
        righeQuery(q, QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 3000)"
                                     " INSERT INTO StalloProva SELECT n FROM c"));
        righeQuery(q, QStringLiteral("CREATE TRIGGER stallo BEFORE INSERT ON %1 WHEN %2 BEGIN"
                                     " SELECT COUNT(*) FROM StalloProva a, StalloProva b, StalloProva c; END")
                          .arg(tabella, condizione));
        return;
    }
    // condizione is written against NEW, since it is evaluated inside the row trigger.
    righeQuery(q, QStringLiteral("CREATE FUNCTION stallo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %1"
                                 " THEN PERFORM pg_sleep(3600); END IF; RETURN NEW; END $$")
                      .arg(condizione));
    righeQuery(q, QStringLiteral("CREATE TRIGGER stallo BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION stallo()").arg(tabella));
}

namespace {

// SQLite: whether another connection holds the file's write lock (a write cannot begin at once).
bool scritturaTenuta(const ScratchDb &db)
{
    // If the probe connection cannot open, the lock is reported as not held.
    bool tenuta = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sondastallo"));
        d.setDatabaseName(db.location());
        // A busy timeout of 0 makes BEGIN IMMEDIATE fail at once rather than wait for the lock. A
        // successful probe is rolled back so it holds nothing.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (d.open()) {
            QSqlQuery s(d);
            tenuta = !s.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!tenuta)
                s.exec(QStringLiteral("ROLLBACK"));
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sondastallo"));
    return tenuta;
}

} // namespace

// Kills the run whether or not the stall was reached, then removes the stall. The result says
// whether the run was really stopped inside the trigger.
bool ProvaCrash::stalloUcciso(const ScratchDb &db, QSqlDatabase &q, QProcess &run, const QString &tabella) const
{
    int pid = 0;
    const bool fermo = stalloRaggiunto(db, q, run, &pid);
    // Killing comes before togliStallo: on SQLite the run's write lock goes away only when the
    // process dies.
    if (run.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    run.waitForFinished(kAttesaMassimaMs);
    togliStallo(q, tabella, pid);
    return fermo;
}

bool ProvaCrash::stalloRaggiunto(const ScratchDb &db, const QSqlDatabase &q, const QProcess &run, int *pidServer) const
{
    QElapsedTimer attesa;
    attesa.start();
    bool fermo = false;
    int pid = 0;
    if (GetParam() == MotoreDb::SQLite) {
        // held: the write lock kept for seconds on end, which no write of a run does
        QElapsedTimer tenuta;
        // Polls every 50 ms until the stall is seen, the run ends, or kAttesaMassimaMs passes.
        while (!fermo && attesa.elapsed() < kAttesaMassimaMs && run.state() == QProcess::Running) {
            if (!scritturaTenuta(db))
                tenuta.invalidate();
            else if (!tenuta.isValid())
                tenuta.start();
            // Any free probe resets the timer, so only an unbroken hold longer than 3000 ms counts
            // as the stall.
            fermo = tenuta.isValid() && tenuta.elapsed() > 3000;
            QThread::msleep(50);
        }
    } else {
        while (!fermo && attesa.elapsed() < kAttesaMassimaMs && run.state() == QProcess::Running) {
            // The run's session sleeping in pg_sleep in this database shows the trigger was
            // reached; its server pid is kept so the session can be ended.
            const auto r = righeQuery(q, QStringLiteral("SELECT pid FROM pg_stat_activity WHERE wait_event = 'PgSleep'"
                                                        " AND datname = current_database()"));
            fermo = !r.empty();
            if (fermo)
                pid = r.front().front().toInt();
            else
                QThread::msleep(50);
        }
    }
    // pid stays 0 on SQLite and when no sleeping session was found.
    if (pidServer)
        *pidServer = pid;
    return fermo;
}

void ProvaCrash::togliStallo(const QSqlDatabase &q, const QString &tabella, int pid) const
{
    if (GetParam() == MotoreDb::SQLite) {
        righeQuery(q, QStringLiteral("DROP TRIGGER stallo"));
        righeQuery(q, QStringLiteral("DROP TABLE StalloProva"));
    } else {
        // the server's session of the killed run ends with it, its writes undone
        if (pid != 0) {
            // The session keeps sleeping after its client dies; ending it and waiting until it is
            // gone lets the DROP TRIGGER below proceed without waiting on that session's insert.
            righeQuery(q, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
            QElapsedTimer via;
            via.start();
            while (via.elapsed() < kAttesaMassimaMs &&
                   !righeQuery(q, QStringLiteral("SELECT pid FROM pg_stat_activity WHERE pid = %1").arg(pid)).empty())
                QThread::msleep(50);
        }
        righeQuery(q, QStringLiteral("DROP TRIGGER stallo ON ") + tabella);
        righeQuery(q, QStringLiteral("DROP FUNCTION stallo()"));
    }
}

QStringList ProvaCrash::documentiConTotali(const QSqlDatabase &q, const QString &tipo)
{
    // Only "FAT" selects the invoice tables; every other type reads the delivery notes.
    const bool fattura = tipo == QLatin1String("FAT");
    const QString testa = fattura ? QStringLiteral("FatTest") : QStringLiteral("DdtTest");
    const QString dett = fattura ? QStringLiteral("FatDett") : QStringLiteral("DdtDett");
    // One text per header: year, number, the three-part customer code joined, line count, goods
    // total and document total, in year and number order.
    return testi(q, QStringLiteral("SELECT t.Anno, t.NumRif, t.GruppoCli || t.MastroCli || t.ContoCli, (SELECT COUNT(*) FROM"
                                   " %2 r WHERE r.Anno = t.Anno AND r.NumRif = t.NumRif), t.TotMerce, t.TotDocum FROM %1 t"
                                   " ORDER BY t.Anno, t.NumRif")
                        .arg(testa, dett));
}

// Runs on a fresh company with no disturbance and expects exit code 0. What letti reads there is
// the reference a disturbed run is compared with; an empty list is returned when no database could
// be made.
QStringList ProvaCrash::indisturbata(const QString &tipo, const QStringList &altri,
                                     const std::function<QStringList(const QSqlDatabase &)> &letti)
{
    auto db = nuovaDitta();
    if (!db)
        return {};
    const Esito e = esegui(argomenti(*db, tipo, altri));
    EXPECT_EQ(e.codice, 0) << e.giornale.toStdString();
    QSqlDatabase q = db->open(QStringLiteral("indisturbata"));
    const QStringList l = letti(q);
    q.close();
    // The last handle is released before removeDatabase, so the connection is not reported as
    // still in use.
    q = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("indisturbata"));
    return l;
}

int ProvaCrash::righe(const QSqlDatabase &db, const QString &sql)
{
    return static_cast<int>(righeQuery(db, sql).size());
}

QStringList ProvaCrash::testi(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    // Each row becomes its values joined by single spaces.
    for (const QVariantList &r : righeQuery(db, sql)) {
        QStringList valori;
        for (const QVariant &v : r)
            valori << v.toString();
        out << valori.join(QLatin1Char(' '));
    }
    return out;
}

int ProvaCrash::ordiniAperti(const QSqlDatabase &q)
{
    // A NULL Stato is tested explicitly because NULL <> 'E' is not true in SQL, and such orders
    // would otherwise be left out.
    return righe(q, QStringLiteral("SELECT Anno FROM OrdVenTest WHERE FattDocumento = 'OC'"
                                   " AND (Stato IS NULL OR Stato <> 'E')"));
}

// n counts from 0 in NumRif order; with fewer open orders than n + 1 the result is "0".
QString ProvaCrash::ordineAperto(const QSqlDatabase &q, size_t n)
{
    const auto ordini = righeQuery(q, QStringLiteral("SELECT NumRif FROM OrdVenTest WHERE FattDocumento = 'OC'"
                                                     " AND (Stato IS NULL OR Stato <> 'E') ORDER BY NumRif"));
    return ordini.size() > n ? ordini[n].front().toString() : QStringLiteral("0");
}

QString ProvaCrash::ordineDiMagazzino(const QSqlDatabase &q, size_t n)
{
    // Open orders having at least two stock-article lines still to fulfil; n counts from 0, and an
    // empty string means there is no such order.
    const auto ordini = righeQuery(
        q, QStringLiteral("SELECT d.NumRif FROM OrdVenDett d JOIN Articoli a ON a.Articolo = d.Articolo"
                          " JOIN OrdVenTest t ON t.Anno = d.Anno AND t.NumRif = d.NumRif"
                          " WHERE t.FattDocumento = 'OC' AND (t.Stato IS NULL OR t.Stato <> 'E')"
                          " AND d.TipoRiga = 'A' AND a.ArtMag = 'S' AND d.Qta > d.QtaEvasa"
                          " GROUP BY d.NumRif HAVING COUNT(*) >= 2 ORDER BY d.NumRif"));
    return ordini.size() > n ? ordini[n].front().toString() : QString();
}

// Removes the connection named "controllo" only, so it suits only that handle.
void ProvaCrash::chiudi(QSqlDatabase &q)
{
    q.close();
    q = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("controllo"));
}

// Makes inserts into tabella fail for rows coming from order numRif once scritte such rows exist.
// With scritte = 2, the first two inserts pass and the third fails, since the BEFORE trigger
// counts the rows already written.
void ProvaCrash::guasto(const QSqlDatabase &q, const QString &tabella, const QString &numRif, int scritte) const
{
    guastoSe(q, tabella,
             QStringLiteral("NEW.TipoProv = 'O' AND NEW.NumRifProv = %1 AND (SELECT COUNT(*) FROM %2"
                            " WHERE TipoProv = 'O' AND NumRifProv = %1) >= %3")
                 .arg(numRif, tabella)
                 .arg(scritte));
}

// The trigger is named guasto, so only one failure can be set at a time; togliGuasto removes it.
// On SQLite, RAISE(ABORT) fails the statement; on PostgreSQL the exception does.
void ProvaCrash::guastoSe(const QSqlDatabase &q, const QString &tabella, const QString &condizione,
                          const QString &evento) const
{
    const QStringList sql =
        GetParam() == MotoreDb::SQLite
            ? QStringList{QStringLiteral("CREATE TRIGGER guasto BEFORE %3 ON %1 WHEN %2"
                                         " BEGIN SELECT RAISE(ABORT, 'guasto di prova'); END")
                              .arg(tabella, condizione, evento)}
            : QStringList{QStringLiteral("CREATE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %1"
                                         " THEN RAISE EXCEPTION 'guasto di prova'; END IF; RETURN NEW; END $$")
                              .arg(condizione),
                          QStringLiteral("CREATE TRIGGER guasto BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION guasto()")
                              .arg(tabella, evento)};
    for (const QString &istruzione : sql)
        righeQuery(q, istruzione);
}

void ProvaCrash::togliGuasto(const QSqlDatabase &q, const QString &tabella) const
{
    righeQuery(q, GetParam() == MotoreDb::SQLite ? QStringLiteral("DROP TRIGGER guasto")
                                               : QStringLiteral("DROP TRIGGER guasto ON ") + tabella);
    if (GetParam() == MotoreDb::PostgreSQL)
        righeQuery(q, QStringLiteral("DROP FUNCTION guasto()"));
}

// Checks only SQLite files; PostgreSQL is skipped.
void ProvaCrash::integrita(const QSqlDatabase &db, MotoreDb engine)
{
    if (engine != MotoreDb::SQLite)
        return;
    const auto r = righeQuery(db, QStringLiteral("PRAGMA integrity_check"));
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().front().toString(), QStringLiteral("ok"));
}

QStringList ProvaCrash::lasciatoAlRipristino(const QSqlDatabase &q)
{
    // Concatenates the locks other than type 'R', the documents to process, AppoggioTemp, and the
    // evasion selections tagged T, D and S. Each set is sorted, so two snapshots compare line by
    // line.
    return testi(q, QStringLiteral("SELECT Tipo, Anno, NumReg, Utente, Stato, PadreTipo, PadreNumReg FROM LockGest"
                                   " WHERE Tipo <> 'R' ORDER BY Tipo, Anno, NumReg")) +
           testi(q, QStringLiteral("SELECT Programma, Anno, NumReg FROM DocDaElab ORDER BY Programma, Anno, NumReg")) +
           testi(q, QStringLiteral("SELECT IdCampo, Valorestringa, Valorenumero, Valoredata FROM AppoggioTemp"
                                   " ORDER BY IdCampo")) +
           testi(q, QStringLiteral("SELECT 'T', Anno, NumRif, Selez, EvadeTutto FROM OrdVenEvaTest ORDER BY Anno, NumRif")) +
           testi(q, QStringLiteral("SELECT 'D', Anno, NumRif, RigLiv, Livello1, Livello2, QtaDaEva, ASaldo FROM OrdVenEvaDett"
                                   " ORDER BY Anno, NumRif, RigLiv, Livello1, Livello2")) +
           testi(q, QStringLiteral("SELECT 'S', Anno, NumRif, Riga, Selez FROM OrdVenEvaSpese ORDER BY Anno, NumRif, Riga"));
}

std::unique_ptr<ProgrammaDiProva> ProvaCrash::programma(const ScratchDb &db, const QString &tasti)
{
    // The interactive program starts as user mario, with the scripted keys passed through the
    // environment; null is returned if it does not start.
    auto p = std::make_unique<ProgrammaDiProva>(EVASORD_PROG, db);
    p->config().utente = QStringLiteral("mario");
    p->ambiente(kTastiScrittiEnv, tasti);
    p->avvia();
    if (!p->attendiAvvio()) {
        ADD_FAILURE() << "il programma non si avvia";
        return nullptr;
    }
    return p;
}

QStringList ProvaCrash::chiuso(ProgrammaDiProva &p)
{
    // Closes through the menu's "fine" command and expects exit code 0; the dialog texts seen are
    // returned.
    p.menu().command(QStringLiteral("fine"));
    EXPECT_EQ(p.attendiFine(), 0) << p.testiDialoghi().join(QStringLiteral(" | ")).toStdString();
    return p.testiDialoghi();
}

QStringList ProvaCrash::richiestaRifiutata(const ScratchDb &db, const QString &tasti, const QString &rifiuto)
{
    const std::unique_ptr<ProgrammaDiProva> p = programma(db, tasti);
    if (!p)
        return {};
    // Waits until a dialog contains rifiuto; the expectation that it appeared is checked only
    // after the program has been closed.
    const bool detto = MenuServerControl::waitFor([&] { return !p->testiDialoghi().filter(rifiuto).isEmpty(); });
    const QStringList testi = chiuso(*p);
    EXPECT_TRUE(detto) << testi.join(QStringLiteral(" | ")).toStdString();
    return testi;
}

bool ProvaCrashDitta::ditta(const std::function<void(QSqlDatabase &)> &prepara)
{
    // Closes the previous company's control connection before a new company replaces it.
    if (m_q.isOpen())
        chiudi(m_q);
    m_db = nuovaDitta(prepara);
    if (!m_db)
        return false;
    m_q = m_db->open(QStringLiteral("controllo"));
    // The order picture is taken before any run, since the invariants subtract the quantities
    // already fulfilled then.
    m_prima.emplace(m_q);
    return true;
}

void ProvaCrashDitta::TearDown()
{
    if (m_q.isOpen())
        chiudi(m_q);
}
