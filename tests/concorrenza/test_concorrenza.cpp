// Two and four programs fulfilling overlapping ranges of orders at once on one company
// database, on SQLite and PostgreSQL: no order line fulfilled twice, no number given twice, no
// committed quantity lost, nothing left locked, registered or saved. A program gives up only on
// an order that another program of the round was given (it holds it, or fulfilled it meanwhile)
// and then leaves nothing behind; programs on separate orders never stop each other, whatever
// documents of the same customers they share.
//
// The reduced form runs here; concorrenza.sh runs the full form (more rounds, larger companies)
// through the same tests with EVASORD_CONC_GIRI, EVASORD_CONC_ORDINI and EVASORD_CONC_SEME.
#include "attese.h"
#include "invarianti.h"
#include "processievasione.h"

#include "companyfixture.h"
#include "connessionedb.h"
#include "contesto.h"
#include "utilgenerali.h"
#include "contestodiprova.h"
#include "scratchdb.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

constexpr int16_t kAnno = 2024;

int variabile(const char *nome, int predefinito)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(nome, &ok);
    return ok && v > 0 ? v : predefinito;
}

QString righe(const QStringList &l)
{
    return l.join(QStringLiteral("\n"));
}

// Whether the program gave up on an order that another program of the round was given: the
// other held its lock ("in uso da" that program's user; "utente sconosciuto" when the other
// stored the lock row in the same instant, so that it could not be read), or fulfilled it since
// the selection.
bool rinunciaAmmessa(const EsitoRun &e, const std::vector<EsitoRun> &esiti)
{
    static const QRegularExpression inUso(QStringLiteral("Ordini vendita n\\.rif (\\d+) anno \\d+ in uso da (\\S+)"));
    static const QRegularExpression evaso(QStringLiteral("Ord n\\.rif (\\d+) anno \\d+ Gi\u00e0 evaso\\."));
    int numero = 0;
    QString titolare;
    if (const QRegularExpressionMatch m = inUso.match(e.giornale); m.hasMatch()) {
        numero = m.captured(1).toInt();
        if (!e.giornale.mid(m.capturedStart(2)).startsWith(QStringLiteral("utente sconosciuto")))
            titolare = m.captured(2);
    } else if (const QRegularExpressionMatch v = evaso.match(e.giornale); v.hasMatch()) {
        numero = v.captured(1).toInt();
    } else {
        return false;
    }
    return std::any_of(esiti.begin(), esiti.end(), [&](const EsitoRun &altro) {
        return &altro != &e && (titolare.isEmpty() || altro.richiesta.utente.compare(titolare, Qt::CaseInsensitive) == 0) &&
               numero >= altro.richiesta.ordineDa && numero <= altro.richiesta.ordineA;
    });
}

// Overlapping ranges over orders 1..n for `programmi` programs: each range reaches into the next.
std::vector<RunConcorrente> intervalli(int programmi, int n, const QString &tipoDoc, QRandomGenerator *caso = nullptr)
{
    std::vector<RunConcorrente> out;
    const int passo = n / (programmi + 1);
    if (programmi < 0) {
        // Side by side: each its own orders, all on the same customers and articles.
        programmi = -programmi;
        for (int i = 0; i < programmi; ++i)
            out.push_back({QStringLiteral("utente%1").arg(i + 1), 1 + i * n / programmi, (i + 1) * n / programmi,
                           QStringLiteral("OC"), tipoDoc, QString()});
        return out;
    }
    for (int i = 0; i < programmi; ++i) {
        RunConcorrente r;
        r.utente = QStringLiteral("utente%1").arg(i + 1);
        r.ordineDa = 1 + i * passo;
        r.ordineA = std::min(n, r.ordineDa + 2 * passo - 1);
        if (caso) {
            r.ordineDa = 1 + int(caso->bounded(n));
            r.ordineA = std::min(n, r.ordineDa + int(caso->bounded(n / 2)) + 1);
        }
        if (i == programmi - 1 && !caso)
            r.ordineA = n;
        r.tipoDoc = tipoDoc;
        out.push_back(r);
    }
    return out;
}

