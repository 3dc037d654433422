// The recovery in the process of the test, through the real conversion services, on a company of
// a few orders on each engine: a run that the database stopped inside an order leaves its
// documents registered and its orders locked; the recovery finishes that order, closes the
// documents, releases the rest, and a further run then fulfils what is left. An order whose data
// went wrong meanwhile is refused with its reason while the others are finished; with nothing
// interrupted, the recovery ends at once.
#include "aiutoditta.h"
#include "blocchi.h"
#include "cambirichiesta.h"
#include "companyfixture.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "datiditta.h"
#include "evasionediprova.h"
#include "recupero.h"
#include "rifiutidiprova.h"
#include "righediprova.h"
#include "scevaordven.h"
#include "servizievasioneprogramma.h"


namespace {

const QString kUtenteRipristino = QStringLiteral("rossi");

MenuConfig configurazione()
{
    MenuConfig c;
    c.utente = kUtenteRipristino;
    c.dataLavoro = Date::fromYmd(2024, 12, 31);
    return c;
}

class Ripristino : public ::testing::TestWithParam<MotoreDb> {
protected:
    void SetUp() override
    {
        db = ScratchDb::create(GetParam());
        if (!db)
            GTEST_SKIP();
        contesto.creaDitta(*db, suite::FixtureOptions{.orders = 10, .customers = 4, .articles = 10});
        InizProgramma();
        LegaAiutoAllaDitta();
        gsProgramma = QStringLiteral("EVAORD");
        gsProgrammaPar.clear();
        auto d = std::make_unique<DialoghiEvasione>();
        dialoghi = d.get();
        m_dialoghiPrima = impostaDialoghi(std::move(d));
        ImpostaServiziEvasione(&servizi);
        ImpostaGiornaleRipristino([this](const QString &tipo, const QString &testo) { note << tipo + ": " + testo; });
        q = db->open(QStringLiteral("controllo"));
    }

    void TearDown() override
    {
        ImpostaGiornaleRipristino({});
        ImpostaServiziEvasione(nullptr);
        if (dialoghi)
            impostaDialoghi(std::move(m_dialoghiPrima));
        ggRecLock().ChiudiTutti();
        gsUltLock.clear();
        if (q.isValid())
            q.close();
        q = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("controllo"));
    }

    // Every open order of type "OC" into delivery notes on the work date, the dollar at 1.1.
    static void richiesta(scEvaOrdVen &eva)
    {
        eva.otDataEvasione = gtDataLavoro;
        eva.oiAnno = static_cast<int16_t>(gtDataLavoro.year());
        eva.osFattDocOrd = suite::fx::kOrderType;
        eva.osTipoDocEva = suite::fx::kDdtType;
        eva.osPrefDoc = QStringLiteral("B");
        eva.obEvasManule = eva.obEvACorrisp = eva.obSoloASaldo = false;
        eva.ovDataConsDa = eva.ovDataConsA = eva.ovDataRifDa = eva.ovDataDocDa = eva.ovDataDocA = Variant::null();
        eva.ovDataRifA = Variant(gtDataLavoro);
        QString errore;
        ASSERT_FALSE(eva.LetCtrFatDocOrdErr(errore)) << errore.toStdString();
        CaricaCambiRichiesta(eva);
        for (const ElementoVettore &e : eva.ogCambi().Elementi())
            eva.ogCambi().setValore(e.Chiave, true, 1.1);
    }

    // A run of a process of its own: nothing of an earlier engine or of its locks is left.
    void run()
    {
        ggRecLock().ChiudiTutti();
        gsUltLock.clear();
        scEvaOrdVen eva;
        richiesta(eva);
        eva.LanciaEvasioneOrdVen(false);
    }

    EsitoRipristino recupera()
    {
        ggRecLock().ChiudiTutti();
        gsUltLock.clear();
        dialoghi->testi.clear();
        scEvaOrdVen eva;
        richiesta(eva);
        return RecuperaEvasione(eva);
    }

    int conta(const QString &sql) { return static_cast<int>(righeTesto(q, sql).size()); }

