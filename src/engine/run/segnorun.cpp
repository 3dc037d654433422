#include "segnorun.h"

#include "apperror.h"
#include "blocchi.h"
#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "errori.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "riprovaconflitti.h"
#include "sessioneprocesso.h"
#include "textcompare.h"
#include "transazionecomune.h"
#include "utilgenerali.h"

#include <QSysInfo>
#include <algorithm>
#include <optional>

using namespace sqlEva;

namespace {

const QString kStatoRun = QStringLiteral("0");
const QString kStatoRipristino = QStringLiteral("P");
const QString kDescrizione = QStringLiteral("Evasione ordini in corso");
// Places of one number (Anno 0, 1, ...): another user whose name gives the same number takes the
// next one.
constexpr int16_t kPosti = 20;

// The same number for every run of one user, whatever the menu entry: two runs of the user
// starting together meet on the table's unique key.
int32_t numeroSegno(const QString &utente) { return CodiceBlocco::NumeroUtente(utente); }

// The workstation row goes beside its mark under the number negated.
int32_t numeroPostazione(int32_t numero) { return -numero; }

QString delPosto(int16_t posto, int32_t numero)
{
    return QStringLiteral("Delete from LockGest Where Tipo = ") + T(CodiceBlocco::Run()) + QStringLiteral(" And Anno = ") + sqlEva::L(posto) +
           QStringLiteral(" And NumReg = ") + sqlEva::L(numero);
}

// The row beside the mark that names the run's workstation (a host name does not fit in Varie
// with the process's identity).
void scriviPostazione(const QString &utente, int16_t posto, int32_t numero)
{
    ggDbAzienda->Esegui(gsNomeConn, delPosto(posto, numeroPostazione(numero)));
    ggDbAzienda->Esegui(gsNomeConn,
                        QStringLiteral("Insert into LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Ora, Varie) "
                                       "Values (") +
                            T(CodiceBlocco::Run()) + QLatin1Char(',') + sqlEva::L(posto) + QLatin1Char(',') + sqlEva::L(numeroPostazione(numero)) + QLatin1Char(',') +
                            T(utente) + QStringLiteral(",'0',") + T(CodiceBlocco::Gestione()) + QLatin1Char(',') +
                            D(Date::now()) + QLatin1Char(',') +
                            T(NomePostazione()) + QLatin1Char(')'));
}

// The mark and its workstation row go together; another's (the place taken over meanwhile) stays.
void togliSegno(const RunSegnata &r)
{
    const QString &utente = r.utente;
    const QString varie = r.varie.isEmpty() ? QStringLiteral(" And (Varie Is Null Or Varie = '')")
                                            : QStringLiteral(" And Varie = ") + T(r.varie);
    TransazioneComune insieme(true);
    ggDbAzienda->Esegui(gsNomeConn, delPosto(r.posto, r.numero) + QStringLiteral(" And Utente = ") + T(utente) + varie);
    ggDbAzienda->Esegui(gsNomeConn, delPosto(r.posto, numeroPostazione(r.numero)) + QStringLiteral(" And Utente = ") + T(utente));
    insieme.conferma();
}

// The marks of the user as stored, `filtro` added to the query, each with its workstation.
std::vector<RunSegnata> leggiSegni(const QString &utente, const QString &filtro)
{
    std::vector<RunSegnata> segni, postazioni;
    GestRecordset rs;
    const QString alias =
        rs.Apri(*ggDbAzienda, gsNomeConn, {},
                QStringLiteral("Select Anno, NumReg, Utente, Varie, Ora, Stato from LockGest Where Tipo = ") + T(CodiceBlocco::Run()) +
                    QStringLiteral(" And Utente = ") + T(utente) + filtro);
    for (; !rs.Eof(alias); rs.MoveNext(alias)) {
        RunSegnata r;
        // named as the mark holds the name (the user given may differ in letter case)
        r.utente = rs.LeggiCampo(alias, u"Utente").text();
        if (r.utente.isEmpty())
            r.utente = utente;
        r.posto = rs.LeggiCampo(alias, u"Anno").toInteger();
        r.numero = rs.LeggiCampo(alias, u"NumReg").toLong();
        r.varie = rs.LeggiCampo(alias, u"Varie").text();
        r.avvio = rs.ValoreCampo(alias, u"Ora");
        r.ripristino = textEquals(rs.LeggiCampo(alias, u"Stato").text(), kStatoRipristino);
        if (r.numero < 0) {
            r.numero = numeroPostazione(r.numero);
            r.soloPostazione = true;
            postazioni.push_back(r);
        } else {
            segni.push_back(r);
        }
    }
    rs.Chiudi(alias);
    const auto stessoPosto = [](const RunSegnata &a, const RunSegnata &b) { return a.posto == b.posto && a.numero == b.numero; };
    for (RunSegnata &s : segni) {
        const auto p = std::find_if(postazioni.begin(), postazioni.end(), [&](const RunSegnata &x) { return stessoPosto(x, s); });
        if (p != postazioni.end())
            s.postazione = p->varie;
    }
    // the workstation rows alone, whose mark is gone (a release cut off in between)
    std::erase_if(postazioni, [&](const RunSegnata &p) {
        return std::any_of(segni.begin(), segni.end(), [&](const RunSegnata &s) { return stessoPosto(s, p); });
    });
    segni.insert(segni.end(), postazioni.begin(), postazioni.end());
    return segni;
}

} // namespace

