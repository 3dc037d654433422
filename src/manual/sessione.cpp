// The picking session of the user and the order locks it takes.
//
// The session row (LockGest type "V") names in Varie the process that holds it and, on
// PostgreSQL, its server session, so that a row left by a program that died (a crash, a power
// cut, a lost display) is told from a session that is still open: the same user then takes it
// over, with the order locks that session had taken while picking. A session that may be alive
// (on another machine without a server to ask, or a row that names no process) still refuses.
#include "controlloevamanu.h"

#include "apperror.h"
#include "blocchi.h"
#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "sessioneprocesso.h"
#include "textcompare.h"
#include "utilgenerali.h"

using namespace sqlEva;

namespace {

const QString kDescrizione = QStringLiteral("Selezione ordini da evadere");

QString diSessione(const QString &utente, int32_t numero)
{
    return QStringLiteral(" Where Tipo = ") + T(CodiceBlocco::Ordine()) + QStringLiteral(" And Gestione = ") +
           T(CodiceBlocco::Gestione()) + QStringLiteral(" And Utente = ") + T(utente) + QStringLiteral(" And PadreTipo = ") +
           T(CodiceBlocco::SessionePrelievo()) + QStringLiteral(" And PadreAnno = 0 And PadreNumReg = ") + L(numero);
}

// Order locks that a session stopped inside a run still holds: the recovery of that run needs
// them (and the user's staging rows).
bool ordiniDaRipristinare(const QString &utente, int32_t numero)
{
    return CiSonoRighe(QStringLiteral("from LockGest") + diSessione(utente, numero));
}

} // namespace

// The same for every session of one user, so that two sessions starting together meet on the
// table's unique key; another user's row on the same number moves to the next one.
int32_t ControlloEvaManu::NumeroSessione(const QString &utente) { return CodiceBlocco::NumeroUtente(utente); }

bool ControlloEvaManu::PrendiSessione()
{
    if (SessioneAperta())
        return true;
    const QString utente = Utente();
    const QString identita = IdentitaSessione();
    int32_t numero = NumeroSessione(utente);
    // Set once a session of this user, over since it was picking, has been taken over.
    bool ripresa = false;
    for (int tentativi = 0; tentativi < 20; ++tentativi) {
        QString chiave, utenteLock, gestione = CodiceBlocco::Gestione(), varie = identita, stato;
        const int16_t esito = BloccaRecord(CodiceBlocco::SessioneInPrelievo(), CodiceBlocco::SessionePrelievo(), 0, numero, true, false, chiave, kDescrizione,
                                           utenteLock, gestione, varie, false, QString(), 0, 0, 0, stato)
                                  .toInteger();
        if (esito == EsitoBlocco::Preso) {
            msChiaveSessione = chiave;
            miNumeroSessione = numero;
            // its picks were never handed over: the orders go back to everyone
            if (ripresa)
                ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete from LockGest") + diSessione(utente, numero));
            return true;
        }
        if (esito == EsitoBlocco::InUso && !textEquals(utenteLock, utente)) {
            ggRecLock().Chiudi(chiave);
            ++numero;
            continue;
        }
        if (esito == EsitoBlocco::InUso && !SessioneViva(varie)) {
            if (textEquals(stato, CodiceBlocco::SessioneInEvasione()) && ordiniDaRipristinare(utente, numero)) {
                ggRecLock().Chiudi(chiave);
                Messaggio(QStringLiteral("La selezione ordini da evadere dell'utente ") + utente +
                          QStringLiteral(" si è interrotta durante un'evasione.\r\nLanciare il programma di ripristino "
                                         "prima di riaprirla."));
                return false;
            }
            // the row as it was read; a session that took it meanwhile keeps its own
            try {
                SbloccaRecord(chiave, true);
            } catch (const AppError &e) {
                MessaggioErrore(UtilGenerali::NumeroErrore(e), e.description(), QStringLiteral("PrendiSessione"));
                return false;
            }
            ripresa = !textEquals(stato, CodiceBlocco::SessioneInEvasione());
            continue;
        }
        ggRecLock().Chiudi(chiave);
        if (esito == EsitoBlocco::InUso || esito == EsitoBlocco::Conteso) {
            Messaggio(QStringLiteral("La selezione ordini da evadere è già aperta dall'utente ") + utente +
                      QStringLiteral(" in un'altra sessione.\r\nChiuderla prima di aprirne un'altra; se nessuno la sta "
                                     "usando sbloccarla con l'utility di sblocco."));
            return false;
        }
        const ErroreBlocco &e = UltimoErroreBlocco();
        MessaggioErrore(e.numero, e.descrizione);
        return false;
    }
    Messaggio(QStringLiteral("Impossibile registrare la sessione di selezione ordini da evadere"));
    return false;
}

namespace {

// A release the database refuses leaves the lock in place: the user is told.
void rilascia(QString &chiave) noexcept
{
    try {
        SbloccaRecord(chiave, true);
    } catch (const AppError &e) {
        try {
            ControlloEvaManu::MessaggioErrore(UtilGenerali::NumeroErrore(e), e.description(), QStringLiteral("SbloccaRecord"));
        } catch (...) {
            // A message that cannot be shown changes nothing of the lock.
        }
    }
}

} // namespace

bool ControlloEvaManu::SegnaSessioneInEvasione(bool inEvasione)
{
    if (!SessioneAperta())
        return false;
    QString utenteLock, gestione = CodiceBlocco::Gestione(), varie, stato;
    return BloccaRecord(inEvasione ? CodiceBlocco::SessioneInEvasione() : CodiceBlocco::SessioneInPrelievo(), CodiceBlocco::SessionePrelievo(), 0, miNumeroSessione, false, false,
                        msChiaveSessione, kDescrizione, utenteLock, gestione, varie, false, QString(), 0, 0, 0, stato)
               .toInteger() == EsitoBlocco::Preso;
}

void ControlloEvaManu::RilasciaSessione() noexcept
{
    if (SessioneAperta())
        rilascia(msChiaveSessione);
    msChiaveSessione.clear();
    miNumeroSessione = 0;
}

void ControlloEvaManu::LasciaAlRipristino() noexcept
{
    for (const auto &[ordine, chiave] : mBlocchiOrdini)
        ggRecLock().Chiudi(chiave);
    mBlocchiOrdini.clear();
    mbStagingProprio = false;
}

void ControlloEvaManu::RegistraBloccoOrdine(int16_t anno, int32_t numRif, const QString &chiave)
{
    const auto k = std::make_pair(anno, numRif);
    const auto it = mBlocchiOrdini.find(k);
    if (it != mBlocchiOrdini.end() && it->second != chiave)
        ggRecLock().Chiudi(it->second);
    mBlocchiOrdini[k] = chiave;
}

bool ControlloEvaManu::BloccoDellaSessione(int16_t anno, int32_t numRif) const
{
    return mBlocchiOrdini.count(std::make_pair(anno, numRif)) > 0;
}

void ControlloEvaManu::RilasciaBloccoOrdine(int16_t anno, int32_t numRif) noexcept
{
    const auto it = mBlocchiOrdini.find(std::make_pair(anno, numRif));
    if (it == mBlocchiOrdini.end())
        return;
    QString chiave = it->second;
    mBlocchiOrdini.erase(it);
    rilascia(chiave);
}
