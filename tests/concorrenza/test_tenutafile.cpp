// On a SQLite file a hold is the whole file's write lock. Another process (the sqlite3 shell)
// takes it with a write of its own left uncommitted while three runs work side by side (delivery
// notes, invoices, a cash sale), keeps it past the runs' wait for locks and lets go by commit,
// rollback or its death: each run ends as an undisturbed one, and what they wrote is what the same
// requests give one after the other. Kept past every attempt, it stops the runs where they stand;
// the recovery and a later run then complete them to the same documents.
#include "attese.h"
#include "invarianti.h"
#include "processievasione.h"

#include "connessionedb.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "orders.h"
#include "scratchdb.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr int16_t kAnno = 2024;
// Work enough that every run is still at it when the last has begun and the other process has
// taken the file: on a busy machine a program starts seconds late, and the sqlite3 shell waits
// seconds for a moment the runs leave the file free.
constexpr int kOrdiniPerRun = 600;
// Past one wait for locks of a run on a SQLite file (15 s), well within its attempts.
constexpr int kTenutaMs = 20000;
// Rounds in which a run may end before the others have begun (a busy machine starts programs
// late): such a round proves nothing of that run and is done again.
constexpr int kGiri = 4;

enum class Fine { Conferma, Annulla, Morte, OltreITentativi };

QString nome(Fine f)
{
    switch (f) {
    case Fine::Conferma: return QStringLiteral("Conferma");
    case Fine::Annulla: return QStringLiteral("Annulla");
    case Fine::Morte: return QStringLiteral("Morte");
    case Fine::OltreITentativi: return QStringLiteral("OltreITentativi");
    }
    return {};
}

