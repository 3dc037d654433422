// Two programs side by side on PostgreSQL, making delivery notes, invoices or cash sales, while
// another program holds one record that one of them must write: an order's row, an order's lock
// row, an order line, a product progressive; for notes and invoices the header of a document an
// order joins, a document's lock row as the run stores it, and the lock rows of the documents a
// run is closing (held as the run reaches its closing); for cash sales the movement number
// another program is storing, and the header and rows of a movement about to be posted. The
// holder lets go once a run has met the hold past the wait for locks and asked again: it commits,
// rolls back, changes what it holds and commits, or dies. The runs end as undisturbed ones (a
// lock row the holder keeps is named by its holder), the holder's change is kept, and what the
// runs wrote holds as the other rounds check it.
#include "attese.h"
#include "attesepg.h"
#include "invarianti.h"
#include "processievasione.h"

#include "contestodiprova.h"
#include "orders.h"
#include "scratchdb.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <future>

namespace {

constexpr int16_t kAnno = 2024;
const QString kTrattenitore = QStringLiteral("trattenitore");

// The kind of run: delivery notes, invoices, a cash sale (a posted stock movement).
enum class Tipo { Ddt, Fat, Corrispettivo };
enum class Record {
    Ordine, BloccoOrdine, Testata, RigaOrdine, Progressivo, BloccoNota, Chiusura,
    TestataMovimento, RigheMovimento
};
enum class Fine { Conferma, Annulla, Modifica, Morte };

struct Caso {
    Tipo tipo;
    Record record;
    Fine fine;
};

QString nome(Tipo t)
{
    switch (t) {
    case Tipo::Ddt: return QStringLiteral("Ddt");
    case Tipo::Fat: return QStringLiteral("Fat");
    case Tipo::Corrispettivo: return QStringLiteral("Corrispettivo");
    }
    return {};
}

QString nome(Record r)
{
    switch (r) {
    case Record::Ordine: return QStringLiteral("Ordine");
    case Record::BloccoOrdine: return QStringLiteral("BloccoOrdine");
    case Record::Testata: return QStringLiteral("Testata");
    case Record::RigaOrdine: return QStringLiteral("RigaOrdine");
    case Record::Progressivo: return QStringLiteral("Progressivo");
    case Record::BloccoNota: return QStringLiteral("BloccoNota");
    case Record::Chiusura: return QStringLiteral("Chiusura");
    case Record::TestataMovimento: return QStringLiteral("TestataMovimento");
    case Record::RigheMovimento: return QStringLiteral("RigheMovimento");
    }
    return {};
}

QString nome(Fine f)
{
    switch (f) {
    case Fine::Conferma: return QStringLiteral("Conferma");
    case Fine::Annulla: return QStringLiteral("Annulla");
    case Fine::Modifica: return QStringLiteral("Modifica");
    case Fine::Morte: return QStringLiteral("Morte");
    }
    return {};
}

// A lock row the holder stores as its own, which the run meets at its key.
bool bloccoDelTrattenitore(Record r)
{
    return r == Record::BloccoOrdine || r == Record::BloccoNota;
}

// What the holder holds, taken in its transaction before the runs start (at a gate, once the
// first run stands there); what it changes; how the change is seen.
struct Presa {
    QStringList prendi;
    QString cambia;
    QString verifica; // counts the rows that show the change
    QString cancello; // where the first run waits until the hold is taken: a LockGest row it updates
};

// The document of customer 1 made before the runs, which the first run's order 1 joins.
constexpr int kNotaCliente1 = 1;
// The movement the second cash sale takes (the one made before the runs is the first).
constexpr int kMovimentoNuovo = 2;

QString tabellaTestate(Tipo t)
{
    return t == Tipo::Fat ? QStringLiteral("FatTest") : QStringLiteral("DdtTest");
}

QString tipoBlocco(Tipo t)
{
    return t == Tipo::Fat ? QStringLiteral("F") : QStringLiteral("D");
}

Presa presa(Tipo tipo, Record r)
{
    const QString n = QString::number(kNotaCliente1);
    const QString testate = tabellaTestate(tipo);
    const QString blocco = tipoBlocco(tipo);
    // the rows of the first run's movement, found by the lock the run holds on it
    const auto delMovimento = [](const QString &tabella) {
        return QStringLiteral(" WHERE EXISTS (SELECT 1 FROM LockGest L WHERE L.Tipo = 'M' AND L.Anno = %1.Anno AND "
                              "L.NumReg = %1.NumReg AND L.Utente = 'utente1')")
            .arg(tabella);
    };
    switch (r) {
    case Record::Ordine:
        return {{QStringLiteral("SELECT * FROM OrdVenTest WHERE Anno = 2024 AND NumRif = 3 FOR UPDATE")},
                QStringLiteral("UPDATE OrdVenTest SET Descrizione = 'CAMBIATO' WHERE Anno = 2024 AND NumRif = 3"),
                QStringLiteral("SELECT COUNT(*) FROM OrdVenTest WHERE Descrizione = 'CAMBIATO' AND Stato = 'E'"),
                {}};
    case Record::BloccoOrdine:
        return {{QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('O', 2024, 3, "
                                "'trattenitore', '0', '3')")},
                QStringLiteral("UPDATE LockGest SET Varie = 'CAMBIATO' WHERE Tipo = 'O' AND NumReg = 3"),
                QString(),
                {}};
    case Record::Testata:
        return {{QStringLiteral("SELECT * FROM %1 WHERE Anno = 2024 AND NumRif = %2 FOR UPDATE").arg(testate, n)},
                QStringLiteral("UPDATE %1 SET AspettoBene = 'CAMBIATO' WHERE Anno = 2024 AND NumRif = %2").arg(testate, n),
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AspettoBene = 'CAMBIATO'").arg(testate),
                {}};
    case Record::RigaOrdine:
        return {{QStringLiteral("SELECT * FROM OrdVenDett WHERE Anno = 2024 AND NumRif = 3 AND RigDet = 2 FOR UPDATE")},
                QStringLiteral("UPDATE OrdVenDett SET Descrizione = 'CAMBIATO' WHERE Anno = 2024 AND NumRif = 3 AND RigDet = 2"),
                QStringLiteral("SELECT COUNT(*) FROM OrdVenDett WHERE Descrizione = 'CAMBIATO' AND StatoRiga = 'E'"),
                {}};
    case Record::Progressivo:
        return {{QStringLiteral("SELECT * FROM ArticoliProg WHERE Anno = 2024 AND Articolo = 'ART00003' FOR UPDATE")},
                QStringLiteral("UPDATE ArticoliProg SET QtaOrdFor = 7 WHERE Anno = 2024 AND Articolo = 'ART00003'"),
                QStringLiteral("SELECT COUNT(*) FROM ArticoliProg WHERE Anno = 2024 AND Articolo = 'ART00003' AND QtaOrdFor = 7"),
                {}};
    case Record::BloccoNota:
        return {{QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('%1', 2024, %2, "
                                "'trattenitore', '0', '3')")
                     .arg(blocco, n)},
                QStringLiteral("UPDATE LockGest SET Varie = 'CAMBIATO' WHERE Tipo = '%1' AND NumReg = %2").arg(blocco, n),
                QString(),
                {}};
    case Record::Chiusura:
        // the first run's documents' lock rows, but for the one its closing stands on; the change
        // is of their headers, which the closing reads again
        return {{QStringLiteral("SELECT * FROM LockGest WHERE Tipo = '%1' AND Utente = 'utente1' FOR UPDATE SKIP LOCKED")
                     .arg(blocco)},
                QStringLiteral("UPDATE %1 SET AspettoBene = 'CAMBIATO' WHERE EXISTS (SELECT 1 FROM LockGest L WHERE "
                               "L.Tipo = '%2' AND L.Anno = %1.Anno AND L.NumReg = %1.NumRif AND L.Utente = 'utente1')")
                    .arg(testate, blocco),
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AspettoBene = 'CAMBIATO' AND TotDocum > 0").arg(testate),
                QStringLiteral("NEW.Tipo = '%1' AND NEW.Stato = '2' AND NEW.Utente = 'utente1'").arg(blocco)};
    case Record::TestataMovimento:
        // another program of the suite storing the movement number a run is about to take
        return {{QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg, MagCausale, AutMan) VALUES (2024, %1, "
                                "'2024-12-31', 'VEN', 'M')")
                     .arg(kMovimentoNuovo)},
                QStringLiteral("UPDATE MovMagTes SET Note = 'CAMBIATO' WHERE Anno = 2024 AND NumReg = %1").arg(kMovimentoNuovo),
                QStringLiteral("SELECT COUNT(*) FROM MovMagTes WHERE Note = 'CAMBIATO'"),
                {}};
    case Record::RigheMovimento:
        // the rows of the first run's movement, written and about to be posted, and its header
        return {{QStringLiteral("SELECT * FROM MovMagDettApp") + delMovimento(QStringLiteral("MovMagDettApp")) +
                     QStringLiteral(" FOR UPDATE"),
                 QStringLiteral("SELECT * FROM MovMagTes") + delMovimento(QStringLiteral("MovMagTes")) +
                     QStringLiteral(" FOR UPDATE")},
                QStringLiteral("UPDATE MovMagTes SET Note = 'CAMBIATO'") + delMovimento(QStringLiteral("MovMagTes")),
                QStringLiteral("SELECT COUNT(*) FROM MovMagTes WHERE Note = 'CAMBIATO'"),
                QStringLiteral("NEW.Tipo = 'M' AND NEW.Stato = '3' AND NEW.Utente = 'utente1'")};
    }
    return {};
}

