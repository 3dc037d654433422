/*
 * Reads what an unfinished run of a user left behind and turns it into the message that refuses a
 * new run. RunInterrottaDellUtente looks first at DocDaElab, then at document-header and movement
 * locks, then at order locks no live picking session holds. descrizione rebuilds what the run was
 * from the request saved in AppoggioTemp. Without that request it falls back on the registered
 * documents, the header locks and the run's mark. RifiutoAltreElaborazioni checks runs that may
 * still be going before any leftovers, so a live run is reported first.
 */
#include "runinterrotta.h"

#include "bloccoselezione.h"
#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "richiestasalvata.h"
#include "segnorun.h"
#include "sessioneprocesso.h"
#include "textcompare.h"
#include "utilgenerali.h"
#include "variant.h"

#include <algorithm>
#include <functional>
#include <map>

using namespace sqlEva;

namespace {

// The user as the first row of `daWhere` ("from ... Where ...") names it; nullopt without a row.
std::optional<QString> utenteDellaPrima(const QString &daWhere)
{
    std::optional<QString> utente;
    // Top 1 reads at most one row; with none, utente stays nullopt.
    PerRiga(QStringLiteral("Select Top 1 Utente ") + daWhere,
            [&](GestRecordset &rs, const QString &a) { utente = rs.LeggiCampo(a, u"Utente").text(); });
    return utente;
}

// Whether the order locks of the user are a run's: any not taken by a picking session, or taken
// by one that is gone or that handed them to a run before its program died. The user as the
// first of them names it; nullopt when none is a run's.
std::optional<QString> ordiniDiUnaRun(const QString &utente)
{
    std::optional<QString> diRun;
    PerRiga(QStringLiteral("Select Utente, PadreTipo, PadreNumReg from LockGest Where Tipo = ") + T(CodiceBlocco::Ordine()) +
                QStringLiteral(" And Gestione = ") + T(CodiceBlocco::Gestione()) + QStringLiteral(" And Utente = ") + T(utente),
            [&](GestRecordset &rs, const QString &a) {
                // Only the first lock found to be a run's names the user; later rows are skipped.
                if (diRun)
                    return;
                // A lock whose parent is not a picking session was taken by a run directly.
                bool lasciato = !textEquals(rs.LeggiCampo(a, u"PadreTipo").text(), CodiceBlocco::SessionePrelievo());
                if (!lasciato) {
                    const SessionePrelievo s = SessioneDiPrelievo(utente, rs.ValoreCampo(a, u"PadreNumReg"));
                    // A session's lock counts as the run's only when the session is not found, or
                    // when it had handed its orders to a run and is no longer alive.
                    lasciato = !s.trovata || (s.inEvasione && !s.viva);
                }
                if (lasciato)
                    diRun = rs.LeggiCampo(a, u"Utente").text();
            });
    return diRun;
}

// The saved request's entries that tell what the run was, by name.
std::map<QString, Variant> richiestaSalvata(const QString &utente)
{
    std::map<QString, Variant> voci;
    PerRiga(QStringLiteral("Select IdCampo, Valorestringa, Valorenumero, Valoredata from AppoggioTemp Where Utente = ") +
                T(utente) + QStringLiteral(" And IdProgramma = ") + T(RichiestaSalvata::IdProgramma()),
            [&](GestRecordset &rs, const QString &a) {
                const QString nome = rs.LeggiCampo(a, u"IdCampo").text();
                // The three value columns are tried in order, and a later non-empty one overwrites
                // an earlier one under the same name.
                for (const char16_t *campo : {u"Valorestringa", u"Valorenumero", u"Valoredata"}) {
                    const Variant v = rs.ValoreCampo(a, campo);
                    if (!v.isNull() && !v.isEmpty())
                        voci[nome] = v;
                }
            });
    return voci;
}

QString descrizione(const QString &utente)
{
    const std::map<QString, Variant> voci = richiestaSalvata(utente);
    const auto voce = [&](const char *nome) {
        const auto v = voci.find(QString::fromLatin1(nome));
        return v == voci.end() ? Variant() : v->second;
    };
    QStringList parti;
    QString anno, programma;
    if (!voci.empty()) {
        // Only one kind goes into the text: corrispettivo comes before saldo, which comes before
        // the document type.
        if (voce(RichiestaSalvata::kCorrispettivo).toBool())
            parti << QStringLiteral("a corrispettivo");
        else if (voce(RichiestaSalvata::kSoloASaldo).toBool())
            parti << QStringLiteral("a saldo");
        else if (!voce(RichiestaSalvata::kTipoDocEva).text().trimmed().isEmpty())
            parti << QStringLiteral("in ") + voce(RichiestaSalvata::kTipoDocEva).text().trimmed();
        // A positive kAnno gives the year; otherwise the year of the date is used, e.g. 31/12/2024
        // gives "2024".
        if (voce(RichiestaSalvata::kAnno).toLong() > 0)
            anno = QString::number(voce(RichiestaSalvata::kAnno).toLong());
        else if (const Variant data = voce(RichiestaSalvata::kDataEvasione); !data.isEmpty())
            anno = QString::number(data.toDate().year()); // the year of the run's date, as the recovery reads it
        programma = voce(RichiestaSalvata::kProgramma).text();
    } else {
        // the request lost (an older version's run): what it left says the year and entry
        if (const std::optional<RestiRun> resti = RestiDellaRun(utente)) {
            if (resti->anno > 0)
                anno = QString::number(resti->anno);
            programma = resti->programma;
        }
    }
    // A request of the version before this one names neither the entry nor the workstation and
    // start: the run's documents say its entry, the mark it left its workstation and start.
    if (programma.trimmed().isEmpty())
        programma = VoceDeiDocumentiRegistrati(utente, static_cast<int16_t>(anno.toInt()));
    if (!anno.isEmpty())
        parti << QStringLiteral("dell'anno ") + anno;
    QString lanciata;
    if (!programma.trimmed().isEmpty())
        lanciata += QStringLiteral(" dalla voce di menu ") + programma.trimmed();
    QString postazione = voce(RichiestaSalvata::kPostazione).text().trimmed();
    Variant avvio = voce(RichiestaSalvata::kAvvio);
    // The workstation and start come from the mark only when the request lacks both.
    if (postazione.isEmpty() && avvio.isEmpty()) {
        if (const std::optional<RunSegnata> segno = SegnoDiRunFinita(utente)) {
            postazione = segno->postazione.trimmed();
            avvio = segno->avvio;
        }
    }
    if (!postazione.isEmpty())
        lanciata += QStringLiteral(" sulla postazione ") + postazione;
    lanciata += IlGiornoAlle(avvio);
    QString testo = parti.join(QLatin1Char(' '));
    if (!lanciata.isEmpty())
        testo += (testo.isEmpty() ? QStringLiteral("lanciata") : QStringLiteral(", lanciata")) + lanciata;
    return testo;
}

} // namespace

