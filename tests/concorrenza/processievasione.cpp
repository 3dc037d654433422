/*
 * Starts several instances of the fulfilment program at once on one company database and collects
 * each one's exit code and merged output. esegui starts every run before waiting on any of them,
 * so the runs overlap. A caller can act while they run through the `durante` callback. attendi
 * turns each process into an EsitoRun, killing any process still running once its wait expires.
 * EsitoRun then reads the journal to tell a clean end from a refusal over records in use.
 */
#include "processievasione.h"

#include "attese.h"
#include "companyfixture.h"
#include "configurazionerun.h"
#include "contestodiprova.h"
#include "scratchdb.h"

namespace {

// Another session of the same user has documents of its run in progress.
const QString kInterrotte = QStringLiteral("Risultano delle elaborazioni interrotte");
// a session of the same user meeting the documents of the other, still going
const QString kInCorso = QStringLiteral("attendere che termini prima di lanciarne un'altra");

} // namespace

// `contesto` is replaced before the database is made, so it is new even when ScratchDb::create
// returns null and no company is created.
std::unique_ptr<ScratchDb> dittaConcorrente(MotoreDb motore, std::unique_ptr<ContestoDiProva> &contesto, int ordini)
{
    contesto = std::make_unique<ContestoDiProva>();
    std::unique_ptr<ScratchDb> db = ScratchDb::create(motore);
    if (db)
        contesto->creaDitta(*db, suite::FixtureOptions{.orders = ordini, .customers = 6, .articles = 16});
    return db;
}

bool EsitoRun::terminata() const
{
    // 3: ended after errors or after giving up on a lock; 4 with nothing left to fulfil; 1 refused
    // while another session of the user has documents in progress (or left them interrupted)
    return ((codice == 0 || codice == 3) && giornale.contains(QStringLiteral("Elaborazione terminata"))) ||
           (codice == 4 && giornale.contains(QStringLiteral("Non ci sono Ordini vendita nell'intervallo"))) ||
           (codice == 1 && (giornale.contains(kInterrotte) || giornale.contains(kInCorso)));
}

// True when the journal names a record in use by another user, an already-fulfilled document, or
// an interrupted or running session of the same user.
bool EsitoRun::bloccata() const
{
    return giornale.contains(QStringLiteral(" in uso da ")) || giornale.contains(QStringLiteral("Doc. in uso da")) ||
           giornale.contains(QStringLiteral(" Gi\u00e0 evaso. ")) || giornale.contains(kInterrotte) ||
           giornale.contains(kInCorso);
}

ProcessiEvasione::ProcessiEvasione(QString programma, QString dbAzienda, int anno)
    : m_programma(std::move(programma)), m_db(std::move(dbAzienda)), m_anno(anno)
{
}

std::unique_ptr<QProcess> ProcessiEvasione::avvia(const QStringList &argomenti)
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(m_programma);
    p->setArguments(QStringList{QStringLiteral("--config"), configurazioneRun()} + argomenti);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start();
    return p;
}

EsitoRun ProcessiEvasione::attendi(QProcess &p, const RunConcorrente &r, int attesaMs)
{
    // codice stays -1 unless the process ended normally.
    EsitoRun e;
    e.richiesta = r;
    // one watched while it ran may have its end read already
    const bool finito = (p.state() == QProcess::NotRunning && p.error() != QProcess::FailedToStart) ||
                        p.waitForFinished(attesaMs);
    if (finito && p.exitStatus() == QProcess::NormalExit)
        e.codice = p.exitCode();
    else if (p.state() != QProcess::NotRunning) {
        // A run still going after `attesaMs` is killed and given up to kAttesaMassimaMs to stop,
        // so its output can still be read below.
        p.kill();
        p.waitForFinished(kAttesaMassimaMs);
    }
    // Read after the end, so the journal holds both channels, since avvia merges them.
    e.giornale = QString::fromUtf8(p.readAll());
    return e;
}

std::vector<EsitoRun> ProcessiEvasione::esegui(const std::vector<RunConcorrente> &richieste, int attesaMs)
{
    return esegui(richieste, attesaMs, {});
}

std::vector<EsitoRun> ProcessiEvasione::esegui(const std::vector<RunConcorrente> &richieste, int attesaMs,
                                               const std::function<void(const std::function<bool(size_t)> &)> &durante)
{
    std::vector<std::unique_ptr<QProcess>> processi;
    // Every process is started before any is awaited, which makes the runs concurrent.
    for (const RunConcorrente &r : richieste)
        processi.push_back(avvia(argomenti(r)));
    if (durante)
        durante([&](size_t i) {
            // A zero wait lets QProcess take note of an exit already happened, so state() is
            // current when the callback asks.
            processi[i]->waitForFinished(0);
            return processi[i]->state() == QProcess::NotRunning;
        });
    std::vector<EsitoRun> esiti;
    for (size_t i = 0; i < richieste.size(); ++i)
        esiti.push_back(attendi(*processi[i], richieste[i], attesaMs));
    return esiti;
}

EsitoRun ProcessiEvasione::recupera(const QString &utente, int attesaMs)
{
    RunConcorrente r;
    r.utente = utente;
    // Only user, database and date are passed with --recupera; the range and document type are
    // not.
    auto p = avvia({QStringLiteral("--db"), m_db, QStringLiteral("--utente"), utente, QStringLiteral("--data"),
                            dataEvasione(), QStringLiteral("--recupera")});
    return attendi(*p, r, attesaMs);
}

QString ProcessiEvasione::dataEvasione() const
{
    return QStringLiteral("31/12/%1").arg(m_anno);
}

QStringList ProcessiEvasione::argomenti(const RunConcorrente &r) const
{
    // The date is 31/12 of the constructor's year for every run, so all of a run's orders fall
    // before it.
    QStringList a{QStringLiteral("--db"), m_db, QStringLiteral("--utente"), r.utente, QStringLiteral("--data"),
                  dataEvasione(), QStringLiteral("--tipo-ordine"), r.tipoOrdine,
                  QStringLiteral("--numero-da"), QString::number(r.ordineDa), QStringLiteral("--numero-a"),
                  QString::number(r.ordineA)};
    if (!r.raggruppa.isEmpty())
        a << QStringLiteral("--raggruppa") << r.raggruppa;
    // the fixture's non-EU currency
    a << QStringLiteral("--cambio") << QStringLiteral("USD=1,1");
    // An empty tipoDoc asks for a cash sale instead of a document type.
    if (r.tipoDoc.isEmpty())
        a << QStringLiteral("--corrispettivo");
    else
        a << QStringLiteral("--tipo-evasione") << r.tipoDoc;
    return a;
}