// The records each kind of run writes that another program may hold.
std::vector<Record> recordDelTipo(Tipo t)
{
    if (t == Tipo::Corrispettivo)
        return {Record::Ordine, Record::BloccoOrdine, Record::RigaOrdine, Record::Progressivo, Record::TestataMovimento,
                Record::RigheMovimento};
    return {Record::Ordine,      Record::BloccoOrdine, Record::Testata, Record::RigaOrdine,
            Record::Progressivo, Record::BloccoNota,   Record::Chiusura};
}

// The first run waits at the gate until the hold is taken (no wait for locks of its own: the
// gate is the test's, not another program's hold).
QStringList cancello(const QString &condizione)
{
    return {QStringLiteral("CREATE FUNCTION cancello() RETURNS trigger AS $$ BEGIN PERFORM pg_advisory_lock_shared(69); "
                           "PERFORM pg_advisory_unlock_shared(69); RETURN NEW; END $$ LANGUAGE plpgsql SET lock_timeout = 0"),
            QStringLiteral("CREATE TRIGGER cancello BEFORE UPDATE ON LockGest FOR EACH ROW WHEN (") + condizione +
                QStringLiteral(") EXECUTE FUNCTION cancello()")};
}
bool esegui(QSqlDatabase &d, const QString &sql, int *righe = nullptr)
{
    QSqlQuery q(d);
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    if (righe)
        *righe = q.numRowsAffected();
    return ok;
}

