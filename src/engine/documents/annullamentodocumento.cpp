/*
 * Undoes a run that turned sales orders into a document. Before the run, SegnaDocumento stores the
 * document's highest line and expense numbers in the lock row. AnnullaDocumento later deletes
 * every line and expense past those marks, and gives the order lines and levels they came from
 * back their fulfilled quantity, state and commitment. It also takes back expenses the run summed
 * into rows already there. Every order involved is locked, and all writes share one transaction.
 */
#include "annullamentodocumento.h"

#include "apperror.h"
#include "blocchi.h"
#include "codiciblocco.h"
#include "confrontaarrotondati.h"
#include "contesto.h"
#include "datimagazzino.h"
#include "impegni.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "transazionecomune.h"
#include "righearticolo.h"
#include "ultimerighe.h"
#include "utilgenerali.h"

#include <QRegularExpression>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace sqlEva;

namespace {

// Both aliases live in the set of eva.mgRecs(). restituisci opens and closes both for each line
// and togliSpeseSommate reuses the second, so neither may stay open across calls.
const QString kAliasRigaOrdine = QStringLiteral("AnnullaRigaOrdine");
const QString kAliasScritturaOrdine = QStringLiteral("AnnullaScritturaOrdine");

// Starts with " Where", so every caller appends its further terms with " AND".
QString chiave(int16_t anno, int32_t numRif)
{
    return QStringLiteral(" Where Anno = ") + I(anno) + QStringLiteral(" AND NumRif = ") + L(numRif);
}

// Gives the highest `campo` among the document's rows; `ultimo` stays 0 unless PerRiga passes a
// row to read.
int32_t massimo(const QString &campo, const QString &tabella, int16_t anno, int32_t numRif)
{
    int32_t ultimo = 0;
    PerRiga(QStringLiteral("Select Max(") + campo + QStringLiteral(") AS Ultimo from ") + tabella + chiave(anno, numRif),
            [&](GestRecordset &rs, const QString &a) { ultimo = rs.LeggiCampo(a, u"Ultimo", vbLong).toLong(); });
    return ultimo;
}

double numero(const Variant &v)
{
    return UtilGenerali::ValoreNumerico(v);
}

// An amount of an expense row; Null counts as nothing.
Currency importo(const Variant &v)
{
    return v.isBlank() ? Currency{} : v.toCurrency();
}

// A quantity as the ordered one counts it (a negative line counts the other way).
double versoOrdinata(double quantita, double ordinata)
{
    // Example: ordered -10 and fulfilled -4 become 10 and 4, so the comparisons below hold for
    // either sign.
    return ordinata < 0 ? -quantita : quantita;
}

// True once the fulfilled quantity reaches the ordered one in its direction, compared through
// ConfrontaArrotondati: ordered -10 with -10 fulfilled has arrived, with -4 it has not.
bool arrivata(double qtaEvasa, double qta)
{
    return ConfrontaArrotondati(Variant(versoOrdinata(qtaEvasa, qta)), Variant(versoOrdinata(qta, qta)), -8) >= 0;
}

bool zero(double qta)
{
    return ConfrontaArrotondati(Variant(qta), Variant(0.0), -8) == 0;
}

// The defaulted comparison orders by year, then number, then line, which lets this key the maps
// and sets below.
struct RigaOrdine {
    int16_t anno = 0;
    int32_t numRif = 0;
    int32_t rigLiv = 0;
    auto operator<=>(const RigaOrdine &) const = default;
};

// Ordered by both level codes, so that it can form a map key together with RigaOrdine.
struct Livello {
    QString livello1, livello2;
    bool operator<(const Livello &o) const { return std::tie(livello1, livello2) < std::tie(o.livello1, o.livello2); }
};

QString nomeOrdine(int16_t anno, int32_t numRif)
{
    return QStringLiteral("n.rif ") + QString::number(numRif) + QStringLiteral(" anno ") + QString::number(anno);
}

// The order lines the document's rows past the marks come from, with the quantity each row took.
std::map<RigaOrdine, double> righeDaRestituire(const scEvaOrdVen &eva, int16_t anno, int32_t numRif, int32_t rigLiv)
{
    // Only rows past the mark with provenance "O" count, and rows from the same order line add
    // their quantities into one entry.
    std::map<RigaOrdine, double> righe;
    PerRiga(QStringLiteral("Select AnnoRifProv, NumRifProv, RigaRifProv, QtaProv from ") + eva.msTabDett +
                chiave(anno, numRif) + QStringLiteral(" AND RigLiv > ") + L(rigLiv) + QStringLiteral(" AND TipoProv = ") +
                T(QStringLiteral("O")),
            [&](GestRecordset &rs, const QString &a) {
                const RigaOrdine r{static_cast<int16_t>(rs.LeggiCampo(a, u"AnnoRifProv").toInteger()),
                                   rs.LeggiCampo(a, u"NumRifProv").toLong(), rs.LeggiCampo(a, u"RigaRifProv").toLong()};
                righe[r] += numero(rs.ValoreCampo(a, u"QtaProv"));
            });
    return righe;
}

// The order levels the document's level rows past the marks come from, with the quantity each took.
std::map<std::pair<RigaOrdine, Livello>, double> livelliDaRestituire(const scEvaOrdVen &eva, int16_t anno,
                                                                     int32_t numRif, int32_t rigLiv)
{
    // Each level row is joined to its detail row to learn the order's year and number; the order
    // line itself comes from the level's RigLivOrig.
    const QString &d = eva.msTabDett, &l = eva.msTabLiv;
    std::map<std::pair<RigaOrdine, Livello>, double> livelli;
    PerRiga(QStringLiteral("Select ") + d + QStringLiteral(".AnnoRifProv, ") + d + QStringLiteral(".NumRifProv, ") + l +
                QStringLiteral(".RigLivOrig, ") + l + QStringLiteral(".Livello1, ") + l + QStringLiteral(".Livello2, ") +
                l + QStringLiteral(".QtaProv from ") + l + QStringLiteral(", ") + d + QStringLiteral(" Where ") + d +
                QStringLiteral(".Anno = ") + l + QStringLiteral(".Anno AND ") + d + QStringLiteral(".NumRif = ") + l +
                QStringLiteral(".NumRif AND ") + d + QStringLiteral(".RigLiv = ") + l + QStringLiteral(".RigLiv AND ") +
                l + QStringLiteral(".Anno = ") + I(anno) + QStringLiteral(" AND ") + l + QStringLiteral(".NumRif = ") +
                L(numRif) + QStringLiteral(" AND ") + l + QStringLiteral(".RigLiv > ") + L(rigLiv) +
                QStringLiteral(" AND ") + d + QStringLiteral(".TipoProv = ") + T(QStringLiteral("O")),
            [&](GestRecordset &rs, const QString &a) {
                const RigaOrdine r{static_cast<int16_t>(rs.LeggiCampo(a, d + QStringLiteral(".AnnoRifProv")).toInteger()),
                                   rs.LeggiCampo(a, d + QStringLiteral(".NumRifProv")).toLong(),
                                   rs.LeggiCampo(a, l + QStringLiteral(".RigLivOrig")).toLong()};
                const Livello v{rs.LeggiCampo(a, l + QStringLiteral(".Livello1")).text(),
                                rs.LeggiCampo(a, l + QStringLiteral(".Livello2")).text()};
                livelli[{r, v}] += numero(rs.ValoreCampo(a, l + QStringLiteral(".QtaProv")));
            });
    return livelli;
}

// The locks of the orders given back, held while they are changed and deleted with the rest.
class LockOrdini {
public:
    // Closes every key still listed. After rilascia the list is empty, so only an early return or
    // a throw reaches any lock here.
    ~LockOrdini()
    {
        for (const QString &c : m_chiavi)
            ggRecLock().Chiudi(c);
    }
    // False when another user or program holds the order.
    bool prendi(int16_t anno, int32_t numRif)
    {
        // BloccaRecord fills `c` with the lock's key, which is kept even when the lock is not
        // taken so that the destructor closes it too.
        QString c, utente, gestione = CodiceBlocco::Gestione(), varie, stato;
        const int16_t esito = BloccaRecord(QStringLiteral("0"), CodiceBlocco::Ordine(), anno, numRif, true, false, c,
                                           QStringLiteral("L'ordine"), utente, gestione, varie, false, QString(), 0, 0,
                                           0, stato)
                                  .toInteger();
        if (!c.isEmpty())
            m_chiavi.push_back(c);
        if (esito == EsitoBlocco::Preso)
            return true;
        const ErroreBlocco &e = UltimoErroreBlocco();
        // A failure of the locking itself is thrown with the number and text that
        // UltimoErroreBlocco reports; any other outcome means the order is in use.
        if (esito == EsitoBlocco::Errore)
            throw AppError(e.numero, e.descrizione);
        return false;
    }
    // Unlocks each key and forgets them all, so the destructor has nothing left to close.
    void rilascia()
    {
        for (QString &c : m_chiavi)
            SbloccaRecord(c, true);
        m_chiavi.clear();
    }

private:
    std::vector<QString> m_chiavi;
};

// One order line, or one level of it, given back: its fulfilled quantity less what the
// document's rows took, its state and marker as before them, and the commitment the conversion
// released entered again (a line with levels commits by its levels). A later year's commitment at
// zero or below may have been left alone by the release: said in `avvisi`.
void restituisci(scEvaOrdVen &eva, const RigaOrdine &r, const std::optional<Livello> &livello, bool conLivelli,
                 double presa, QString &avvisi)
{
    GestRecordset &rs = eva.mgRecs();
    const QString &a = kAliasRigaOrdine;
    // Closes both aliases on every way out, including the early return for a missing line.
    struct Chiusura {
        GestRecordset &rs;
        ~Chiusura()
        {
            rs.Chiudi(kAliasRigaOrdine);
            rs.Chiudi(kAliasScritturaOrdine);
        }
    } chiusura{rs};
    const QString tabella = livello ? QStringLiteral("OrdVenLiv") : QStringLiteral("OrdVenDett");
    // `di` selects the single row to write back, in the level table or in the line table.
    const QString di = chiave(r.anno, r.numRif) + QStringLiteral(" AND RigLiv = ") + L(r.rigLiv) +
                       (livello ? QStringLiteral(" AND Livello1 = ") + T(livello->livello1) +
                                      QStringLiteral(" AND Livello2 = ") + T(livello->livello2)
                                : QString());
    // The reading query joins the line to its order header, its VAT code and its article, and to
    // the level row too when a level is given.
    QString da = QStringLiteral("((OrdVenDett Inner Join OrdVenTest On OrdVenDett.Anno = OrdVenTest.Anno"
                                " And OrdVenDett.NumRif = OrdVenTest.NumRif)"
                                " Left Join TabIva On OrdVenDett.Iva = TabIva.Iva)"
                                " Left Join Articoli On OrdVenDett.Articolo = Articoli.Articolo");
    if (livello)
        da = QStringLiteral("(") + da +
             QStringLiteral(") Inner Join OrdVenLiv On OrdVenLiv.Anno = OrdVenDett.Anno And OrdVenLiv.NumRif = "
                            "OrdVenDett.NumRif And OrdVenLiv.RigLiv = OrdVenDett.RigLiv");
    rs.Apri(*ggDbAzienda, gsNomeConn, a,
            QStringLiteral("Select OrdVenDett.*,") + (livello ? QStringLiteral(" OrdVenLiv.*,") : QString()) +
                QStringLiteral(" OrdVenTest.OrdAperto, OrdVenTest.MagazzProv, OrdVenTest.PrezziIvati,"
                               " TabIva.TipoIva, TabIva.Aliquota, Articoli.ArtMag From ") +
                da + QStringLiteral(" Where OrdVenDett.Anno = ") + I(r.anno) +
                QStringLiteral(" AND OrdVenDett.NumRif = ") + L(r.numRif) + QStringLiteral(" AND OrdVenDett.RigLiv = ") +
                L(r.rigLiv) +
                (livello ? QStringLiteral(" AND OrdVenLiv.Livello1 = ") + T(livello->livello1) +
                               QStringLiteral(" AND OrdVenLiv.Livello2 = ") + T(livello->livello2)
                         : QString()),
            false, dbOpenSnapshot);
    // An order line that is no longer found is left alone.
    if (rs.NessunRecord(a))
        return;
    const QString t = tabella + QLatin1Char('.');
    // Reads a field of the row being given back: of the level when there is one, otherwise of the
    // line.
    const auto campo = [&](const char *nome) { return rs.LeggiCampo(a, t + QLatin1String(nome)); };
    const QString tipoRiga = rs.LeggiCampo(a, u"OrdVenDett.TipoRiga").text();
    const bool articolo = RigheArticolo::Articolo(tipoRiga);
    const QString &w = kAliasScritturaOrdine;
    rs.Apri(*ggDbAzienda, gsNomeConn, w, QStringLiteral("Select * from ") + tabella + di, false, dbOpenDynaset);
    rs.Edit(w);
    // Only article lines of an order not marked open get their quantity, state and commitment
    // back; every line reached still has FlagStato reset below.
    if (articolo && !textEquals(rs.LeggiCampo(a, u"OrdVenTest.OrdAperto").text(), u"S")) {
        const Variant qtaOrdinata = campo("Qta");
        const double qta = numero(qtaOrdinata);
        const double dopo = numero(rs.ValoreCampo(a, t + QStringLiteral("QtaEvasa")));
        // Example: ordered 10, fulfilled 7 after the run, and the document took 4: before the run,
        // 3 was fulfilled.
        const double prima = dopo - presa;
        // A line or level the run closed at balance released its whole remainder.
        const bool aSaldo = textEquals(campo("StatoRiga").text(), u"E") && !arrivata(dopo, qta);
        // Continuing the example: if the run left the line at "E" although 7 is short of 10, it
        // closed at balance and released 10 - 3 = 7; otherwise it released just the 4 taken.
        const double rilasciata = aSaldo ? qta - prima : presa;
        // A line with zero ordered and nothing fulfilled before the run carries only values.
        const bool soloValori = zero(qta) && zero(prima);
        // A line that has levels re-enters no commitment itself, because its levels do it in their
        // own calls. Other lines re-enter it when something was released in the order's direction,
        // or when the line carries only values.
        if (!conLivelli &&
            (ConfrontaArrotondati(Variant(versoOrdinata(rilasciata, qta)), Variant(0.0), -8) > 0 || soloValori)) {
            const QString magazzino = rs.LeggiCampo(a, u"OrdVenTest.MagazzProv").text();
            const QString articoloCod = rs.LeggiCampo(a, u"OrdVenDett.Articolo").text();
            // The warning is given only for an article kept in the warehouse whose later years'
            // progressives show a customer commitment that is Null or not above zero.
            if (textEquals(rs.LeggiCampo(a, u"Articoli.ArtMag").text(), u"S") &&
                CiSonoRighe(QStringLiteral("from ArticoliProg Where Anno > ") + I(r.anno) +
                            QStringLiteral(" AND Magazzino = ") + T(magazzino) + QStringLiteral(" AND Articolo = ") +
                            T(articoloCod) + QStringLiteral(" AND (QtaImpCli Is Null OR QtaImpCli <= 0)")))
                avvisi += QStringLiteral("Articolo ") + articoloCod +
                          QStringLiteral(": impegni clienti degli anni successivi da verificare.\r\n");
            // The commitment is entered again from the ordered quantity, the restored fulfilled
            // one and the one the run reached (all of the ordered when it closed at balance). The
            // released amount, the line's values and its VAT data go in as well.
            AggiornaImpegni(false, r.anno, magazzino, articoloCod, livello ? livello->livello1 : QString(),
                            livello ? livello->livello2 : QString(), qtaOrdinata, Variant(prima),
                            Variant(aSaldo ? qta : dopo), Variant(rilasciata), campo("ValEuro"), campo("ValLire"),
                            QStringLiteral("N"), false, rs.LeggiCampo(a, u"TabIva.TipoIva").text(),
                            rs.LeggiCampo(a, u"TabIva.Aliquota"), rs.LeggiCampo(a, u"OrdVenTest.PrezziIvati").text(),
                            rs.LeggiCampo(a, u"Articoli.ArtMag").text(), eva.msCarScar, eva.msCausaleDiBa,
                            eva.msScaricoComp, false, false);
        }
        // A line with levels is fulfilled when none of its levels is left open.
        const bool finita = conLivelli ? !CiSonoRighe(QStringLiteral("from OrdVenLiv") + chiave(r.anno, r.numRif) +
                                                      QStringLiteral(" AND RigLiv = ") + L(r.rigLiv) +
                                                      QStringLiteral(" AND ") + RigheArticolo::SqlAperta(QString()))
                                       : arrivata(prima, qta);
        rs.ScriviCampo(w, u"QtaEvasa", Variant(prima));
        // nothing fulfilled: the line stands as entered
        rs.ScriviCampo(w, u"StatoRiga",
                       zero(prima) ? Variant::null() : Variant(finita ? QStringLiteral("E") : QStringLiteral("P")));
    }
    // FlagStato goes to "0" for every line given back, article or not.
    rs.ScriviCampo(w, u"FlagStato", Variant(QStringLiteral("0")));
    rs.Update(w);
}

// The expenses the conversion adds to a row of the same code that the document already had
// (kind 3) go back out of it: the order's staged expenses of that kind, taken off the first row of
// their code when it is one the document held before the run (a later one goes with the rest).
void togliSpeseSommate(scEvaOrdVen &eva, int16_t anno, int32_t numRif, int32_t rigaSpese, int16_t annoOrdine,
                       int32_t numOrdine)
{
    // Collects this user's selected staged expenses of the order that are of kind 3, with their
    // amounts.
    std::vector<std::pair<QString, Currency>> sommate;
    PerRiga(QStringLiteral("Select OrdVenSpese.Spesa, OrdVenSpese.Importo from (OrdVenEvaSpese Inner Join OrdVenSpese"
                           " On OrdVenEvaSpese.Anno = OrdVenSpese.Anno And OrdVenEvaSpese.NumRif = OrdVenSpese.NumRif"
                           " And OrdVenEvaSpese.Riga = OrdVenSpese.Riga) Inner Join Spese On OrdVenSpese.Spesa ="
                           " Spese.Spesa Where OrdVenEvaSpese.Utente = ") +
                T(ggMenuClient->NomeUtente()) + QStringLiteral(" AND OrdVenEvaSpese.Selez = 'S' AND OrdVenSpese.Anno = ") +
                I(annoOrdine) + QStringLiteral(" AND OrdVenSpese.NumRif = ") + L(numOrdine) +
                QStringLiteral(" AND Spese.TipoEvasione = 3"),
            [&](GestRecordset &rs, const QString &a) {
                sommate.emplace_back(rs.LeggiCampo(a, u"OrdVenSpese.Spesa").text(),
                                     importo(rs.ValoreCampo(a, u"OrdVenSpese.Importo")));
            });
    GestRecordset &rs = eva.mgRecs();
    for (const auto &[spesa, daTogliere] : sommate) {
        const QString &a = kAliasScritturaOrdine;
        struct Chiusura {
            GestRecordset &rs;
            ~Chiusura() { rs.Chiudi(kAliasScritturaOrdine); }
        } chiusura{rs};
        rs.Apri(*ggDbAzienda, gsNomeConn, a,
                QStringLiteral("Select * from ") + eva.msTabSpese + chiave(anno, numRif) +
                    QStringLiteral(" AND Spesa = ") + T(spesa) + QStringLiteral(" Order by Riga"),
                false, dbOpenDynaset);
        // `continue` still closes the alias through `chiusura`, which ends each pass of the loop.
        if (rs.NessunRecord(a) || rs.LeggiCampo(a, u"Riga").toLong() > rigaSpese)
            continue;
        rs.Edit(a);
        // A Null amount counts as zero before the subtraction.
        rs.ScriviCampo(a, u"Importo", Variant(importo(rs.ValoreCampo(a, u"Importo")) - daTogliere));
        rs.Update(a);
    }
}

// The order's state from its lines: "P" while some article line holds something fulfilled or
// closed, none when nothing of it is; an open order keeps its own.
void statoOrdine(int16_t anno, int32_t numRif)
{
    // Only article lines count; one touched by fulfilment or closed keeps the order at "P".
    const QString righe = QStringLiteral("from OrdVenDett") + chiave(anno, numRif) +
                          QStringLiteral(" AND ") + RigheArticolo::SqlArticolo(QString());
    const bool toccato = CiSonoRighe(righe + QStringLiteral(" AND (QtaEvasa <> 0 OR StatoRiga = 'E')"));
    // Orders marked open are left out of the update.
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update OrdVenTest Set Stato = ") +
                                        (toccato ? T(QStringLiteral("P")) : QStringLiteral("Null")) + chiave(anno, numRif) +
                                        QStringLiteral(" AND (OrdAperto Is Null OR OrdAperto <> 'S')"));
}

} // namespace