QString VoceDeiDocumentiRegistrati(const QString &utente, int16_t anno)
{
    QString voce;
    // Year 0 drops the year term, so every registration of the user is read.
    PerRiga(QStringLiteral("Select Programma, Anno from DocDaElab Where Utente = ") + T(utente) +
                (anno != 0 ? QStringLiteral(" And Anno = ") + QString::number(anno) : QString()) +
                QStringLiteral(" Order by Anno, Programma"),
            [&](GestRecordset &rs, const QString &a) {
                // Rows come sorted by Anno and Programma, and the first non-empty entry wins: an
                // empty Programma lets a later row fill it.
                if (voce.isEmpty())
                    voce = rs.LeggiCampo(a, u"Programma").text().trimmed();
            });
    return voce;
}

std::optional<RestiRun> RestiDellaRun(const QString &utente)
{
    std::optional<RestiRun> resti;
    PerRiga(QStringLiteral("Select Programma, Anno, NumReg from DocDaElab Where Utente = ") + T(utente) +
                QStringLiteral(" Order by Anno, Programma, NumReg"),
            [&](GestRecordset &rs, const QString &a) {
                // The first registration by Anno, Programma and NumReg gives the entry, year and
                // document.
                if (!resti)
                    resti = RestiRun{rs.LeggiCampo(a, u"Programma").text(), rs.LeggiCampo(a, u"Anno").toInteger(),
                                     rs.LeggiCampo(a, u"NumReg").toLong(), QString()};
            });
    const auto bloccoTestata = [&](const QString &tipi) {
        return QStringLiteral(" from LockGest Where Tipo In (") + tipi + QStringLiteral(") And Gestione = ") +
               T(CodiceBlocco::Gestione()) + QStringLiteral(" And Utente = ") + T(utente);
    };
    if (resti) {
        // Fattura is tried before Ddt. Once tipoLock is set, the isEmpty test short-circuits and
        // the second query is not run.
        for (const QString &tipo : {CodiceBlocco::Fattura(), CodiceBlocco::Ddt()}) {
            if (resti->tipoLock.isEmpty() &&
                CiSonoRighe(bloccoTestata(T(tipo)) + QStringLiteral(" And Anno = ") + I(Variant(resti->anno)) +
                            QStringLiteral(" And NumReg = ") + L(Variant(resti->documento))))
                resti->tipoLock = tipo;
        }
        // With documents registered, the header locks only supply tipoLock; the year and number
        // stay the document's.
        return resti;
    }
    PerRiga(QStringLiteral("Select Tipo, Anno, NumReg") +
                bloccoTestata(T(CodiceBlocco::Ddt()) + QLatin1Char(',') + T(CodiceBlocco::Fattura())) +
                QStringLiteral(" Order by Anno, NumReg"),
            [&](GestRecordset &rs, const QString &a) {
                // Without documents, the first header lock by Anno and NumReg gives the year,
                // number and type, and programma stays empty.
                if (!resti)
                    resti = RestiRun{QString(), rs.LeggiCampo(a, u"Anno").toInteger(), rs.LeggiCampo(a, u"NumReg").toLong(),
                                     rs.LeggiCampo(a, u"Tipo").text()};
            });
    return resti;
}