int intero(QSqlDatabase &d, const QString &sql)
{
    QSqlQuery q(d);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

class Trattenute : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        db = ScratchDb::create(MotoreDb::PostgreSQL);
        if (IsSkipped() || !db)
            return;
        contesto = std::make_unique<ContestoDiProva>();
        suite::FixtureOptions ditta;
        ditta.orders = 0;
        ditta.customers = 6;
        ditta.articles = 8;
        contesto->creaDitta(*db, ditta);
        QSqlDatabase d = db->open(QStringLiteral("ordini"));
        // orders 1-6 the first run's (customers 1-3), 7-12 the second's (customers 4-6), on the same
        // articles; 13 of customer 1, made into a document before
        const Tipo tipo = GetParam().tipo;
        for (int i = 1; i <= 13; ++i) {
            suite::OrderInput o;
            if (tipo == Tipo::Fat)
                o.fattDocumento = suite::fx::kOrderTypeToInvoice;
            o.cliente = i == 13 ? 1 : (i <= 6 ? 1 + (i - 1) % 3 : 4 + (i - 7) % 3);
            o.righe = {{.articolo = suite::articleCode(1), .qta = double(i), .prezzo = 38.25},
                       {.articolo = suite::articleCode(3), .qta = 2, .prezzo = 12.5}};
            suite::addOrder(d, o);
        }
        // the order type's stock causal, for cash sales
        if (tipo == Tipo::Corrispettivo)
            esegui(d, QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'"));
        if (const Presa p = presa(tipo, GetParam().record); !p.cancello.isEmpty())
            for (const QString &sql : cancello(p.cancello))
                esegui(d, sql);
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("ordini"));
    }

    ProcessiEvasione processi() const { return ProcessiEvasione(QStringLiteral(EVASORD_RUN), nomeDbAzienda(*db), kAnno); }

    RunConcorrente run(const QString &utente, int da, int a) const
    {
        RunConcorrente r;
        r.utente = utente;
        r.ordineDa = da;
        r.ordineA = a;
        if (GetParam().tipo == Tipo::Fat) {
            r.tipoOrdine = suite::fx::kOrderTypeToInvoice;
            r.tipoDoc = QStringLiteral("FAT");
        } else if (GetParam().tipo == Tipo::Corrispettivo) {
            r.tipoDoc.clear();
        }
        return r;
    }

    std::unique_ptr<ScratchDb> db;
    std::unique_ptr<ContestoDiProva> contesto;
};