    // The first order of type "OC" with lines to deliver, by number.
    int32_t ordineConRighe()
    {
        const QStringList r = righeTesto(q, QStringLiteral("SELECT t.NumRif FROM OrdVenTest t WHERE t.FattDocumento = 'OC'"
                                                    " AND t.Stato IS NULL AND EXISTS (SELECT 1 FROM OrdVenDett d WHERE"
                                                    " d.Anno = t.Anno AND d.NumRif = t.NumRif AND d.TipoRiga = 'A')"
                                                    " ORDER BY t.NumRif"));
        return r.size() > 1 ? r[1].toInt() : 0;
    }

    // The run stopped by the database at the first note line of order `numRif`.
    void runFermata(int32_t numRif)
    {
        rifiutaScrittura(q, GetParam(), QStringLiteral("fermata"), QStringLiteral("DdtDett"), QStringLiteral("INSERT"),
                         QStringLiteral("NEW.NumRifProv = %1").arg(numRif));
        run();
        righeTesto(q, GetParam() == MotoreDb::SQLite ? QStringLiteral("DROP TRIGGER fermata")
                                                   : QStringLiteral("DROP TRIGGER fermata ON DdtDett"));
        ASSERT_GT(conta(QStringLiteral("SELECT Anno FROM DocDaElab")), 0) << "la run non ha lasciato documenti";
    }

    // Nothing of a run is left pending: no registration, lock or saved request, no line marked,
    // every note totalled.
    void nienteInSospeso()
    {
        EXPECT_EQ(conta(QStringLiteral("SELECT Anno FROM DocDaElab")), 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT Anno FROM LockGest")), 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT Utente FROM AppoggioTemp")), 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT Anno FROM OrdVenDett WHERE FlagStato IN ('4', 'B')")), 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT Anno FROM DdtTest WHERE TotDocum IS NULL OR TotDocum = 0")), 0);
    }

    // The orders of type "OC" not fulfilled.
    int aperti()
    {
        return conta(QStringLiteral("SELECT NumRif FROM OrdVenTest WHERE FattDocumento = 'OC' AND (Stato IS NULL OR Stato <> 'E')"));
    }

    ContestoDiProva contesto{configurazione()};
    std::unique_ptr<ScratchDb> db;
    QSqlDatabase q;
    ServiziEvasioneProgramma servizi;
    DialoghiEvasione *dialoghi = nullptr;
    QStringList note;

private:
    std::unique_ptr<Dialoghi> m_dialoghiPrima;
};

TEST_P(Ripristino, AStoppedRunIsFinishedAndTheRestFulfilledAfter)
{
    const int32_t fermato = ordineConRighe();
    ASSERT_GT(fermato, 0);
    runFermata(fermato);

    EXPECT_EQ(recupera(), EsitoRipristino::Completo) << note.join(u'\n').toStdString();
    EXPECT_EQ(dialoghi->testi, QStringList{QStringLiteral("Ripristino terminato")});
    // what it did, order by order, to the caller's journal
    ASSERT_FALSE(note.isEmpty());
    EXPECT_EQ(note.front(), QStringLiteral("ripristino: Ordine 2024/%1: righe da completare").arg(fermato));
    for (const QString &n : note.mid(1))
        EXPECT_TRUE(n.endsWith(QStringLiteral(": non raggiunto, sbloccato"))) << n.toStdString();
    nienteInSospeso();
    EXPECT_EQ(conta(QStringLiteral("SELECT NumRif FROM DdtDett WHERE NumRifProv = %1").arg(fermato)),
              conta(QStringLiteral("SELECT NumRif FROM OrdVenDett WHERE NumRif = %1 AND TipoRiga = 'A'").arg(fermato)))
        << "le righe dell'ordine fermato";

    run();
    nienteInSospeso();
    EXPECT_EQ(aperti(), 0);
    // every article line delivered once, whole
    EXPECT_EQ(conta(QStringLiteral("SELECT d.NumRif FROM OrdVenDett d JOIN OrdVenTest t ON t.Anno = d.Anno AND"
                                   " t.NumRif = d.NumRif WHERE t.FattDocumento = 'OC' AND d.TipoRiga = 'A' AND"
                                   " (d.StatoRiga IS NULL OR d.StatoRiga <> 'E')")),
              0);
}

