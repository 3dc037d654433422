#include "segnorun.h"

#include "apperror.h"
#include "blocchi.h"
#include "connessionedb.h"
#include "contesto.h"
#include "errori.h"
#include "gestrecordset.h"
#include "sessioneprocesso.h"
#include "textcompare.h"
#include "transazionecomune.h"
#include "utilgenerali.h"

#include <QSysInfo>
#include <algorithm>

namespace {

const QString kTipo = QStringLiteral("R");
const QString kGestione = QStringLiteral("3");
const QString kDescrizione = QStringLiteral("Evasione ordini in corso");
// Runs of one user and program at once (two workstations, one login): one row each, Anno 0, 1, ...
constexpr int16_t kPosti = 20;

QString T(const QString &testo) { return UtilGenerali::SqlValore(Variant(testo), 8); }
QString N(int64_t numero) { return QString::number(numero); }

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

QString delPosto(int16_t posto, int32_t numero)
{
    return QStringLiteral("Delete from LockGest Where Tipo = ") + T(kTipo) + QStringLiteral(" And Anno = ") + N(posto) +
           QStringLiteral(" And NumReg = ") + N(numero);
}

// The row beside the mark that names the run's workstation (a host name does not fit in Varie
// with the process's identity).
void scriviPostazione(const QString &utente, int16_t posto, int32_t numero)
{
    ggDbAzienda->Esegui(gsNomeConn, delPosto(posto, -numero));
    ggDbAzienda->Esegui(gsNomeConn,
                        QStringLiteral("Insert into LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Ora, Varie) "
                                       "Values (") +
                            T(kTipo) + QLatin1Char(',') + N(posto) + QLatin1Char(',') + N(-numero) + QLatin1Char(',') +
                            T(utente) + QStringLiteral(",'0',") + T(kGestione) + QLatin1Char(',') +
                            UtilGenerali::SqlValore(Variant(Date::now()), 7) + QLatin1Char(',') +
                            T(QSysInfo::machineHostName().left(50)) + QLatin1Char(')'));
}

// The mark and its workstation row go together; another's (the place taken over meanwhile) stays.
void togliSegno(const RunSegnata &r)
{
    const QString &utente = r.utente;
    const QString varie = r.varie.isEmpty() ? QStringLiteral(" And (Varie Is Null Or Varie = '')")
                                            : QStringLiteral(" And Varie = ") + T(r.varie);
    TransazioneComune insieme(true);
    ggDbAzienda->Esegui(gsNomeConn, delPosto(r.posto, r.numero) + QStringLiteral(" And Utente = ") + T(utente) + varie);
    ggDbAzienda->Esegui(gsNomeConn, delPosto(r.posto, -r.numero) + QStringLiteral(" And Utente = ") + T(utente));
    insieme.conferma();
}

} // namespace

SegnoRun::~SegnoRun() { rilascia(); }

void SegnoRun::prendi(const QString &utente)
{
    const QString identita = IdentitaSessione();
    const int32_t numero = numeroSegno(utente);
    int16_t posto = 0;
    for (int tentativi = 0; tentativi < 2 * kPosti && posto < kPosti; ++tentativi) {
        QString chiave, utenteLock, gestione = kGestione, varie = identita, stato;
        int16_t esito = EsitoBlocco::Errore;
        {
            TransazioneComune insieme(true);
            esito = BloccaRecord(QStringLiteral("0"), kTipo, posto, numero, true, false, chiave, kDescrizione, utenteLock,
                                 gestione, varie, false, QString(), 0, 0, 0, stato)
                        .toInteger();
            if (esito == EsitoBlocco::Preso) {
                scriviPostazione(utente, posto, numero);
                insieme.conferma();
                m_chiave = chiave;
                m_posto = posto;
                m_numero = numero;
                return;
            }
        }
        // A mark that could not be read or written is no place taken: the run stops, in the
        // database's words, rather than go on where its recovery would not see it.
        if (esito == EsitoBlocco::Errore) {
            ggRecLock().Chiudi(chiave);
            throw AppError(UltimoErroreBlocco().numero, UltimoErroreBlocco().descrizione);
        }
        // the place of a run that died is taken over; any other is left to its holder
        if (esito == EsitoBlocco::InUso && textEquals(utenteLock, utente) &&
            GiudicaSessione(varie) == StatoSessione::Terminata) {
            SbloccaRecord(chiave, true);
            continue;
        }
        ggRecLock().Chiudi(chiave);
        ++posto;
    }
}