class Concorrenza : public ::testing::TestWithParam<MotoreDb> {
protected:
    // A new company of `ordini` orders; the checks must hold on it before any run.
    bool nuovaDitta(int ordini)
    {
        contesto.reset();
        db.reset();
        db = dittaConcorrente(GetParam(), contesto, ordini);
        if (IsSkipped() || !db)
            return false;
        prima = fotografaOrdini();
        EXPECT_EQ(verificaInvarianti(prima, kAnno), QStringList{});
        return !HasFailure();
    }

    // The runs at once, then every check; `giro` names the round in the failures.
    void verificaGiro(const std::vector<RunConcorrente> &richieste, const QString &giro)
    {
        ProcessiEvasione processi(QStringLiteral(EVASORD_RUN), nomeDbAzienda(*db), kAnno);
        const std::vector<EsitoRun> esiti = processi.esegui(richieste, kAttesaMassimaMs);
        verificaEsiti(esiti, giro);
        // The interrupted runs of the losers, recovered (once per user: two sessions may share one).
        QStringList recuperati;
        for (const EsitoRun &e : esiti) {
            const QString &u = e.richiesta.utente;
            const QStringList rimaste = righeRimaste().filter(QStringLiteral("di ") + u);
            if (recuperati.contains(u) || rimaste.isEmpty())
                continue;
            recuperati << u;
            const bool bloccato = std::any_of(esiti.begin(), esiti.end(), [&](const EsitoRun &x) {
                return x.richiesta.utente == u && (rinunciaAmmessa(x, esiti) || (unSoloUtente && registrazioneDoppia(x)));
            });
            EXPECT_TRUE(bloccato) << giro.toStdString() << ": " << u.toStdString() << " left rows without meeting a lock\n"
                                  << e.giornale.toStdString();
            const EsitoRun r = processi.recupera(u, kAttesaMassimaMs);
            EXPECT_EQ(r.codice, 0) << giro.toStdString() << ": recovery of " << u.toStdString() << "\n"
                                   << r.giornale.toStdString();
        }
        EXPECT_EQ(righe(righeRimaste()), QString()) << giro.toStdString();
        EXPECT_EQ(righe(verificaInvarianti(prima, kAnno)), QString()) << giro.toStdString();
    }

    static bool registrazioneDoppia(const EsitoRun &e)
    {
        return e.codice == 3 && e.giornale.contains(QStringLiteral("Errore n°3022")) &&
               e.giornale.contains(QStringLiteral("DocDaElab"));
    }

    void verificaEsiti(const std::vector<EsitoRun> &esiti, const QString &giro)
    {
        const QList<int> evasi = ordiniEvasi(kAnno);
        int perdenti = 0;
        for (const EsitoRun &e : esiti) {
            const std::string chi = giro.toStdString() + ": " + e.richiesta.utente.toStdString();
            // Two sessions of one user share the user's saved request: the second to save it
            // refuses to start.
            if (unSoloUtente && e.codice == 1 &&
                e.giornale.contains(QStringLiteral("Errore durante la creazione del file temporaneo delle selezioni"))) {
                ++perdenti;
                continue;
            }
            // ... and the user's registration of the documents of a run: the second to register the
            // same open document stops on the duplicate key, and its run is left for the recovery;
            // a session starting after the other registered its documents is refused, told that
            // the other is going (or, when the other has ended meanwhile, interrupted).
            if (unSoloUtente &&
                (registrazioneDoppia(e) || e.giornale.contains(QStringLiteral("Risultano delle elaborazioni interrotte")) ||
                 e.giornale.contains(QStringLiteral("attendere che termini prima di lanciarne un'altra")))) {
                ++perdenti;
                continue;
            }
            EXPECT_TRUE(e.terminata()) << chi << "\n" << e.giornale.toStdString();
            // A document another run holds is passed over, never asked for.
            EXPECT_FALSE(e.giornale.contains(QStringLiteral("Doc. in uso da")))
                << chi << ": stopped on a document of another run\n" << e.giornale.toStdString();
            if (e.bloccata()) {
                EXPECT_TRUE(rinunciaAmmessa(e, esiti))
                    << chi << ": gave up on an order that no other program was given\n" << e.giornale.toStdString();
                ++perdenti;
                continue;
            }
            // Errors only after giving up.
            EXPECT_NE(e.codice, 3) << chi << "\n" << e.giornale.toStdString();
            // A run that met no lock fulfilled its whole range.
            for (int n = e.richiesta.ordineDa; n <= e.richiesta.ordineA; ++n) {
                if (tipoOrdine(n) == e.richiesta.tipoOrdine) {
                    EXPECT_TRUE(evasi.contains(n)) << chi << ": order " << n << " left open\n" << e.giornale.toStdString();
                }
            }
        }
        std::printf("%s: %d of %zu programs gave up on a record in use; %lld orders fulfilled\n", qPrintable(giro),
                    perdenti, esiti.size(), static_cast<long long>(evasi.size()));
    }