// The stopped order's VAT code removed meanwhile: the recovery names it, finishes the rest and
// ends with the error list; the order is left as it was, free for a run once corrected.
TEST_P(Ripristino, AnOrderGoneWrongIsRefusedAndTheOthersFinished)
{
    const int32_t fermato = ordineConRighe();
    ASSERT_GT(fermato, 0);
    runFermata(fermato);
    righeTesto(q, QStringLiteral("UPDATE OrdVenDett SET Iva = 'ZZ' WHERE NumRif = %1 AND TipoRiga = 'A'").arg(fermato));

    EXPECT_EQ(recupera(), EsitoRipristino::ConErrori);
    ASSERT_EQ(dialoghi->testi.size(), 2) << dialoghi->testi.join(u'\n').toStdString();
    EXPECT_TRUE(dialoghi->testi[0].contains(QStringLiteral("Ordine n.rif %1 anno 2024 non completato").arg(fermato)))
        << dialoghi->testi[0].toStdString();
    EXPECT_TRUE(dialoghi->testi[0].contains(QStringLiteral("codice IVA inesistente (ZZ)"))) << dialoghi->testi[0].toStdString();
    EXPECT_EQ(dialoghi->testi[1], QStringLiteral("Ripristino terminato"));
    EXPECT_TRUE(note.contains(QStringLiteral("ripristino: Ordine 2024/%1: riga 1: codice IVA inesistente (ZZ)").arg(fermato)))
        << note.join(u'\n').toStdString();
    // the note it alone had opened is removed
    EXPECT_TRUE(note.last().endsWith(QStringLiteral(" senza righe: eliminato"))) << note.join(u'\n').toStdString();
    nienteInSospeso();
    EXPECT_EQ(conta(QStringLiteral("SELECT NumRif FROM DdtDett WHERE NumRifProv = %1").arg(fermato)), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT NumRif FROM OrdVenTest WHERE NumRif = %1 AND Stato IS NULL").arg(fermato)), 1);
}

TEST_P(Ripristino, WithNothingInterruptedItEndsAtOnceAndWritesNothing)
{
    const int daEvadere = aperti();
    ASSERT_GT(daEvadere, 0);
    EXPECT_EQ(recupera(), EsitoRipristino::Completo);
    EXPECT_EQ(dialoghi->testi, QStringList{QStringLiteral("Non risultano evasioni ordini interrotte dell'utente rossi: non "
                                                          "c'\u00e8 nulla da ripristinare.")});
    EXPECT_EQ(note, QStringList{});
    EXPECT_EQ(conta(QStringLiteral("SELECT Anno FROM DdtTest")), 0);
    EXPECT_EQ(aperti(), daEvadere);
}

// A cash sale's movement lock beside the interrupted delivery-note run, which the database will
// not let go: the recovery fails, and the engine's request stays the delivery-note run's (a run
// started next from the same window would otherwise make a cash sale).
TEST_P(Ripristino, AFailingMovementLeavesTheRequestAsItWas)
{
    const int32_t fermato = ordineConRighe();
    ASSERT_GT(fermato, 0);
    runFermata(fermato);
    righeTesto(q, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, PadreTipo, PadreAnno,"
                                 " PadreNumReg) VALUES ('M', 2024, 900, 'rossi', '0', '3', 'O', 0, %1)")
                      .arg(fermato));
    rifiutaScrittura(q, GetParam(), QStringLiteral("trattiene"), QStringLiteral("LockGest"), QStringLiteral("DELETE"),
                     QStringLiteral("OLD.Tipo = 'M'"));

    ggRecLock().ChiudiTutti();
    gsUltLock.clear();
    scEvaOrdVen eva;
    richiesta(eva);
    EXPECT_EQ(RecuperaEvasione(eva), EsitoRipristino::Fallito);
    EXPECT_FALSE(eva.obEvACorrisp);
    EXPECT_EQ(eva.osFattDocOrd, suite::fx::kOrderType);
    ASSERT_FALSE(dialoghi->testi.isEmpty());
    EXPECT_TRUE(dialoghi->testi.front().contains(QStringLiteral("scrittura rifiutata"))) << dialoghi->testi.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Ripristino, kBothEngines, engineParamName);

} // namespace
