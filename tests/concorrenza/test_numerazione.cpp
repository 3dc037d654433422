// Three users side by side on separate orders (delivery notes for two, invoices for the third),
// each order its own document, while another connection holds the lines of the first user's
// first order past the wait for locks and then lets them go: the run asks again and goes on, and
// no number is given up while it waits. The delivery notes and invoices are numbered 1..N, and
// each order's document is the one a serial run of the same requests gives it.
#include "attese.h"
#include "invarianti.h"
#include "processievasione.h"

#include "companyfixture.h"
#include "connessionedb.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "gestrecordset.h"
#include "scratchdb.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int16_t kAnno = 2024;
constexpr int kOrdini = 40;

QStringList leggi(const QString &sql)
{
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql);
    QStringList out;
    for (; !rs.Eof(a); rs.MoveNext(a)) {
        QStringList campi;
        for (int c = 0; c < rs.Recordset(a).FieldsCount(); ++c)
            campi << rs.Recordset(a).Valore(rs.AbsolutePosition(a), c).text();
        out << campi.join(u' ');
    }
    rs.Chiudi(a);
    return out;
}

// Each order's document, by order: its kind, customer, lines and total (not its number, which
// depends on who came first).
QStringList documentiDegliOrdini()
{
    QStringList out;
    for (const char *tipo : {"Ddt", "Fat"})
        out += leggi(QStringLiteral("Select t.OrdNumRif, '%1', t.GruppoCli, t.MastroCli, t.ContoCli, t.TotDocum, (Select "
                                    "Count(*) From %1Dett r Where r.Anno = t.Anno And r.NumRif = t.NumRif) From %1Test t "
                                    "Order By t.OrdNumRif")
                         .arg(QLatin1String(tipo)));
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return a.section(u' ', 0, 0).toInt() < b.section(u' ', 0, 0).toInt();
    });
    return out;
}

class NumerazioneContinua : public ::testing::TestWithParam<MotoreDb> {
protected:
    bool nuovaDitta()
    {
        contesto.reset();
        db.reset();
        db = dittaConcorrente(GetParam(), contesto, kOrdini);
        if (IsSkipped() || !db)
            return false;
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update OrdVenTest Set RagOrd = 'N'"));
        prima = fotografaOrdini();
        return true;
    }

    // u0 and u1 on the two halves of the delivery notes' orders, u2 on the invoices' orders.
    std::vector<RunConcorrente> richieste()
    {
        const QMap<int, QString> tipi = tipiOrdine(kAnno);
        QList<int> ddt;
        for (auto it = tipi.begin(); it != tipi.end(); ++it)
            if (it.value() == QLatin1String("OC"))
                ddt << it.key();
        EXPECT_GE(ddt.size(), 4);
        const int meta = ddt.at(ddt.size() / 2);
        return {{QStringLiteral("u0"), ddt.first(), meta - 1, QStringLiteral("OC"), QStringLiteral("DDT"), QString()},
                {QStringLiteral("u1"), meta, kOrdini, QStringLiteral("OC"), QStringLiteral("DDT"), QString()},
                {QStringLiteral("u2"), 1, kOrdini, QStringLiteral("OCF"), QStringLiteral("FAT"), QString()}};
    }

    std::unique_ptr<ContestoDiProva> contesto;
    std::unique_ptr<ScratchDb> db;
    OrdiniPrima prima;
};

// The backend a lock of `trattenente` holds back, and when its statement started.
std::pair<int, QString> trattenuto(QSqlDatabase &osservatore, int trattenente)
{
    QSqlQuery q(osservatore);
    if (!q.exec(QStringLiteral("SELECT pid, query_start::text FROM pg_stat_activity WHERE %1 = ANY(pg_blocking_pids(pid))")
                    .arg(trattenente)) ||
        !q.next())
        return {0, QString()};
    return {q.value(0).toInt(), q.value(1).toString()};
}

