// A run that meets another user's transaction on PostgreSQL, through evasord_run: chosen by the
// server as the victim of a deadlock (or waiting longer than a lock may be waited for), it
// undoes the line it was writing and writes it again, and the run ends as if nothing had
// happened.
#include "evasionereale.h"

#include "menuservercontrol.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <thread>

namespace {

const QString kLivello = QStringLiteral(
    "UPDATE ArticoliProg SET QtaImpCli = QtaImpCli WHERE Articolo = 'ART00005' AND Livello1 = '%1' AND Livello2 = '%2'");

// Another user's transaction in a thread of its own: it takes the progressive row of the
// second level, tells its backend, waits for the word and then asks for the first level's row,
// which the run holds; it commits when it gets it.
class TransazioneAltrui {
public:
    explicit TransazioneAltrui(EvasioneReale &r)
        : m_filo([this, &r] { esegui(r); })
    {
    }
    ~TransazioneAltrui()
    {
        if (!m_viaData)
            m_via.set_value();
        m_filo.join();
    }
    // Its backend, once it holds the row (0 when it failed).
    int backend()
    {
        auto f = m_pronto.get_future();
        return f.wait_for(std::chrono::seconds(60)) == std::future_status::ready ? f.get() : 0;
    }
    void via()
    {
        m_via.set_value();
        m_viaData = true;
    }
    QString errore() const { return m_errore; }

private:
    void esegui(EvasioneReale &r)
    {
        int pid = 0;
        {
            QSqlDatabase d = r.connessione(QStringLiteral("altrui"));
            QSqlQuery q(d);
            // The run's deadlock check comes first: the run is the victim.
            const bool preso = q.exec(QStringLiteral("SET deadlock_timeout = '60s'")) && d.transaction() &&
                               q.exec(kLivello.arg(QStringLiteral("S"), QStringLiteral("ROSSO"))) &&
                               q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next();
            if (preso)
                pid = q.value(0).toInt();
            else
                m_errore = q.lastError().text();
            m_pronto.set_value(pid);
            m_via.get_future().wait();
            if (preso && !(q.exec(kLivello.arg(QStringLiteral("M"), QStringLiteral("BLU"))) && d.commit()))
                m_errore = q.lastError().text() + d.lastError().text();
            q = QSqlQuery();
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("altrui"));
    }

    std::promise<int> m_pronto;
    std::promise<void> m_via;
    bool m_viaData = false;
    QString m_errore;
    std::thread m_filo;
};

// The run takes the first level's progressive row and waits for the second's, held by another
// user, who then asks for the first: the server breaks the deadlock by failing the run's
// statement (the run's check comes first: it waited first, and the other user's check waits a
// minute). The run writes the line again once the other user has committed.
TEST(Conflitti, ARunChosenAsADeadlockVictimWritesTheLineAgain)
{
    EvasioneReale r(MotoreDb::PostgreSQL);
    if (!r.pronta())
        return;
    suite::OrderInput o;
    o.cliente = 2;
    o.righe = {{.articolo = art(5), .prezzo = 20, .livelli = {{"M", "BLU", 3}, {"S", "ROSSO", 2}}}};
    r.ordine(o);
    const QString impegni = QStringLiteral(
        "SELECT Livello1, Livello2, QtaImpCli FROM ArticoliProg WHERE Articolo = 'ART00005' AND Anno = 2024 AND "
        "((Livello1 = 'M' AND Livello2 = 'BLU') OR (Livello1 = 'S' AND Livello2 = 'ROSSO')) ORDER BY Livello1");
    ASSERT_EQ(r.righe(impegni), (QStringList{"M BLU 3", "S ROSSO 2"}));
    QString giornale;
    int esito = -1;
    {
        TransazioneAltrui altrui(r);
        const int pidAltrui = altrui.backend();
        ASSERT_NE(pidAltrui, 0) << altrui.errore().toStdString();
        const std::unique_ptr<QProcess> run = r.avviaRun({});
        {
            QSqlDatabase d = r.connessione(QStringLiteral("osservatore"));
            EXPECT_TRUE(MenuServerControl::waitFor([&] { return backendInAttesa(d, pidAltrui) != 0; }));
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("osservatore"));
        altrui.via();
        esito = r.fineRun(*run, &giornale);
        EXPECT_EQ(altrui.errore(), QString());
    }
    EXPECT_EQ(esito, 0) << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(QStringLiteral("Errore"))) << giornale.toStdString();
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"E"});
    EXPECT_EQ(r.righe("SELECT Livello1, Livello2, QtaEvasa, StatoRiga FROM OrdVenLiv ORDER BY Livello1"),
              (QStringList{"M BLU 3 E", "S ROSSO 2 E"}));
    EXPECT_EQ(r.righe("SELECT Livello1, Livello2, Qta FROM DdtLiv ORDER BY Livello1"),
              (QStringList{"M BLU 3", "S ROSSO 2"}));
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtDett WHERE TipoRiga = 'A'"), QStringList{"1"});
    EXPECT_EQ(r.righe(impegni), (QStringList{"M BLU 0", "S ROSSO 0"}));
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});
}

} // namespace
