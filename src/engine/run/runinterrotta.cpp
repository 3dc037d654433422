#include "runinterrotta.h"

#include "connessionedb.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "segnorun.h"
#include "sessioneprocesso.h"
#include "textcompare.h"
#include "utilgenerali.h"
#include "variant.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

QString T(const QString &testo) { return UtilGenerali::SqlValore(Variant(testo), 8); }

// Walks the rows of a query, `riga` called on each with the record set and its alias.
void perRiga(const QString &sql, const std::function<void(GestRecordset &, const QString &)> &riga)
{
    GestRecordset rs;
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, {}, sql);
    for (; !rs.Eof(alias); rs.MoveNext(alias))
        riga(rs, alias);
    rs.Chiudi(alias);
}

// The user as the first row of the query (its first field) names it; nullopt without a row.
std::optional<QString> utenteDellaPrima(const QString &sql)
{
    std::optional<QString> utente;
    perRiga(sql, [&](GestRecordset &rs, const QString &a) {
        if (!utente)
            utente = rs.LeggiCampo(a, u"Utente").text();
    });
    return utente;
}

// A picking session row of the user: whether it is there, its stage and whether its program may
// still run.
struct Sessione {
    bool trovata = false;
    bool inEvasione = false; // handed to a run
    bool viva = false;
};

Sessione sessione(const QString &utente, const Variant &numero)
{
    Sessione s;
    perRiga(QStringLiteral("Select Stato, Varie from LockGest Where Tipo = 'V' And Anno = 0 And NumReg = ") +
                UtilGenerali::SqlValore(numero, 3) + QStringLiteral(" And Utente = ") + T(utente),
            [&](GestRecordset &rs, const QString &a) {
                s.trovata = true;
                s.inEvasione = textEquals(rs.LeggiCampo(a, u"Stato").text(), u"1");
                s.viva = SessioneViva(rs.LeggiCampo(a, u"Varie").text());
            });
    return s;
}