TEST_P(NumerazioneContinua, ARetryGivesUpNoNumberWhileOthersNumberPastIt)
{
    // What the same requests give one after the other.
    if (!nuovaDitta())
        return;
    const std::vector<RunConcorrente> runs = richieste();
    ProcessiEvasione serie(QStringLiteral(EVASORD_RUN), nomeDbAzienda(*db), kAnno);
    for (const RunConcorrente &r : runs) {
        const std::vector<EsitoRun> e = serie.esegui({r}, kAttesaMassimaMs);
        ASSERT_EQ(e.front().codice, 0) << e.front().giornale.toStdString();
    }
    const QStringList attesi = documentiDegliOrdini();
    ASSERT_GT(attesi.size(), 10);

    ASSERT_TRUE(nuovaDitta());
    const QString primo = QString::number(runs.front().ordineDa);
    const bool pg = GetParam() == MotoreDb::PostgreSQL;
    std::vector<EsitoRun> esiti;
    bool riprovato = false;
    {
        QSqlDatabase altra = db->open(QStringLiteral("altrui"));
        QSqlDatabase osservatore = db->open(QStringLiteral("osservatore"));
        ProcessiEvasione processi(QStringLiteral(EVASORD_RUN), nomeDbAzienda(*db), kAnno);
        QSqlQuery q(altra);
        int pidAltrui = 0;
        if (pg) {
            ASSERT_TRUE(altra.transaction());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT NumRif FROM OrdVenDett WHERE Anno = 2024 AND NumRif = ") + primo +
                               QStringLiteral(" FOR UPDATE")))
                << q.lastError().text().toStdString();
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
            pidAltrui = q.value(0).toInt();
        }
        esiti = processi.esegui(runs, kAttesaMassimaMs, [&](const std::function<bool(size_t)> &finita) {
            if (!pg) {
                // The file's write lock held while the runs write: they wait for it, then go on.
                QSqlQuery o(osservatore);
                EXPECT_TRUE(attendiFinche([&] {
                    return finita(0) || (o.exec(QStringLiteral("SELECT COUNT(*) FROM DdtTest")) && o.next() &&
                                         o.value(0).toInt() > 0);
                }));
                EXPECT_TRUE(altra.transaction());
                EXPECT_TRUE(q.exec(QStringLiteral("UPDATE OrdVenDett SET Descrizione = Descrizione WHERE NumRif = ") + primo));
                QThread::msleep(3000);
                EXPECT_TRUE(altra.commit()) << altra.lastError().text().toStdString();
                riprovato = true;
                return;
            }
            // u0 meets the held lines and asks again after each wait for locks while the others
            // number their documents; the holder commits once they are done, or well within the
            // run's attempts.
            QSet<QString> richieste;
            EXPECT_TRUE(attendiFinche([&] {
                if (const std::pair<int, QString> ora = trattenuto(osservatore, pidAltrui); ora.first != 0)
                    richieste.insert(ora.second);
                riprovato = richieste.size() >= 2;
                return (riprovato && ((finita(1) && finita(2)) || richieste.size() >= 5)) || finita(0);
            }));
            EXPECT_TRUE(altra.commit()) << altra.lastError().text().toStdString();
        });
        altra.close();
        osservatore.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("altrui"));
    QSqlDatabase::removeDatabase(QStringLiteral("osservatore"));
    EXPECT_TRUE(riprovato);
    for (const EsitoRun &e : esiti) {
        EXPECT_EQ(e.codice, 0) << e.richiesta.utente.toStdString() << "\n" << e.giornale.toStdString();
        EXPECT_FALSE(e.giornale.contains(QStringLiteral("Errore"))) << e.giornale.toStdString();
    }
    EXPECT_EQ(verificaInvarianti(prima, kAnno), QStringList{});
    EXPECT_EQ(righeRimaste(), QStringList{});
    EXPECT_EQ(documentiDegliOrdini(), attesi);
}

INSTANTIATE_TEST_SUITE_P(Engines, NumerazioneContinua, kBothEngines, engineParamName);

} // namespace
