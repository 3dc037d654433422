#include "segnorun.h"

#include "apperror.h"
#include "blocchi.h"
#include "connessionedb.h"
#include "contesto.h"
#include "errori.h"
#include "gestrecordset.h"
#include "sessioneprocesso.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <vector>

namespace {

const QString kTipo = QStringLiteral("R");
const QString kGestione = QStringLiteral("3");
const QString kDescrizione = QStringLiteral("Evasione ordini in corso");
// Runs of one user and program at once (two workstations, one login): one row each, Anno 0, 1, ...
constexpr int16_t kPosti = 20;

QString T(const QString &testo) { return UtilGenerali::SqlValore(Variant(testo), 8); }

// The same number for every run of one user and program.
int32_t numeroSegno(const QString &utente)
{
    const QByteArray nome = (utente.toCaseFolded() + QLatin1Char('\n') + gsProgramma + gsProgrammaPar).toUtf8();
    uint32_t h = 2166136261u;
    for (const char c : nome) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h & 0x3FFFFFFFu) + 1;
}

QString segniDellUtente(const QString &utente)
{
    return QStringLiteral(" from LockGest Where Tipo = ") + T(kTipo) + QStringLiteral(" And NumReg = ") +
           UtilGenerali::SqlValore(Variant(numeroSegno(utente)), 3) + QStringLiteral(" And Utente = ") + T(utente);
}

} // namespace

SegnoRun::~SegnoRun() { rilascia(); }

void SegnoRun::prendi(const QString &utente)
{
    try {
        const QString identita = IdentitaSessione();
        const int32_t numero = numeroSegno(utente);
        int16_t posto = 0;
        for (int tentativi = 0; tentativi < 2 * kPosti && posto < kPosti; ++tentativi) {
            QString chiave, utenteLock, gestione = kGestione, varie = identita, stato;
            const int16_t esito = BloccaRecord(QStringLiteral("0"), kTipo, posto, numero, true, false, chiave,
                                               kDescrizione, utenteLock, gestione, varie, false, QString(), 0, 0, 0,
                                               stato)
                                      .toInteger();
            if (esito == EsitoBlocco::Preso) {
                m_chiave = chiave;
                return;
            }
            if (esito == EsitoBlocco::Errore && eDatabasePerso(UltimoErroreBlocco().numero))
                throw AppError(UltimoErroreBlocco().numero, UltimoErroreBlocco().descrizione);
            // the place of a run that died is taken over; any other is left to its holder
            if (esito == EsitoBlocco::InUso && textEquals(utenteLock, utente) && !SessioneViva(varie)) {
                SbloccaRecord(chiave, true);
                continue;
            }
            ggRecLock().Chiudi(chiave);
            ++posto;
        }
    } catch (const AppError &e) {
        // Without the mark the run goes on; without the database it stops, in the driver's words.
        if (eDatabasePerso(UtilGenerali::NumeroErrore(e)))
            throw;
    }
}

void SegnoRun::rilascia() noexcept
{
    if (m_chiave.isEmpty())
        return;
    try {
        SbloccaRecord(m_chiave, true);
    } catch (const AppError &) {
        // a mark left behind names a process that is over: the recovery removes it
        ggRecLock().Chiudi(m_chiave);
    }
    m_chiave.clear();
}

bool RunViva(const QString &utente)
{
    struct Segno {
        int16_t posto;
        QString varie;
    };
    std::vector<Segno> segni;
    {
        GestRecordset rs;
        const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, {}, QStringLiteral("Select Anno, Varie") + segniDellUtente(utente));
        for (; !rs.Eof(alias); rs.MoveNext(alias))
            segni.push_back({rs.LeggiCampo(alias, u"Anno").toInteger(), rs.LeggiCampo(alias, u"Varie").text()});
        rs.Chiudi(alias);
    }
    for (const Segno &s : segni)
        if (SessioneViva(s.varie))
            return true;
    for (const Segno &s : segni)
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete") + segniDellUtente(utente) + QStringLiteral(" And Anno = ") +
                                            UtilGenerali::SqlValore(Variant(s.posto), 2) + QStringLiteral(" And Varie = ") +
                                            T(s.varie));
    return false;
}