// The rows of a query, a text each, read on a connection of the test's own.
QStringList leggi(const ScratchDb &db, const QString &sql)
{
    QStringList out;
    {
        QSqlDatabase d = db.open(QStringLiteral("lettura"));
        QSqlQuery q(d);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList campi;
            for (int c = 0; c < q.record().count(); ++c)
                campi << q.value(c).toString();
            out << campi.join(u' ');
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lettura"));
    return out;
}

// What the runs wrote, numbers included: each run numbers its own kind alone, on customers of
// its own, so a serial run gives the same.
QStringList scritto(const ScratchDb &db)
{
    QStringList out;
    for (const char *t : {"DdtTest", "FatTest"})
        out += leggi(db, QStringLiteral("Select '%1', NumRif, ContoCli, TotDocum, (Select Count(*) From %2Dett r Where "
                                    "r.Anno = t.Anno And r.NumRif = t.NumRif) From %1 t Order By NumRif")
                         .arg(QLatin1String(t), QLatin1String(t).chopped(4)));
    out += leggi(db, QStringLiteral("Select 'MovMagDett', NumReg, RigReg, NumRifProv, RigaRifProv, Articolo, Qta, ValTotale From "
                                "MovMagDett Order By NumReg, RigReg"));
    out += leggi(db, QStringLiteral("Select 'ArticoliProg', Articolo, QtaImpCli, QtaScarico From ArticoliProg Where Anno = 2024 "
                                "Order By Articolo"));
    out += leggi(db, QStringLiteral("Select 'OrdVenTest', NumRif, Stato From OrdVenTest Order By NumRif"));
    return out;
}

// The file's write lock held by another process: the sqlite3 shell, in a transaction with a
// write of its own.
class Trattenitore {
public:
    explicit Trattenitore(const QString &file)
    {
        m_shell.setProgram(QStandardPaths::findExecutable(QStringLiteral("sqlite3")));
        m_shell.setArguments({file});
        m_shell.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Trattenitore()
    {
        if (m_shell.state() != QProcess::NotRunning) {
            m_shell.kill();
            m_shell.waitForFinished(kAttesaMassimaMs);
        }
    }
    Trattenitore(const Trattenitore &) = delete;
    Trattenitore &operator=(const Trattenitore &) = delete;

    bool disponibile() const { return !m_shell.program().isEmpty(); }

    // The shell started on the file before the runs: taking the lock is then one statement away.
    bool apri()
    {
        m_shell.start();
        if (!m_shell.waitForStarted(kAttesaMassimaMs))
            return false;
        m_shell.write(".timeout 600000\nSELECT 'aperto';\n");
        return leggiFinche("aperto");
    }

    // Once the lock is its own.
    bool prendi()
    {
        m_shell.write("BEGIN IMMEDIATE;\nUPDATE OrdVenTest SET Descrizione = Descrizione WHERE NumRif = 1;\nSELECT 'preso';\n");
        return leggiFinche("preso");
    }


    void lascia(Fine f)
    {
        if (f == Fine::Morte) {
            m_shell.kill();
        } else {
            m_shell.write(f == Fine::Annulla ? "ROLLBACK;\n" : "COMMIT;\n");
            m_shell.write(".quit\n");
        }
        EXPECT_TRUE(m_shell.waitForFinished(kAttesaMassimaMs));
        m_uscita += m_shell.readAll();
        if (f != Fine::Morte) {
            EXPECT_FALSE(m_uscita.contains("Error")) << m_uscita.toStdString();
        }
    }

private:
    bool leggiFinche(const QByteArray &parola)
    {
        return attendiFinche([&] {
            m_shell.waitForReadyRead(0);
            m_uscita += m_shell.readAll();
            return m_uscita.contains(parola) || m_shell.state() == QProcess::NotRunning;
        }) && m_uscita.contains(parola);
    }

    QProcess m_shell;
    QByteArray m_uscita;
};

class TenutaDelFile : public ::testing::TestWithParam<Fine> {
protected:
    bool nuovaDitta()
    {
        contesto.reset();
        db.reset();
        contesto = std::make_unique<ContestoDiProva>();
        db = ScratchDb::create(MotoreDb::SQLite);
        if (!db)
            return false;
        contesto->creaDitta(*db, suite::FixtureOptions{.orders = 0, .customers = 6, .articles = 8});
        {
            QSqlDatabase d = db->open(QStringLiteral("ordini"));
            // delivery notes for customers 1-3, invoices for 4-6, cash sales for 1-3 again
            for (int i = 0; i < 3 * kOrdiniPerRun; ++i) {
                const int run = i / kOrdiniPerRun;
                suite::OrderInput o;
                o.cliente = 1 + (run == 1 ? 3 : 0) + i % 3;
                if (run == 1)
                    o.fattDocumento = suite::fx::kOrderTypeToInvoice;
                o.righe = {{.articolo = suite::articleCode(1 + i % 2), .qta = double(1 + i), .prezzo = 38.25},
                           {.articolo = suite::articleCode(3), .qta = 2, .prezzo = 12.5}};
                suite::addOrder(d, o);
            }
            QSqlQuery q(d);
            EXPECT_TRUE(q.exec(QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'")))
                << q.lastError().text().toStdString();
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ordini"));
        prima = fotografaOrdini();
        return true;
    }

    static std::vector<RunConcorrente> richieste()
    {
        const int n = kOrdiniPerRun;
        return {{QStringLiteral("u1"), 1, n, QStringLiteral("OC"), QStringLiteral("DDT"), QString()},
                {QStringLiteral("u2"), n + 1, 2 * n, suite::fx::kOrderTypeToInvoice, QStringLiteral("FAT"), QString()},
                {QStringLiteral("u3"), 2 * n + 1, 3 * n, QStringLiteral("OC"), QString(), QString()}};
    }

    ProcessiEvasione processi() const { return ProcessiEvasione(QStringLiteral(EVASORD_RUN), nomeDbAzienda(*db), kAnno); }

    // Whether every run has begun: each stores its mark first thing, and keeps it to its end.
    bool iniziate()
    {
        return leggi(*db, QStringLiteral("Select Count(Distinct Utente) From LockGest Where Tipo = 'R'")).value(0).toInt() ==
               int(richieste().size());
    }

    std::unique_ptr<ContestoDiProva> contesto;
    std::unique_ptr<ScratchDb> db;
    OrdiniPrima prima;
};

TEST_P(TenutaDelFile, TheRunsWaitForTheFileAndEndAsUndisturbed)
{
    // What the same requests give one after the other, undisturbed.
    if (!nuovaDitta())
        return;
    for (const RunConcorrente &r : richieste()) {
        const EsitoRun e = processi().esegui({r}, kAttesaMassimaMs).front();
        ASSERT_EQ(e.codice, 0) << e.giornale.toStdString();
    }
    const QStringList attesi = scritto(*db);

    const Fine fine = GetParam();
    ProcessiEvasione p = processi();
    std::vector<EsitoRun> esiti;
    for (int giro = 1;; ++giro) {
        ASSERT_TRUE(nuovaDitta());
        Trattenitore altro(db->location());
        if (!altro.disponibile())
            GTEST_SKIP() << "sqlite3 shell not found";
        ASSERT_TRUE(altro.apri());
        bool preso = false;
        std::vector<bool> finitePrima;
        p = processi();
        esiti = p.esegui(richieste(), kAttesaMassimaMs, [&](const std::function<bool(size_t)> &finita) {
            const auto tutte = [&] { return finita(0) && finita(1) && finita(2); };
            const auto unaFinita = [&] { return finita(0) || finita(1) || finita(2); };
            // held once every run has begun, each still at work
            EXPECT_TRUE(attendiFinche([&] { return iniziate() || unaFinita(); }, 5));
            preso = altro.prendi();
            for (size_t i = 0; i < 3; ++i)
                finitePrima.push_back(finita(i));
            if (std::find(finitePrima.begin(), finitePrima.end(), true) != finitePrima.end()) {
                altro.lascia(Fine::Conferma);
                return;
            }
            if (fine == Fine::OltreITentativi) {
                // kept until every run has given up
                EXPECT_TRUE(attendiFinche(tutte, 200));
            } else {
                QThread::msleep(kTenutaMs);
                // nobody ended while the file was held: each run met the hold
                for (size_t i = 0; i < 3; ++i)
                    EXPECT_FALSE(finita(i)) << i;
            }
            altro.lascia(fine == Fine::OltreITentativi ? Fine::Conferma : fine);
        });
        ASSERT_TRUE(preso);
        if (finitePrima == std::vector<bool>(3, false))
            break;
        // a run ended before the file was held: the round is done again
        ASSERT_LT(giro, kGiri) << "in every round a run ended before the others had begun";
    }

    for (const EsitoRun &e : esiti) {
        const std::string chi = e.richiesta.utente.toStdString();
        if (fine != Fine::OltreITentativi) {
            EXPECT_EQ(e.codice, 0) << chi << "\n" << e.giornale.toStdString();
            EXPECT_FALSE(e.giornale.contains(QStringLiteral("Errore"))) << chi << "\n" << e.giornale.toStdString();
            continue;
        }
        // stopped where it stood, with the database's words; it asks for the recovery when it left
        // work (held at its start it has done nothing: at most its mark and part of its saved
        // request stay, which its next run finds over and removes)
        EXPECT_TRUE(e.codice == 1 || e.codice == 3) << chi << "\n" << e.giornale.toStdString();
        EXPECT_TRUE(e.giornale.contains(QStringLiteral("database is locked"))) << chi << "\n" << e.giornale.toStdString();
        if (e.giornale.contains(QStringLiteral("lanciare il programma di ripristino"))) {
            const EsitoRun r = p.recupera(e.richiesta.utente, kAttesaMassimaMs);
            EXPECT_EQ(r.codice, 0) << chi << "\n" << r.giornale.toStdString();
        } else {
            QStringList lasciate = righeRimaste().filter(QStringLiteral(" di ") + e.richiesta.utente);
            lasciate.removeIf([](const QString &r) {
                return r.startsWith(QStringLiteral("LockGest R ")) || r.startsWith(QStringLiteral("AppoggioTemp "));
            });
            EXPECT_EQ(lasciate, QStringList{}) << chi << "\n" << e.giornale.toStdString();
        }
        const EsitoRun resto = p.esegui({e.richiesta}, kAttesaMassimaMs).front();
        EXPECT_TRUE(resto.codice == 0 || resto.codice == 4) << chi << "\n" << resto.giornale.toStdString();
    }
    EXPECT_EQ(righeRimaste(), QStringList{});
    EXPECT_EQ(verificaInvarianti(prima, kAnno), QStringList{});
    EXPECT_EQ(scritto(*db), attesi);
}

std::string nomeCaso(const ::testing::TestParamInfo<Fine> &i)
{
    return nome(i.param).toStdString();
}

INSTANTIATE_TEST_SUITE_P(SQLite, TenutaDelFile, ::testing::Values(Fine::Conferma, Fine::Annulla, Fine::Morte), nomeCaso);
INSTANTIATE_TEST_SUITE_P(SQLiteOltre, TenutaDelFile, ::testing::Values(Fine::OltreITentativi), nomeCaso);

} // namespace