// What the holder did, as the test's other thread saw it.
struct Trattenimento {
    bool incontrato = false; // a run waited for the hold
    bool riprovato = false;  // ... and asked again after the wait for locks
    int cambiate = 0;        // rows changed by the holder
};

// The holder and its watcher, on connections of their own in a thread of their own: the hold is
// taken before `pronto`; once a run has met it and asked again (or every run has ended), it ends
// as the case says.
Trattenimento trattieni(const ScratchDb &db, const Caso &c, std::promise<void> &pronto, const std::atomic<bool> &finiti)
{
    Trattenimento t;
    {
        QSqlDatabase altra = db.open(QStringLiteral("trattenitore"));
        QSqlDatabase osservatore = db.open(QStringLiteral("osservatore"));
        QSqlDatabase cancello = db.open(QStringLiteral("cancello"));
        const Presa p = presa(c.tipo, c.record);
        const int pidAltra = intero(altra, QStringLiteral("SELECT pg_backend_pid()"));
        const int pidCancello = intero(cancello, QStringLiteral("SELECT pg_backend_pid()"));
        const bool alCancello = !p.cancello.isEmpty();
        EXPECT_TRUE(altra.transaction());
        if (alCancello)
            esegui(cancello, QStringLiteral("SELECT pg_advisory_lock(69)"));
        else
            for (const QString &sql : p.prendi)
                esegui(altra, sql);
        pronto.set_value();
        if (alCancello) {
            EXPECT_TRUE(attendiFinche([&] { return attesaSuLock(osservatore, pidCancello).pid != 0 || finiti; }));
            for (const QString &sql : p.prendi)
                esegui(altra, sql);
            esegui(cancello, QStringLiteral("SELECT pg_advisory_unlock(69)"));
        }
        AttesaSuLock prima;
        attendiFinche([&] { return (prima = attesaSuLock(osservatore, pidAltra)).pid != 0 || finiti; });
        t.incontrato = prima.pid != 0;
        if (t.incontrato)
            attendiFinche([&] {
                const AttesaSuLock ora = attesaSuLock(osservatore, pidAltra);
                t.riprovato = ora.pid != 0 && (ora.pid != prima.pid || ora.inizio != prima.inizio);
                return t.riprovato || finiti;
            });
        switch (c.fine) {
        case Fine::Conferma: EXPECT_TRUE(altra.commit()) << altra.lastError().text().toStdString(); break;
        case Fine::Annulla: EXPECT_TRUE(altra.rollback()) << altra.lastError().text().toStdString(); break;
        case Fine::Modifica:
            esegui(altra, p.cambia, &t.cambiate);
            EXPECT_TRUE(altra.commit()) << altra.lastError().text().toStdString();
            break;
        case Fine::Morte:
            esegui(osservatore, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pidAltra));
            break;
        }
        altra.close();
        osservatore.close();
        cancello.close();
    }
    for (const char *n : {"trattenitore", "osservatore", "cancello"})
        QSqlDatabase::removeDatabase(QLatin1String(n));
    return t;
}