SegnoRun::~SegnoRun() { rilascia(); }

QString NomePostazione() { return QSysInfo::machineHostName().left(kLarghezzaPostazione); }

OccupanteSegno SegnoRun::prendi(const QString &utente, bool ripristino)
{
    const QString identita = IdentitaSessione();
    const int32_t numero = numeroSegno(utente);
    int16_t posto = 0;
    int conflitti = 0;
    ContoConflittiDaCapo();
    for (int tentativi = 0; tentativi < 4 * kPosti && posto < kPosti; ++tentativi) {
        QString chiave, utenteLock, gestione = CodiceBlocco::Gestione(), varie = identita, stato;
        int16_t esito = EsitoBlocco::Errore;
        std::optional<AppError> errore;
        try {
            TransazioneComune insieme(true);
            esito = BloccaRecord(ripristino ? kStatoRipristino : kStatoRun, CodiceBlocco::Run(), posto, numero, true, false, chiave,
                                 kDescrizione, utenteLock, gestione, varie, false, QString(), 0, 0, 0, stato)
                        .toInteger();
            if (esito == EsitoBlocco::Preso) {
                scriviPostazione(utente, posto, numero);
                insieme.conferma();
                ConflittiSuperati();
                m_chiave = chiave;
                m_posto = posto;
                m_numero = numero;
                return std::nullopt;
            }
            if (esito == EsitoBlocco::Errore)
                errore = AppError(UltimoErroreBlocco().numero, UltimoErroreBlocco().descrizione);
        } catch (const AppError &e) {
            errore = e;
        }
        ggRecLock().Chiudi(chiave);
        // The table (a SQLite file: the whole file) held by another program past the wait for
        // locks is asked again, as any held record is.
        if (errore && EConflitto(UtilGenerali::NumeroErrore(*errore))) {
            if (ContaConflitto() < kTentativiConflitto && ++conflitti < kTentativiConflitto) {
                PausaDopoConflitto(conflitti);
                --tentativi;
                continue;
            }
        }
        // A mark that could not be read or written is no place taken: the run stops, in the
        // database's words, rather than go on where its recovery would not see it.
        if (errore)
            throw *errore;
        // stored by another program in between: read again what holds the place
        if (esito == EsitoBlocco::Conteso)
            continue;
        // another user whose name gives the same number
        if (!textEquals(utenteLock, utente)) {
            ++posto;
            continue;
        }
        const std::vector<RunSegnata> segno =
            leggiSegni(utente, QStringLiteral(" And Anno = ") + sqlEva::L(posto) + QStringLiteral(" And NumReg In (") + sqlEva::L(numero) +
                                   QLatin1Char(',') + sqlEva::L(numeroPostazione(numero)) + QLatin1Char(')'));
        const auto tenuta = std::find_if(segno.begin(), segno.end(), [](const RunSegnata &r) { return !r.soloPostazione; });
        if (tenuta == segno.end())
            continue; // released in between
        switch (GiudicaSessione(tenuta->varie)) {
        case StatoSessione::Terminata:
            // the place of one that died is taken over
            togliSegno(*tenuta);
            continue;
        case StatoSessione::Incerta: {
            RunSegnata r = *tenuta;
            r.incerta = true;
            return r;
        }
        case StatoSessione::Viva:
            return *tenuta;
        }
    }
    throw AppError(ErrDb::ChiaveDuplicata, QStringLiteral("Impossibile registrare l'evasione ordini in corso dell'utente ") + utente);
}