QString TestoSegni(const SegniDocumento &s)
{
    // Example: rigLiv 12, rigaSpese 3 and a new document give "righe 12 spese 3 nuova".
    return QStringLiteral("righe %1 spese %2%3").arg(s.rigLiv).arg(s.rigaSpese).arg(s.nuova ? QStringLiteral(" nuova") : QString());
}

std::optional<SegniDocumento> LeggiSegni(const QString &testo)
{
    // The inverse of TestoSegni, applied after trimming; it takes digits only, so a negative mark
    // never matches.
    static const QRegularExpression forma(QStringLiteral("^righe (\\d+) spese (\\d+)( nuova)?$"));
    const QRegularExpressionMatch m = forma.match(testo.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    SegniDocumento s;
    bool ok1 = false, ok2 = false;
    s.rigLiv = m.captured(1).toInt(&ok1);
    s.rigaSpese = m.captured(2).toInt(&ok2);
    s.nuova = m.hasCaptured(3);
    // toInt fails on digits beyond the int range, and then no marks are returned.
    if (!ok1 || !ok2)
        return std::nullopt;
    return s;
}

void SegnaDocumento(scEvaOrdVen &eva, const QString &chiaveLock, int32_t numRif, bool nuova)
{
    SegniDocumento s;
    s.nuova = nuova;
    // A document the run creates keeps marks 0, so every row of it counts as the run's; an
    // existing one is marked with its current highest line and expense row.
    if (!nuova) {
        s.rigLiv = massimo(QStringLiteral("RigLiv"), eva.msTabDett, eva.oiAnno, numRif);
        s.rigaSpese = massimo(QStringLiteral("Riga"), eva.msTabSpese, eva.oiAnno, numRif);
    }
    // The marks go into Varie of the lock row held under `chiaveLock`, so they must be written
    // before the run adds any rows.
    GestRecordset &rs = ggRecLock();
    rs.Edit(chiaveLock);
    rs.ScriviCampo(chiaveLock, u"Varie", Variant(TestoSegni(s)));
    rs.Update(chiaveLock);
}

Annullamento AnnullaDocumento(scEvaOrdVen &eva, int16_t anno, int32_t numRif, const SegniDocumento &segni)
{
    Annullamento esito;
    const QString doc = chiave(anno, numRif);
    // Both maps are read from the rows past the marks before any lock is taken or any write is
    // made.
    const std::map<RigaOrdine, double> righe = righeDaRestituire(eva, anno, numRif, segni.rigLiv);
    const auto livelli = livelliDaRestituire(eva, anno, numRif, segni.rigLiv);
    // Lines that have level rows are set apart, so their commitment is left to their levels.
    std::set<RigaOrdine> conLivelli;
    // A set, so each order is locked once and all orders are taken in a fixed order.
    std::set<std::pair<int16_t, int32_t>> ordini;
    for (const auto &[l, qta] : livelli) {
        conLivelli.insert(l.first);
        ordini.emplace(l.first.anno, l.first.numRif);
    }
    for (const auto &[r, qta] : righe)
        ordini.emplace(r.anno, r.numRif);

    // Every write below shares this transaction, which is committed only at the end.
    TransazioneComune insieme(true);
    LockOrdini lock;
    for (const auto &[a, n] : ordini) {
        // One order in use stops everything before any write, with the reason in `motivo`.
        if (!lock.prendi(a, n)) {
            esito.motivo = QStringLiteral("ordine ") + nomeOrdine(a, n) + QStringLiteral(" in uso");
            return esito;
        }
    }
    QString avvisi;
    // the levels first: a line with levels takes its state from them
    for (const auto &[l, qta] : livelli)
        restituisci(eva, l.first, l.second, false, qta, avvisi);
    for (const auto &[r, qta] : righe)
        restituisci(eva, r, std::nullopt, conLivelli.contains(r), qta, avvisi);
    // The order's state is set after its lines are given back, because statoOrdine reads them.
    for (const auto &[a, n] : ordini) {
        statoOrdine(a, n);
        togliSpeseSommate(eva, anno, numRif, segni.rigaSpese, a, n);
    }

    // Levels are deleted before lines, and expense rows are deleted past their own mark.
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from ") + eva.msTabLiv + doc +
                                        QStringLiteral(" AND RigLiv > ") + L(segni.rigLiv));
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from ") + eva.msTabDett + doc +
                                        QStringLiteral(" AND RigLiv > ") + L(segni.rigLiv));
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from ") + eva.msTabSpese + doc +
                                        QStringLiteral(" AND Riga > ") + L(segni.rigaSpese));
    // The header is deleted only for a document the run created that has no rows left; invoices
    // drop their FatTestFe row with it.
    if (segni.nuova && !CiSonoRighe(QStringLiteral("from ") + eva.msTabDett + doc)) {
        if (eva.msTabTesta.compare(QStringLiteral("FatTest"), Qt::CaseInsensitive) == 0)
            ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from FatTestFe") + doc);
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from ") + eva.msTabTesta + doc);
        esito.testataTolta = true;
        // a later number of the year leaves a hole in the numbering
        if (CiSonoRighe(QStringLiteral("from ") + eva.msTabTesta + QStringLiteral(" Where Anno = ") + I(anno) +
                        QStringLiteral(" AND NumRif > ") + L(numRif)))
            avvisi += QStringLiteral("Il numero %1 resta inutilizzato, perch\u00e9 dopo di esso sono stati numerati "
                                     "altri documenti.\r\n")
                          .arg(numRif);
    }
    // The document's entry in DocDaElab and this user's lock of its header are removed as well.
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from DocDaElab Where Utente = ") +
                                        T(ggMenuClient->NomeUtente()) + QStringLiteral(" AND Programma = ") +
                                        T(eva.ProgrammaRun()) + QStringLiteral(" AND Anno = ") + I(anno) +
                                        QStringLiteral(" AND NumReg = ") + L(numRif));
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from LockGest Where Tipo = ") + T(eva.msTipoLockTes) +
                                        QStringLiteral(" AND Anno = ") + I(anno) + QStringLiteral(" AND NumReg = ") +
                                        L(numRif) + QStringLiteral(" AND Utente = ") + T(ggMenuClient->NomeUtente()));
    // The order locks are released before the commit, and the last rows are forgotten only after
    // it.
    lock.rilascia();
    insieme.conferma();
    DimenticaUltimeRighe(eva, numRif);

    // The orders are named in the set's order.
    QStringList nomi;
    for (const auto &[a, n] : ordini)
        nomi << nomeOrdine(a, n);
    esito.fatto = true;
    esito.ordini = nomi.join(QStringLiteral(", "));
    esito.avvisi = avvisi;
    return esito;
}