// Whether the order locks of the user are a run's: any not taken by a picking session, or taken
// by one that is gone or that handed them to a run before its program died. The user as the
// first of them names it; nullopt when none is a run's.
std::optional<QString> ordiniDiUnaRun(const QString &utente)
{
    std::optional<QString> diRun;
    perRiga(QStringLiteral("Select Utente, PadreTipo, PadreNumReg from LockGest Where Tipo = 'O' And Gestione = '3' "
                           "And Utente = ") +
                T(utente),
            [&](GestRecordset &rs, const QString &a) {
                if (diRun)
                    return;
                bool lasciato = !textEquals(rs.LeggiCampo(a, u"PadreTipo").text(), u"V");
                if (!lasciato) {
                    const Sessione s = sessione(utente, rs.ValoreCampo(a, u"PadreNumReg"));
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
    perRiga(QStringLiteral("Select IdCampo, Valorestringa, Valorenumero, Valoredata from AppoggioTemp Where Utente = ") +
                T(utente) + QStringLiteral(" And IdProgramma = 'scEvaOrdVen'"),
            [&](GestRecordset &rs, const QString &a) {
                const QString nome = rs.LeggiCampo(a, u"IdCampo").text();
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
        if (voce("obEvACorrisp").toBool())
            parti << QStringLiteral("a corrispettivo");
        else if (voce("obSoloASaldo").toBool())
            parti << QStringLiteral("a saldo");
        else if (!voce("osTipoDocEva").text().trimmed().isEmpty())
            parti << QStringLiteral("in ") + voce("osTipoDocEva").text().trimmed();
        if (voce("oiAnno").toLong() > 0)
            anno = QString::number(voce("oiAnno").toLong());
        programma = voce(RichiestaSalvata::kProgramma).text();
    } else {
        // the request lost (an older version's run): its documents say the year
        perRiga(QStringLiteral("Select Anno from DocDaElab Where Utente = ") + T(utente) + QStringLiteral(" Order by Anno"),
                [&](GestRecordset &rs, const QString &a) {
                    if (anno.isEmpty())
                        anno = QString::number(rs.LeggiCampo(a, u"Anno").toLong());
                });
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
    // "dd/mm/yyyy hh:nn"
    QString quando = voce(RichiestaSalvata::kAvvio).text();
    if (postazione.isEmpty() && quando.trimmed().isEmpty()) {
        if (const std::optional<RunSegnata> segno = SegnoDiRunFinita(utente)) {
            postazione = segno->postazione.trimmed();
            if (segno->avvio.isDate())
                quando = UtilGenerali::FormattaValore(segno->avvio, QStringLiteral("dd/mm/yyyy hh:nn"));
        }
    }
    if (!postazione.isEmpty())
        lanciata += QStringLiteral(" sulla postazione ") + postazione;
    const QStringList avvio = quando.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (avvio.size() == 2)
        lanciata += QStringLiteral(" il ") + avvio.at(0) + QStringLiteral(" alle ") + avvio.at(1);
    QString testo = parti.join(QLatin1Char(' '));
    if (!lanciata.isEmpty())
        testo += (testo.isEmpty() ? QStringLiteral("lanciata") : QStringLiteral(", lanciata")) + lanciata;
    return testo;
}

} // namespace

QString VoceDeiDocumentiRegistrati(const QString &utente, int16_t anno)
{
    QString voce;
    perRiga(QStringLiteral("Select Programma, Anno from DocDaElab Where Utente = ") + T(utente) +
                (anno != 0 ? QStringLiteral(" And Anno = ") + QString::number(anno) : QString()) +
                QStringLiteral(" Order by Anno, Programma"),
            [&](GestRecordset &rs, const QString &a) {
                if (voce.isEmpty())
                    voce = rs.LeggiCampo(a, u"Programma").text().trimmed();
            });
    return voce;
}

std::optional<RunInterrotta> RunInterrottaDellUtente(const QString &utente)
{
    RunInterrotta r;
    const QString di = QStringLiteral(" Where Utente = ") + T(utente);
    std::optional<QString> lasciato = utenteDellaPrima(QStringLiteral("Select Utente from DocDaElab") + di);
    r.documentiRegistrati = lasciato.has_value();
    if (!lasciato)
        lasciato = utenteDellaPrima(QStringLiteral("Select Utente from LockGest") + di +
                                    QStringLiteral(" And Gestione = '3' And Tipo In ('D','F','M')"));
    if (!lasciato)
        lasciato = ordiniDiUnaRun(utente);
    if (!lasciato)
        return std::nullopt;
    r.utente = *lasciato;
    r.descrizione = descrizione(utente);
    return r;
}

QString TestoRunInterrotta(const QString &utente, const RunInterrotta &run)
{
    return (run.documentiRegistrati ? QStringLiteral("(DocDaElab) ") : QString()) +
           QStringLiteral("Risultano delle elaborazioni interrotte: l'evasione ordini dell'utente ") +
           (run.utente.trimmed().isEmpty() ? utente : run.utente) +
           (run.descrizione.isEmpty() ? QString() : QLatin1Char(' ') + run.descrizione + QLatin1Char(',')) +
           QStringLiteral(" non \u00e8 terminata. Lanciare il programma di ripristino.");
}

namespace {

// The picking session that holds the user's lock on the order; nullopt for a lock no picking
// session took.
std::optional<Sessione> sessioneDelBlocco(const QString &utente, int16_t anno, int32_t numRif)
{
    std::optional<Sessione> trovata;
    perRiga(QStringLiteral("Select PadreTipo, PadreNumReg from LockGest Where Tipo = 'O' And Anno = ") +
                UtilGenerali::SqlValore(Variant(anno), 2) + QStringLiteral(" And NumReg = ") +
                UtilGenerali::SqlValore(Variant(numRif), 3) + QStringLiteral(" And Utente = ") + T(utente),
            [&](GestRecordset &rs, const QString &a) {
                if (textEquals(rs.LeggiCampo(a, u"PadreTipo").text(), u"V"))
                    trovata = sessione(utente, rs.ValoreCampo(a, u"PadreNumReg"));
            });
    return trovata;
}

} // namespace

QString SessioneDelBloccoOrdine(const QString &utente, int16_t anno, int32_t numRif)
{
    const std::optional<Sessione> s = sessioneDelBlocco(utente, anno, numRif);
    if (!s)
        return QStringLiteral(" in un'altra sessione di lavoro");
    return s->trovata && s->viva ? QStringLiteral(" nella selezione ordini da evadere aperta in un'altra sessione")
                                 : QStringLiteral(" in una selezione ordini da evadere interrotta (riaprirla per liberare "
                                                  "l'ordine)");
}

bool OrdineDiSelezioneAperta(const QString &utente, int16_t anno, int32_t numRif)
{
    const std::optional<Sessione> s = sessioneDelBlocco(utente, anno, numRif);
    return s && s->trovata && s->viva;
}

std::optional<QString> RifiutoAltreElaborazioni(const QString &utente)
{
    const std::vector<RunSegnata> vive = RunVive(utente, false);
    if (!vive.empty()) {
        const auto certa = std::find_if(vive.begin(), vive.end(), [](const RunSegnata &r) { return !r.incerta; });
        return TestoRunInCorso(certa != vive.end() ? *certa : vive.front());
    }
    if (const std::optional<RunInterrotta> interrotta = RunInterrottaDellUtente(utente))
        return TestoRunInterrotta(utente, *interrotta);
    return std::nullopt;
}