void SegnoRun::rilascia() noexcept
{
    if (m_chiave.isEmpty())
        return;
    try {
        SbloccaRecord(m_chiave, true);
        ggDbAzienda->Esegui(gsNomeConn, delPosto(m_posto, -m_numero));
    } catch (const AppError &) {
        // a mark left behind names a process that is over: the recovery removes it
        ggRecLock().Chiudi(m_chiave);
    }
    m_chiave.clear();
    m_posto = -1;
}

std::vector<RunSegnata> SegnoRun::altreRun(const QString &utente) const
{
    std::vector<RunSegnata> runs = RunVive(utente, false);
    std::erase_if(runs, [&](const RunSegnata &r) { return r.posto == m_posto && !m_chiave.isEmpty(); });
    return runs;
}

std::vector<RunSegnata> RunVive(const QString &utente, bool ogniProgramma)
{
    std::vector<RunSegnata> segni, postazioni;
    {
        GestRecordset rs;
        const QString alias = rs.Apri(
            *ggDbAzienda, gsNomeConn, {},
            QStringLiteral("Select Anno, NumReg, Varie, Ora from LockGest Where Tipo = ") + T(kTipo) +
                QStringLiteral(" And Utente = ") + T(utente) +
                (ogniProgramma ? QString()
                               : QStringLiteral(" And NumReg In (") + N(numeroSegno(utente)) + QLatin1Char(',') +
                                     N(-numeroSegno(utente)) + QLatin1Char(')')));
        for (; !rs.Eof(alias); rs.MoveNext(alias)) {
            RunSegnata r;
            r.utente = utente;
            r.posto = rs.LeggiCampo(alias, u"Anno").toInteger();
            r.numero = rs.LeggiCampo(alias, u"NumReg").toLong();
            r.varie = rs.LeggiCampo(alias, u"Varie").text();
            r.avvio = rs.ValoreCampo(alias, u"Ora");
            (r.numero > 0 ? segni : postazioni).push_back(r);
        }
        rs.Chiudi(alias);
    }
    std::vector<RunSegnata> vive, finite;
    // a workstation row whose mark is gone (a release cut off in between) goes too
    for (const RunSegnata &p : postazioni) {
        if (std::none_of(segni.begin(), segni.end(),
                         [&](const RunSegnata &s) { return s.posto == p.posto && s.numero == -p.numero; }))
            ggDbAzienda->Esegui(gsNomeConn, delPosto(p.posto, p.numero) + QStringLiteral(" And Utente = ") + T(utente));
    }
    for (RunSegnata &s : segni) {
        const auto p = std::find_if(postazioni.begin(), postazioni.end(),
                                    [&](const RunSegnata &x) { return x.posto == s.posto && x.numero == -s.numero; });
        if (p != postazioni.end())
            s.postazione = p->varie;
        switch (GiudicaSessione(s.varie)) {
        case StatoSessione::Viva:
            vive.push_back(s);
            break;
        case StatoSessione::Incerta:
            s.incerta = true;
            vive.push_back(s);
            break;
        case StatoSessione::Terminata:
            finite.push_back(s);
            break;
        }
    }
    TogliSegni(finite);
    return vive;
}

void TogliSegni(const std::vector<RunSegnata> &runs)
{
    for (const RunSegnata &r : runs)
        togliSegno(r);
}

QString DoveEQuando(const RunSegnata &run)
{
    QString testo = run.postazione.isEmpty() ? QStringLiteral("su una postazione non indicata")
                                             : QStringLiteral("sulla postazione ") + run.postazione;
    if (run.avvio.isDate())
        testo += QStringLiteral(" (avviata il ") +
                 UtilGenerali::FormattaValore(run.avvio, QStringLiteral("dd/mm/yyyy")) + QStringLiteral(" alle ") +
                 UtilGenerali::FormattaValore(run.avvio, QStringLiteral("hh:nn")) + QLatin1Char(')');
    return testo;
}
