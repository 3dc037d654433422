/*
 * A test fixture that builds a scratch company database on a chosen engine, adds orders, runs the
 * order-processing program (interactively through ProgrammaDiProva or as the evasord_run process),
 * and checks the rows it leaves. Every direct access opens the connection "evasionereale", closes
 * it and removes it before returning. The test's own company context, m_contesto, is dropped
 * before the program or a run starts, and righe reopens it on demand.
 */
#include "evasionereale.h"

#include "companyfixture.h"
#include "configurazionerun.h"
#include "menuservercontrol.h"
#include "righediprova.h"
#include "rifiutidiprova.h"
#include "tastiscritti.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

QString art(int n)
{
    return suite::articleCode(n);
}

// One order for the given customer: a plain line, a line split into two size levels, a line with a
// "10" discount, and a TRA expense of 15.
suite::OrderInput ordineCompleto(int cliente)
{
    suite::OrderInput o;
    o.cliente = cliente;
    o.righe = {{.articolo = art(1), .qta = 10, .prezzo = 38.25},
               {.articolo = art(5), .prezzo = 20, .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3}}},
               {.articolo = art(3), .qta = 4, .prezzo = 12.5, .sconto = "10"}};
    o.spese = {{.spesa = "TRA", .importo = 15}};
    return o;
}

suite::FixtureOptions EvasioneReale::opzioni()
{
    suite::FixtureOptions o;
    o.orders = 0;
    o.customers = 8;
    o.articles = 10;
    return o;
}

EvasioneReale::EvasioneReale(MotoreDb motore, suite::FixtureOptions ditta) : m_ditta(ditta)
{
    // Without a scratch database the constructor returns at once and builds nothing.
    m_db = ScratchDb::create(motore);
    if (!m_db)
        return;
    QSqlDatabase d = m_db->open(QStringLiteral("evasionereale"));
    suite::buildCompany(d, ditta);
    d.close();
    // The handle is released before removeDatabase, because Qt treats a connection as still in use
    // while any QSqlDatabase copy of it is alive.
    d = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("evasionereale"));
}

EvasioneReale::~EvasioneReale()
{
    m_contesto.reset();
}

int32_t EvasioneReale::ordine(const suite::OrderInput &o)
{
    int32_t numRif = 0;
    {
        QSqlDatabase d = m_db->open(QStringLiteral("evasionereale"));
        numRif = suite::addOrder(d, o);
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("evasionereale"));
    return numRif;
}

void EvasioneReale::esegui(const QString &sql)
{
    const QString errore = tenta(sql);
    if (!errore.isEmpty())
        ADD_FAILURE() << sql.toStdString() << ": " << errore.toStdString();
}

// Runs one statement and returns the driver's error text, empty on success. When righe is given,
// it also collects the first column of each row as text.
QString EvasioneReale::tenta(const QString &sql, QStringList *righe)
{
    QString errore;
    {
        QSqlDatabase d = m_db->open(QStringLiteral("evasionereale"));
        QSqlQuery q(d);
        if (!q.exec(sql))
            errore = q.lastError().text();
        while (righe && errore.isEmpty() && q.next())
            righe->append(q.value(0).toString());
        q = QSqlQuery();
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("evasionereale"));
    return errore;
}

// Installs a trigger named "rifiuto" plus the table, which refuses the given event under the
// condition; accettaScritture drops it again.
void EvasioneReale::rifiutaScritture(const QString &tabella, const QString &evento, const QString &condizione)
{
    {
        QSqlDatabase d = m_db->open(QStringLiteral("evasionereale"));
        rifiutaScrittura(d, m_db->engine(), QStringLiteral("rifiuto") + tabella, tabella, evento, condizione);
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("evasionereale"));
}

void EvasioneReale::accettaScritture(const QString &tabella)
{
    // SQLite's DROP TRIGGER takes no table, while the other engine needs ON followed by the table.
    esegui(m_db->engine() == MotoreDb::SQLite ? QStringLiteral("DROP TRIGGER rifiuto") + tabella
                                            : QStringLiteral("DROP TRIGGER rifiuto") + tabella + QStringLiteral(" ON ") + tabella);
}

// Passes the stored menu and personal parameters, dialog answers, scripted keys, extra environment
// and optional user to the program. When the program does not start, a failure is recorded and
// nullptr is returned.
std::unique_ptr<ProgrammaDiProva> EvasioneReale::avvia(const Richiesta &r)
{
    // the test's own connection is closed while the program works on the company
    m_contesto.reset();
    auto p = std::make_unique<ProgrammaDiProva>(EVASORD_PROG, *m_db, m_ditta.year);
    for (const auto &[chiave, valore] : m_parametri)
        p->parametroMenu(chiave, Variant(valore));
    for (const auto &[sezione, nome, valore] : m_personali)
        p->parametroPersonale(sezione, nome, Variant(valore));
    p->risposteDialoghi(m_risposte);
    p->ambiente(kTastiScrittiEnv, r.tasti());
    for (const auto &[nome, valore] : m_ambiente)
        p->ambiente(nome, valore);
    if (m_utente)
        p->config().utente = *m_utente;
    p->avvia();
    if (!p->attendiAvvio()) {
        ADD_FAILURE() << "il programma non si avvia";
        return nullptr;
    }
    return p;
}

bool EvasioneReale::attendiConteggio(const QString &sql, int n, int ms)
{
    // Polls until the query yields exactly the single value n, such as {"1"} for a count of 1.
    // Polling through righe opens a context, so it is closed again afterwards.
    const bool fatto = MenuServerControl::waitFor([&] { return righe(sql) == QStringList{QString::number(n)}; }, ms);
    // the program goes on with the company
    m_contesto.reset();
    return fatto;
}