void SegnoRun::rilascia() noexcept
{
    if (m_chiave.isEmpty())
        return;
    try {
        // The table (a SQLite file: the whole file) held by another program past the wait for
        // locks is asked again, as when the mark was taken.
        RiprovaSuConflitto(
            [&] {
                SbloccaRecord(m_chiave, false);
                ggDbAzienda->Esegui(gsNomeConn, delPosto(m_posto, numeroPostazione(m_numero)));
            },
            [] {});
    } catch (const AppError &) {
        // a mark left behind names a process that is over: the next run or recovery removes it
    }
    ggRecLock().Chiudi(m_chiave);
    m_chiave.clear();
    m_posto = -1;
}

std::vector<RunSegnata> RunVive(const QString &utente, bool togliFinite)
{
    const QString io = IdentitaSessione();
    std::vector<RunSegnata> vive, finite;
    for (RunSegnata &s : leggiSegni(utente, QString())) {
        if (s.soloPostazione) {
            finite.push_back(s);
            continue;
        }
        if (s.varie == io)
            continue;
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
    if (togliFinite)
        TogliSegni(finite);
    return vive;
}

std::optional<RunSegnata> SegnoDiRunFinita(const QString &utente)
{
    const QString io = IdentitaSessione();
    for (const RunSegnata &s : leggiSegni(utente, QString())) {
        if (!s.soloPostazione && !s.ripristino && s.varie != io && GiudicaSessione(s.varie) == StatoSessione::Terminata)
            return s;
    }
    return std::nullopt;
}

void TogliSegni(const std::vector<RunSegnata> &runs)
{
    for (const RunSegnata &r : runs) {
        if (!r.soloPostazione)
            togliSegno(r);
        else
            ggDbAzienda->Esegui(gsNomeConn, delPosto(r.posto, numeroPostazione(r.numero)) + QStringLiteral(" And Utente = ") +
                                                T(r.utente));
    }
}

QString DoveEQuando(const RunSegnata &run)
{
    QString testo = run.postazione.isEmpty() ? QStringLiteral("su una postazione non indicata")
                                             : QStringLiteral("sulla postazione ") + run.postazione;
    if (run.avvio.isDate())
        testo += (run.ripristino ? QStringLiteral(" (avviato") : QStringLiteral(" (avviata")) + IlGiornoAlle(run.avvio) +
                 QLatin1Char(')');
    return testo;
}

QString IlGiornoAlle(const Variant &avvio)
{
    // A date alone is what a server's date column kept of a request saved as a date: the day,
    // its time lost (never said as midnight).
    if (avvio.isDate())
        return QStringLiteral(" il ") + UtilGenerali::FormattaValore(avvio, QStringLiteral("dd/mm/yyyy")) +
               (avvio.toDate().hasTime() ? QStringLiteral(" alle ") + UtilGenerali::FormattaValore(avvio, QStringLiteral("hh:nn"))
                                         : QString());
    // the request keeps it as text, "dd/mm/yyyy hh:nn"
    const QStringList parti = avvio.text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parti.size() == 2 ? QStringLiteral(" il ") + parti.at(0) + QStringLiteral(" alle ") + parti.at(1) : QString();
}

QString NomeRunSegnata(const RunSegnata &run)
{
    return (run.ripristino ? QStringLiteral("un ripristino dell'evasione ordini dell'utente ")
                           : QStringLiteral("un'evasione ordini dell'utente ")) +
           run.utente;
}

QString TestoRunInCorso(const RunSegnata &run)
{
    if (run.incerta)
        return QStringLiteral("Risulta ") + NomeRunSegnata(run) + QStringLiteral(" in corso ") + DoveEQuando(run) +
               QStringLiteral(". Se non \u00e8 pi\u00f9 in corso, lanciare il programma di ripristino.");
    QString nome = NomeRunSegnata(run);
    nome[0] = nome[0].toUpper();
    return nome + QStringLiteral(" \u00e8 in corso ") + DoveEQuando(run) +
           (run.ripristino ? QStringLiteral(": attendere che termini prima di lanciare un'evasione.")
                           : QStringLiteral(": attendere che termini prima di lanciarne un'altra."));
}