    // Rounds of `programmi` runs at once: the first on fixed ranges, the others on drawn ones.
    // A negative number of programs puts their ranges side by side, in every round.
    void giri(int programmi, const QString &tipoOrdine, const QString &tipoDoc, const QString &utente = {},
              const QString &raggruppa = {})
    {
        unSoloUtente = !utente.isEmpty();
        const int giri = variabile("EVASORD_CONC_GIRI", 1);
        const int ordini = variabile("EVASORD_CONC_ORDINI", 40);
        QRandomGenerator caso(quint32(variabile("EVASORD_CONC_SEME", 1)));
        for (int g = 1; g <= giri && !HasFailure(); ++g) {
            if (!nuovaDitta(ordini))
                return;
            // The order type's stock causal for cash sales.
            if (tipoDoc.isEmpty())
                ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update FattDocumenti Set MagCausaleRientro = 'VEN' "
                                                               "Where FattDocumento = ") +
                                                    UtilGenerali::SqlValore(Variant(tipoOrdine), 8));
            std::vector<RunConcorrente> runs = intervalli(programmi, ordini, tipoDoc, g > 1 ? &caso : nullptr);
            for (RunConcorrente &r : runs) {
                r.tipoOrdine = tipoOrdine;
                if (!utente.isEmpty())
                    r.utente = utente;
                r.raggruppa = raggruppa;
            }
            verificaGiro(runs, QStringLiteral("%1 programmi %2->%3, giro %4")
                                   .arg(std::abs(programmi))
                                   .arg(tipoOrdine, tipoDoc.isEmpty() ? QStringLiteral("corrispettivo") : tipoDoc)
                                   .arg(g));
        }
    }

    QString tipoOrdine(int numRif)
    {
        if (tipi.isEmpty())
            tipi = tipiOrdine(kAnno);
        return tipi.value(numRif);
    }

    std::unique_ptr<ContestoDiProva> contesto;
    std::unique_ptr<ScratchDb> db;
    OrdiniPrima prima;
    QMap<int, QString> tipi;
    bool unSoloUtente = false; // every program runs as the same user
};

TEST_P(Concorrenza, TwoProgramsOnOverlappingRanges)
{
    giri(2, QStringLiteral("OC"), QStringLiteral("DDT"));
}

TEST_P(Concorrenza, FourProgramsOnOverlappingRanges)
{
    giri(4, QStringLiteral("OC"), QStringLiteral("DDT"));
}

// Invoices grouped per customer: the programs also meet each other's open invoices.
TEST_P(Concorrenza, FourProgramsInvoicingOverlappingRanges)
{
    giri(4, QStringLiteral("OCF"), QStringLiteral("FAT"));
}

// Side by side on the same customers and articles: every program writes at once (numbers,
// committed quantities, the customers' open delivery notes).
TEST_P(Concorrenza, FourProgramsOnRangesSideBySide)
{
    giri(-4, QStringLiteral("OC"), QStringLiteral("DDT"));
}

// Side by side, each order into a new delivery note: nobody waits for anybody, every program
// numbers its documents against the others' and moves the same committed quantities.
TEST_P(Concorrenza, FourProgramsSideBySideEachOrderItsOwnDocument)
{
    giri(-4, QStringLiteral("OC"), QStringLiteral("DDT"), {}, QStringLiteral("N"));
}

// Two sessions of one user (two workstations, one login): neither may take the other's locks
// or documents for its own.
TEST_P(Concorrenza, TwoSessionsOfOneUserSideBySide)
{
    giri(-2, QStringLiteral("OC"), QStringLiteral("DDT"), QStringLiteral("mario"));
}

// Cash sales: movement numbers and the progressives posted by several programs at once.
TEST_P(Concorrenza, TwoProgramsSellingForCashOnOverlappingRanges)
{
    giri(2, QStringLiteral("OC"), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, Concorrenza, kBothEngines, engineParamName);

} // namespace