QStringList EvasioneReale::esegui(const Richiesta &r, const QString &fine)
{
    const std::unique_ptr<ProgrammaDiProva> programma = avvia(r);
    if (!programma)
        return {};
    ProgrammaDiProva &p = *programma;
    // A dialog text ends a run when it is the completion message, an error message, or contains
    // fine when fine is given.
    const auto finito = [&](const QString &t) {
        return t == QLatin1String("Elaborazione terminata") || t.startsWith(QStringLiteral("Errore n°")) ||
               (!fine.isEmpty() && t.contains(fine));
    };
    // with no run to await, the user's keys end the program themselves; a program that ends
    // before its runs have is not awaited any longer
    bool alTermine = false;
    // Each finished run leaves one ending text, so the wait stops at r.runs() of them or when the
    // program stops. The program is then told to end with "fine".
    if (r.runs() > 0)
        MenuServerControl::waitFor([&] {
            const QStringList testi = p.testiDialoghi();
            alTermine = std::count_if(testi.begin(), testi.end(), finito) >= r.runs();
            return alTermine || !p.menu().programRunning();
        });
    else
        alTermine = p.attendiFine().has_value();
    if (r.runs() > 0)
        p.menu().command("fine");
    const auto uscita = p.attendiFine();
    m_giornaleMenu = p.menu().journalLines();
    // The menu journal is kept even on failure. An unfinished request yields an empty list;
    // otherwise a zero exit code is expected and the dialog texts are returned.
    if (!alTermine) {
        ADD_FAILURE() << "la richiesta non termina: " << p.testiDialoghi().join(" | ").toStdString();
        return {};
    }
    EXPECT_EQ(uscita, 0);
    return p.testiDialoghi();
}

int EvasioneReale::eseguiRun(const QStringList &argomenti, QString *giornale)
{
    const std::unique_ptr<QProcess> run = avviaRun(argomenti);
    return fineRun(*run, giornale);
}

std::unique_ptr<QProcess> EvasioneReale::avviaRun(const QStringList &argomenti, const std::function<void()> &figlio)
{
    m_contesto.reset();
    auto run = std::make_unique<QProcess>();
    if (figlio)
        run->setChildProcessModifier(figlio);
    // The fixed arguments, including a work date of 30 June of the company's year, come before the
    // caller's. figlio, when given, runs in the child process before the program starts.
    run->start(QStringLiteral(EVASORD_RUN),
               QStringList{QStringLiteral("--config"), configurazioneRun(), QStringLiteral("--db"), nomeDbAzienda(*m_db),
                           QStringLiteral("--utente"), QStringLiteral("demo"),
                           QStringLiteral("--data-lavoro"), QStringLiteral("30/06/%1").arg(m_ditta.year)}
                   + argomenti);
    return run;
}

int EvasioneReale::fineRun(QProcess &run, QString *giornale, int ms)
{
    // A run still going after ms is killed and given a bounded wait, and the call returns -1. On a
    // normal finish the standard error becomes the journal; a crash also returns -1.
    if (!run.waitForFinished(ms)) {
        run.kill();
        run.waitForFinished(kAttesaMassimaMs);
        ADD_FAILURE() << "evasord_run non termina";
        return -1;
    }
    if (giornale)
        *giornale = QString::fromUtf8(run.readAllStandardError());
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

// Uses PostgreSQL's lock and activity views to find one backend of this database waiting for an
// ungranted lock, other than escluso and this connection. Returns 0 when there is none or the
// query fails.
int backendInAttesa(QSqlDatabase &d, int escluso)
{
    QSqlQuery q(d);
    return q.exec(QStringLiteral("SELECT a.pid FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                 "WHERE NOT l.granted AND a.datname = current_database() AND a.pid <> %1 "
                                 "AND a.pid <> pg_backend_pid()")
                      .arg(escluso)) &&
                   q.next()
               ? q.value(0).toInt()
               : 0;
}

QStringList EvasioneReale::righe(const QString &sql)
{
    if (!m_contesto) {
        m_contesto = std::make_unique<ContestoDiProva>();
        m_contesto->apriDitta(*m_db);
    }
    return righeDb(sql);
}

void EvasioneReale::confrontaNota(const NotaAttesa &attesa)
{
    // The queries have no WHERE, so the single-element expectations require exactly one note
    // header in the tables. Lines are compared in RigDet order and levels in Qta order.
    EXPECT_EQ(righe("SELECT Anno, NumRif, FattDocumento, PreDoc, GruppoCli, MastroCli, ContoCli, Pagamento, Moneta, "
                    "RagOrd, Provenienza, OrdAnno, OrdNumRif, NumDoc, Stato, DataRif FROM DdtTest"),
              QStringList{attesa.testata});
    EXPECT_EQ(righe("SELECT TotMerce, TotSpese, TotImpon, TotIva, TotDocum, ImponRitAcc FROM DdtTest"),
              QStringList{attesa.totali});
    EXPECT_EQ(righe("SELECT RigDet, RigLiv, TipoRiga, Articolo, Qta, ValUnitario, ValTotale, Iva, NumRifProv, RigaRifProv, "
                    "QtaProv FROM DdtDett ORDER BY RigDet"),
              attesa.righe);
    EXPECT_EQ(righe("SELECT NotaSopra FROM DdtDett WHERE RigDet = 1"), QStringList{attesa.riferimento});
    EXPECT_EQ(righe("SELECT NumRif, RigLiv, Livello1, Livello2, Qta, ValUnitario, ValTotale, QtaProv FROM DdtLiv ORDER BY Qta"),
              attesa.livelli);
    EXPECT_EQ(righe("SELECT NumRif, Riga, Spesa, Importo, Iva FROM DdtSpese"), attesa.spese);
}