std::optional<RunInterrotta> RunInterrottaDellUtente(const QString &utente)
{
    RunInterrotta r;
    const QString di = QStringLiteral(" Where Utente = ") + T(utente);
    // documentiRegistrati is set only by a DocDaElab row. The lock-based finds leave it false, so
    // only a DocDaElab row puts "(DocDaElab) " into the message.
    std::optional<QString> lasciato = utenteDellaPrima(QStringLiteral("from DocDaElab") + di);
    r.documentiRegistrati = lasciato.has_value();
    if (!lasciato)
        lasciato = utenteDellaPrima(QStringLiteral("from LockGest") + di + QStringLiteral(" And Gestione = ") +
                                    T(CodiceBlocco::Gestione()) + QStringLiteral(" And Tipo In (") + T(CodiceBlocco::Ddt()) +
                                    QLatin1Char(',') + T(CodiceBlocco::Fattura()) + QLatin1Char(',') +
                                    T(CodiceBlocco::Movimento()) + QLatin1Char(')'));
    // Order locks come last, as each of them may need a look at its picking session.
    if (!lasciato)
        lasciato = ordiniDiUnaRun(utente);
    if (!lasciato)
        return std::nullopt;
    r.utente = *lasciato;
    // The description reads the request under the user as given, not as the rows name it.
    r.descrizione = descrizione(utente);
    return r;
}

QString TestoRunInterrotta(const QString &utente, const RunInterrotta &run)
{
    // A blank user name from the rows falls back on the user as given.
    return (run.documentiRegistrati ? QStringLiteral("(DocDaElab) ") : QString()) +
           QStringLiteral("Risultano delle elaborazioni interrotte: l'evasione ordini dell'utente ") +
           (run.utente.trimmed().isEmpty() ? utente : run.utente) +
           (run.descrizione.isEmpty() ? QString() : QLatin1Char(' ') + run.descrizione + QLatin1Char(',')) +
           QStringLiteral(" non \u00e8 terminata. Lanciare il programma di ripristino.");
}

std::optional<QString> RifiutoAltreElaborazioni(const QString &utente)
{
    const std::vector<RunSegnata> vive = RunVive(utente, false);
    if (!vive.empty()) {
        // A run that is known for sure to be going is preferred; when all are uncertain, the first
        // one is reported.
        const auto certa = std::find_if(vive.begin(), vive.end(), [](const RunSegnata &r) { return !r.incerta; });
        return TestoRunInCorso(certa != vive.end() ? *certa : vive.front());
    }
    if (const std::optional<RunInterrotta> interrotta = RunInterrottaDellUtente(utente))
        return TestoRunInterrotta(utente, *interrotta);
    return std::nullopt;
}
