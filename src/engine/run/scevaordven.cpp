/*
 * Keeps the run's error list and hands out the engine's helpers, each created on first request.
 * The record sets, progress display and exchange-rate table are made when first asked for and kept
 * until reset or replaced. The services come from the engine's own pointer, or else from the
 * program-wide one set by ImpostaServiziEvasione. Error lines all pass through AccodaRigaErrore,
 * which caps the list at kRigheErrori lines and then only counts. AccodaErroreEva formats errors
 * before passing them on, while AccodaRichiestaRipristino writes past the cap.
 */
#include "scevaordven.h"

#include "apperror.h"
#include "errori.h"
#include "riprovaconflitti.h"
#include "serviziEvasione.h"
#include "utilgenerali.h"

namespace {
ServiziEvasione *g_serviziPredefiniti = nullptr;
constexpr int32_t kRigheErrori = 30;
}

void ImpostaServiziEvasione(ServiziEvasione *servizi) { g_serviziPredefiniti = servizi; }

scEvaOrdVen::scEvaOrdVen() = default;
scEvaOrdVen::~scEvaOrdVen() = default;

VettoreChiavi &scEvaOrdVen::ogCambi()
{
    if (!m_cambi)
        m_cambi = std::make_shared<VettoreChiavi>();
    return *m_cambi;
}

GestRecordset &scEvaOrdVen::mgRecs()
{
    if (!m_recs)
        m_recs = std::make_unique<GestRecordset>();
    return *m_recs;
}

AvanzamentoElab &scEvaOrdVen::mgAvanzElab()
{
    if (!m_avanz)
        m_avanz = std::make_unique<AvanzamentoElab>();
    return *m_avanz;
}

ServiziEvasione &scEvaOrdVen::servizi()
{
    // The engine's own services win over the program's; with neither set, every call throws
    // ObjectNotSet instead of handing back a null reference.
    ServiziEvasione *s = m_servizi ? m_servizi : g_serviziPredefiniti;
    if (!s)
        throw AppError::standard(ErrNum::ObjectNotSet, QStringLiteral("scEvaOrdVen"));
    return *s;
}

namespace {

// What the user is told first when the database is lost: what happened, and what to do.
QString databasePerso(int32_t numero)
{
    QString cosa;
    switch (numero) {
    case ErrDb::DiscoPieno:
        cosa = QStringLiteral("il disco del database è pieno");
        break;
    case ErrDb::ErroreDisco:
        cosa = QStringLiteral("il disco del database non legge o non scrive");
        break;
    case ErrDb::FileNonScrivibile:
        cosa = QStringLiteral("il file del database non può essere scritto");
        break;
    default:
        cosa = QStringLiteral("il collegamento con il database si è interrotto");
        break;
    }
    return QStringLiteral("Elaborazione interrotta: ") + cosa +
           QStringLiteral(". Lanciare il programma di ripristino quando il database sarà di nuovo disponibile.");
}

} // namespace

void scEvaOrdVen::AccodaErroreEva(int32_t plNumero, const QString &psTesto)
{
    const int32_t numero = UtilGenerali::NumeroErrore(plNumero);
    // After the loss, every later error returns here, so the loss line and the error line written
    // with it are the last lines this method adds for the run.
    if (mbDatabasePerso)
        return;
    if (eDatabasePerso(numero)) {
        mbDatabasePerso = true;
        AccodaRigaErrore(databasePerso(numero));
    }
    // A record still held when the run gives up on it: what the run writes on its way out is
    // tried once.
    if (EConflitto(numero))
        TentativiSpesi();
    AccodaRigaErrore(QStringLiteral("Errore n\u00b0") + QString::number(numero) +
                     QStringLiteral(" : ") + psTesto + QStringLiteral(" in ") + msFase +
                     QStringLiteral(" di Evasione Ordini"));
}

void scEvaOrdVen::AccodaRichiestaRipristino()
{
    static const QString riga = QStringLiteral("Elaborazione interrotta: lanciare il programma di ripristino per "
                                               "completare i documenti e gli ordini rimasti in sospeso.");
    mbRipristinoRichiesto = true;
    // Written at most once per list, however many times the run asks for the recovery.
    if (msErrori.contains(riga))
        return;
    // after a list cut short as well: what to do is never among the lines left out
    if (!msErrori.isEmpty() && !msErrori.endsWith(QStringLiteral("\r\n")))
        msErrori += QStringLiteral("\r\n");
    msErrori += riga + QStringLiteral("\r\n");
    // The counter stops at INT32_MAX instead of overflowing.
    if (miNumErrori < INT32_MAX)
        ++miNumErrori;
}

void scEvaOrdVen::AccodaRigaErrore(const QString &psRiga)
{
    // Example: with miNumErrori at 29 the line is written and the count becomes 30; the next call
    // writes the dots with no line end and counts 31; later calls only count.
    if (miNumErrori < kRigheErrori)
        msErrori += psRiga + QStringLiteral("\r\n");
    else if (miNumErrori == kRigheErrori)
        msErrori += QStringLiteral("..............");
    if (miNumErrori < INT32_MAX)
        ++miNumErrori;
}