TEST_P(Trattenute, TheRunsMeetAHeldRecordAndEndAsUndisturbed)
{
    if (!db)
        return;
    const Caso c = GetParam();
    ProcessiEvasione p = processi();
    const OrdiniPrima prima = fotografaOrdini();
    // the note of customer 1 that order 1 joins
    const EsitoRun preparazione = p.esegui({run(QStringLiteral("utente0"), 13, 13)}, kAttesaMassimaMs).front();
    ASSERT_EQ(preparazione.codice, 0) << preparazione.giornale.toStdString();

    std::promise<void> pronto;
    std::atomic<bool> finiti = false;
    std::future<Trattenimento> trattenimento =
        std::async(std::launch::async, [&] { return trattieni(*db, c, pronto, finiti); });
    pronto.get_future().wait();
    const std::vector<EsitoRun> esiti =
        p.esegui({run(QStringLiteral("utente1"), 1, 6), run(QStringLiteral("utente2"), 7, 12)}, kAttesaMassimaMs);
    finiti = true;
    const Trattenimento t = trattenimento.get();
    EXPECT_TRUE(t.incontrato);
    EXPECT_TRUE(t.riprovato);

    // A lock row the holder keeps stops the run that needs it, in the holder's name; any other
    // hold only delays the runs.
    const bool bloccoTenuto = bloccoDelTrattenitore(c.record) && (c.fine == Fine::Conferma || c.fine == Fine::Modifica);
    for (const EsitoRun &e : esiti) {
        const std::string chi = e.richiesta.utente.toStdString();
        if (bloccoTenuto && e.codice == 3) {
            EXPECT_TRUE(e.giornale.contains(QStringLiteral(" in uso da trattenitore"))) << chi << "\n" << e.giornale.toStdString();
            EXPECT_FALSE(e.giornale.contains(QStringLiteral("utente sconosciuto"))) << chi << "\n" << e.giornale.toStdString();
        } else {
            EXPECT_EQ(e.codice, 0) << chi << "\n" << e.giornale.toStdString();
            EXPECT_FALSE(e.giornale.contains(QStringLiteral("Errore"))) << chi << "\n" << e.giornale.toStdString();
        }
    }
    // the holder's own lock goes as its program would let it go; then what a stopped run left is
    // recovered and the rest fulfilled
    if (bloccoDelTrattenitore(c.record)) {
        QSqlDatabase d = db->open(QStringLiteral("pulizia"));
        esegui(d, QStringLiteral("DELETE FROM LockGest WHERE Utente = 'trattenitore'"));
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("pulizia"));
    }
    for (const EsitoRun &e : esiti) {
        if (e.codice == 0)
            continue;
        if (!righeRimaste().filter(QStringLiteral("di ") + e.richiesta.utente).isEmpty()) {
            const EsitoRun r = p.recupera(e.richiesta.utente, kAttesaMassimaMs);
            EXPECT_EQ(r.codice, 0) << r.giornale.toStdString();
        }
        const EsitoRun resto = p.esegui({e.richiesta}, kAttesaMassimaMs).front();
        EXPECT_TRUE(resto.codice == 0 || resto.codice == 4) << resto.giornale.toStdString();
    }
    EXPECT_EQ(ordiniEvasi(kAnno).size(), 13);
    EXPECT_EQ(righeRimaste(), QStringList{});
    EXPECT_EQ(verificaInvarianti(prima, kAnno), QStringList{});
    const Presa presaFatta = presa(c.tipo, c.record);
    if (c.fine == Fine::Modifica && !presaFatta.verifica.isEmpty()) {
        EXPECT_GT(t.cambiate, 0);
        QSqlDatabase d = db->open(QStringLiteral("verifica"));
        EXPECT_EQ(intero(d, presaFatta.verifica), t.cambiate) << presaFatta.verifica.toStdString();
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("verifica"));
    }
}

std::vector<Caso> casi()
{
    std::vector<Caso> out;
    for (Tipo t : {Tipo::Ddt, Tipo::Fat, Tipo::Corrispettivo})
        for (Record r : recordDelTipo(t))
            for (Fine f : {Fine::Conferma, Fine::Annulla, Fine::Modifica, Fine::Morte})
                out.push_back({t, r, f});
    return out;
}

std::string nomeCaso(const ::testing::TestParamInfo<Caso> &info)
{
    return (nome(info.param.tipo) + nome(info.param.record) + nome(info.param.fine)).toStdString();
}

// The cases reach PostgreSQL alone (named so, for both routes).
INSTANTIATE_TEST_SUITE_P(PostgreSQL, Trattenute, ::testing::ValuesIn(casi()), nomeCaso);

} // namespace
