#include "recupero.h"

#include "blocchi.h"
#include "connessionedb.h"
#include "contesto.h"
#include "datiordine.h"
#include "dialoghi.h"
#include "evadoordtest.h"
#include "gestrecordset.h"
#include "menuclient.h"
#include "scevaordven.h"
#include "runinterrotta.h"
#include "segnorun.h"
#include "serviziEvasione.h"
#include "testatamovimento.h"
#include "transazioni.h"
#include "utentemenu.h"
#include "utilgenerali.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

GiornaleRipristino &giornaleImpostato()
{
    static GiornaleRipristino g;
    return g;
}

void giornale(const QString &tipo, const QString &testo)
{
    if (giornaleImpostato())
        giornaleImpostato()(tipo, testo);
}

QString T(const QString &testo) { return UtilGenerali::SqlValore(Variant(testo), 8); }
QString N(int64_t numero) { return QString::number(numero); }

struct Chiave {
    int16_t anno = 0;
    int32_t numero = 0;
};

bool operator==(const Chiave &a, const Chiave &b) { return a.anno == b.anno && a.numero == b.numero; }

// The rows of a query, each as its first `colonne` values.
std::vector<std::vector<Variant>> valori(const QString &sql, int colonne)
{
    std::vector<std::vector<Variant>> out;
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {}, sql);
    for (; !rs.Eof(a); rs.MoveNext(a)) {
        std::vector<Variant> riga;
        for (int i = 0; i < colonne; ++i)
            riga.push_back(rs.Recordset(a).Valore(rs.AbsolutePosition(a), i));
        out.push_back(std::move(riga));
    }
    rs.Chiudi(a);
    return out;
}

std::vector<Chiave> chiavi(const QString &sql)
{
    std::vector<Chiave> out;
    for (const std::vector<Variant> &r : valori(sql, 2))
        out.push_back({r[0].toInteger(), r[1].toLong()});
    return out;
}

bool esiste(const QString &sql) { return !chiavi(sql).empty(); }

// Every document the user's runs registered and did not close, whatever the menu entry or year.
QString documentiDellUtente()
{
    return QStringLiteral("Select Anno, NumReg from DocDaElab Where Utente = ") + T(ggMenuClient->NomeUtente());
}

// The documents the interrupted run registered and did not close.
QString documentiDellaRun(const scEvaOrdVen &eva)
{
    return QStringLiteral("Select Anno, NumReg from DocDaElab Where Utente = ") + T(ggMenuClient->NomeUtente())
           + QStringLiteral(" AND Programma = ") + T(eva.ProgrammaRun()) + QStringLiteral(" AND Anno = ")
           + N(eva.oiAnno);
}

// The run's document that holds lines of the order; 0 when none does.
int32_t documentoDellOrdine(const scEvaOrdVen &eva, const Chiave &ordine)
{
    const QString &d = eva.msTabDett;
    int32_t trovato = 0;
    for (const Chiave &doc : chiavi(documentiDellaRun(eva))) {
        if (esiste(QStringLiteral("Select Anno, NumRif from ") + d + QStringLiteral(" Where Anno = ") + N(doc.anno)
                   + QStringLiteral(" AND NumRif = ") + N(doc.numero) + QStringLiteral(" AND TipoProv = 'O' AND AnnoRifProv = ")
                   + N(ordine.anno) + QStringLiteral(" AND NumRifProv = ") + N(ordine.numero)))
            trovato = doc.numero;
    }
    return trovato;
}

bool inCorso(const Chiave &o)
{
    const QString chiave = QStringLiteral(" Where Anno = ") + N(o.anno) + QStringLiteral(" AND NumRif = ") + N(o.numero);
    return esiste(QStringLiteral("Select Anno, NumRif from OrdVenDett") + chiave + QStringLiteral(" AND FlagStato IN ('4','B')"))
           || esiste(QStringLiteral("Select Anno, NumRif from OrdVenLiv") + chiave + QStringLiteral(" AND FlagStato IN ('4','D')"));
}

// The engine's record sets on the order (and on the run's document `doc`, or the movement
// `mov`, when not 0) and the order's settings and lock; false, with an error line, when not.
bool rileggi(scEvaOrdVen &eva, const Chiave &o, int32_t doc, const Chiave &mov, bool &esci)
{
    QString errore;
    eva.RileggiDocEOrd(o.anno, o.numero, doc != 0 ? eva.oiAnno : int16_t{0}, doc, errore, ggMenuClient->NomeUtente(),
                       mov.anno, mov.numero);
    if (!errore.isEmpty()) {
        eva.AccodaErroreEva(0, errore);
        esci = true;
        return false;
    }
    eva.LeggiValTestOrd(esci);
    return !esci;
}

// What became of an order of the interrupted run.
enum class Ripreso {
    Finito,    // brought to its end, or only released
    Rifiutato, // its data cannot be converted: refused and released, with what it had written
    Sospeso,   // left as it stands (locked, marked) for another recovery
};

QString ordineNonCompletato(const Chiave &o)
{
    return QStringLiteral("Ordine n.rif %1 anno %2 non completato").arg(o.numero).arg(o.anno);
}

// Whether the interrupted run left a line of the order written without its levels, or levels
// written: a part of a line that only its conversion can complete.
bool righeAMeta(const Chiave &o)
{
    const QString chiave = QStringLiteral(" Where Anno = ") + N(o.anno) + QStringLiteral(" AND NumRif = ") + N(o.numero);
    return esiste(QStringLiteral("Select Anno, NumRif from OrdVenDett") + chiave + QStringLiteral(" AND FlagStato = 'B'"))
           || esiste(QStringLiteral("Select Anno, NumRif from OrdVenLiv") + chiave + QStringLiteral(" AND FlagStato = 'D'"));
}

// The check of an order to resume (the engine stands on it): an order whose data cannot be
// converted is refused (what it had written stays, the rest of it is released) when nothing of
// it is half-written, else left for a recovery after its data is corrected. nullopt when it may
// be resumed.
std::optional<Ripreso> controllaDaRiprendere(scEvaOrdVen &eva, const Chiave &o, bool aMeta)
{
    const std::optional<QString> motivo = MotivoOrdineNonConvertibile(eva, eva.obSoloASaldo, true);
    if (!motivo)
        return std::nullopt;
    giornale(QStringLiteral("ripristino"), QStringLiteral("Ordine %1/%2: %3").arg(o.anno).arg(o.numero).arg(*motivo));
    const QString errore = ordineNonCompletato(o) + QStringLiteral(", ") + *motivo;
    if (aMeta) {
        eva.AccodaErroreEva(0, errore);
        return Ripreso::Sospeso;
    }
    RifiutaOrdine(eva, errore, true);
    return Ripreso::Rifiutato;
}

// A movement a cash sale of this user left: its lock, which names the order by its number
// only (and the run's year, not the order's).
struct MovimentoFermo {
    Chiave mov;
    int32_t numRifOrdine = 0;
};

std::vector<MovimentoFermo> movimentiFermi()
{
    std::vector<MovimentoFermo> out;
    for (const std::vector<Variant> &r :
         valori(QStringLiteral("Select Anno, NumReg, PadreNumReg from LockGest Where Tipo = 'M' AND Gestione = '3'"
                               " AND PadreTipo = 'O' AND Utente = ")
                    + T(ggMenuClient->NomeUtente()) + QStringLiteral(" Order by Anno, NumReg"),
                3))
        out.push_back({{r[0].toInteger(), r[1].toLong()}, r[2].toLong()});
    return out;
}

QString chiaveMovimento(const Chiave &mov)
{
    return QStringLiteral(" Where Anno = ") + N(mov.anno) + QStringLiteral(" AND NumReg = ") + N(mov.numero);
}

QString nomeMovimento(const Chiave &mov)
{
    return QStringLiteral("Movimento di magazzino n.reg %1 anno %2").arg(mov.numero).arg(mov.anno);
}

// The orders the rows of the movement come from, posted or still to post.
std::vector<Chiave> ordiniDelMovimento(const Chiave &mov)
{
    std::vector<Chiave> out;
    for (const char *tabella : {"MovMagDettApp", "MovMagDett"})
        for (const Chiave &o : chiavi(QStringLiteral("Select AnnoRifProv, NumRifProv from ") + QLatin1String(tabella)
                                      + chiaveMovimento(mov) + QStringLiteral(" AND TipoProv = 'O'")))
            if (std::find(out.begin(), out.end(), o) == out.end())
                out.push_back(o);
    return out;
}

bool movimentoSenzaRighe(const Chiave &mov)
{
    return !esiste(QStringLiteral("Select Anno, NumReg from MovMagDettApp") + chiaveMovimento(mov))
           && !esiste(QStringLiteral("Select Anno, NumReg from MovMagDett") + chiaveMovimento(mov));
}

// A movement the run stopped before it got a row: the header goes with its lock, in one
// transaction. Its order, if its lines were taken, gets a movement of its own afterwards.
void eliminaMovimentoVuoto(const Chiave &mov)
{
    IniziaTransazione();
    try {
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from MovMagTes") + chiaveMovimento(mov));
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from LockGest Where Tipo = 'M' AND Anno = ") + N(mov.anno)
                                            + QStringLiteral(" AND NumReg = ") + N(mov.numero)
                                            + QStringLiteral(" AND Utente = ") + T(ggMenuClient->NomeUtente()));
        ConfermaTransazione();
    } catch (...) {
        AnnullaTransazione();
        throw;
    }
}

// The movement of order `o` completed in the engine's recovery mode with the lines the run had
// not moved, its rows numbered on, posted as far as it was not, then the order's state and
// release. The order type is the movement's own, whose causals the conversion uses.
void completaMovimento(scEvaOrdVen &eva, const Chiave &mov, const Chiave &o, bool &esci)
{
    const std::vector<std::vector<Variant>> testata =
        valori(QStringLiteral("Select FattDocumento from MovMagTes") + chiaveMovimento(mov), 1);
    if (testata.empty()) {
        eva.AccodaErroreEva(0, nomeMovimento(mov) + QStringLiteral(": manca la testata"));
        esci = true;
        return;
    }
    eva.osFattDocOrd = testata.front().front().text();
    QString errore;
    if (eva.LetCtrFatDocOrdErr(errore)) {
        eva.AccodaErroreEva(0, errore);
        esci = true;
        return;
    }
    if (!rileggi(eva, o, 0, mov, esci))
        return;
    // A movement already begun is completed only by the conversion of its order.
    if (controllaDaRiprendere(eva, o, true)) {
        esci = true;
        return;
    }
    eva.miAnnoMov = mov.anno;
    eva.msRidMovTes = eva.mgRecs().Apri(*ggDbAzienda, gsNomeConn, QString(),
                                        QStringLiteral("Select * from MovMagTes") + chiaveMovimento(mov), false,
                                        dbOpenDynaset);
    eva.servizi().EvadeDettCorrisp(eva, esci, true);
    eva.PostEvasioneDett(int16_t{1}, esci);
}

// Every movement a cash sale of this user left, whatever request was saved since: each is
// completed for the order its rows come from, or removed when it got no row. A movement that
// cannot be completed is named in the error list; its orders, kept in `lasciati` (year 0: any
// year), stay as they are, and the other movements are completed all the same.
void recuperaMovimenti(scEvaOrdVen &eva, std::vector<Chiave> &lasciati)
{
    const bool corrispettivo = eva.obEvACorrisp;
    const QString tipoOrdine = eva.osFattDocOrd;
    eva.obEvACorrisp = true;
    for (const MovimentoFermo &m : movimentiFermi()) {
        if (eva.DatabasePerso())
            break;
        const std::vector<Chiave> ordini = ordiniDelMovimento(m.mov);
        if (ordini.empty() && movimentoSenzaRighe(m.mov)) {
            giornale(QStringLiteral("ripristino"),
                     QStringLiteral("Movimento %1/%2 senza righe: eliminato").arg(m.mov.anno).arg(m.mov.numero));
            eliminaMovimentoVuoto(m.mov);
            continue;
        }
        if (ordini.size() != 1 || ordini.front().numero != m.numRifOrdine) {
            eva.msFase = QStringLiteral("Ripristino evasione ordini");
            eva.AccodaErroreEva(0, nomeMovimento(m.mov)
                                       + QStringLiteral(": le sue righe non vengono solo dall'ordine n.rif %1, movimento"
                                                        " non completato")
                                             .arg(m.numRifOrdine));
            lasciati.insert(lasciati.end(), ordini.begin(), ordini.end());
            lasciati.push_back({0, m.numRifOrdine});
            continue;
        }
        const Chiave &o = ordini.front();
        giornale(QStringLiteral("ripristino"), QStringLiteral("Ordine %1/%2: movimento %3/%4 da completare")
                                                   .arg(o.anno)
                                                   .arg(o.numero)
                                                   .arg(m.mov.anno)
                                                   .arg(m.mov.numero));
        bool esci = false;
        try {
            completaMovimento(eva, m.mov, o, esci);
        } catch (const AppError &e) {
            eva.AccodaErroreEva(e.number(), e.description());
            esci = true;
        }
        if (esci) {
            eva.msFase = QStringLiteral("Ripristino evasione ordini");
            eva.AccodaErroreEva(0, nomeMovimento(m.mov)
                                       + QStringLiteral(" dell'ordine %1/%2 non completato").arg(o.anno).arg(o.numero));
            lasciati.push_back(o);
        }
    }
    eva.obEvACorrisp = corrispettivo;
    eva.osFattDocOrd = tipoOrdine;
}

// An order the run had taken (its lines marked) and written nothing of, that has nothing left
// to deliver: closed as a run closes such an order, with no document or movement, its marks
// cleared. False when it has something to deliver.
bool chiusoSenzaConsegne(scEvaOrdVen &eva, const Chiave &o, bool &esci)
{
    if (!eva.servizi().OrdineSoloASaldo(eva))
        return false;
    giornale(QStringLiteral("ripristino"), QStringLiteral("Ordine %1/%2: niente da consegnare").arg(o.anno).arg(o.numero));
    const QString chiave = QStringLiteral(" Where Anno = ") + N(o.anno) + QStringLiteral(" AND NumRif = ") + N(o.numero);
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update OrdVenDett Set FlagStato = '0'") + chiave
                                        + QStringLiteral(" AND FlagStato IN ('4','B')"));
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update OrdVenLiv Set FlagStato = '0'") + chiave
                                        + QStringLiteral(" AND FlagStato IN ('4','D')"));
    eva.ChiudiOrdineSenzaConsegne(esci);
    return true;
}

// One order of an interrupted cash-sale run whose movement, if any, is done (recuperaMovimenti):
// an order whose lines the run had taken gets its movement now, which is removed again when
// nothing of the order moves stock; any other is only released.
Ripreso recuperaCorrispettivo(scEvaOrdVen &eva, const Chiave &o, bool &esci)
{
    const bool daRiprendere = inCorso(o);
    giornale(QStringLiteral("ripristino"),
             QStringLiteral("Ordine %1/%2: %3")
                 .arg(o.anno)
                 .arg(o.numero)
                 .arg(daRiprendere ? QStringLiteral("movimento da creare") : QStringLiteral("sbloccato")));
    if (!rileggi(eva, o, 0, Chiave{}, esci))
        return Ripreso::Sospeso;
    if (!daRiprendere) {
        SbloccaRecord(eva.msAliasLockOrd, true);
        return Ripreso::Finito;
    }
    if (const std::optional<Ripreso> r = controllaDaRiprendere(eva, o, righeAMeta(o)))
        return *r;
    if (chiusoSenzaConsegne(eva, o, esci))
        return esci ? Ripreso::Sospeso : Ripreso::Finito;
    CreaTestMovMag(eva, esci);
    if (!esci)
        eva.servizi().EvadeDettCorrisp(eva, esci, true);
    eva.PostEvasioneDett(int16_t{1}, esci);
    return esci ? Ripreso::Sospeso : Ripreso::Finito;
}

// One order of the interrupted run brought to its end.
Ripreso recuperaOrdine(scEvaOrdVen &eva, const Chiave &o, bool &esci)
{
    if (eva.obEvACorrisp)
        return recuperaCorrispettivo(eva, o, esci);
    const bool daRiprendere = inCorso(o);
    const int32_t doc = documentoDellOrdine(eva, o);
    giornale(QStringLiteral("ripristino"), QStringLiteral("Ordine %1/%2: %3")
                                               .arg(o.anno)
                                               .arg(o.numero)
                                               .arg(daRiprendere ? QStringLiteral("righe da completare")
                                                    : doc != 0   ? QStringLiteral("da chiudere")
                                                                 : QStringLiteral("non raggiunto, sbloccato")));
    if (!rileggi(eva, o, doc, Chiave{}, esci))
        return Ripreso::Sospeso;
    if (!daRiprendere && doc == 0) {
        SbloccaRecord(eva.msAliasLockOrd, true);
        return Ripreso::Finito;
    }
    if (daRiprendere) {
        if (const std::optional<Ripreso> r = controllaDaRiprendere(eva, o, righeAMeta(o)))
            return *r;
    }
    ServiziEvasione &s = eva.servizi();
    if (doc == 0) {
        if (chiusoSenzaConsegne(eva, o, esci))
            return esci ? Ripreso::Sospeso : Ripreso::Finito;
        // The run takes an order's lines once its header is stored: a document of the run that
        // the order joins already holds the order's fields and notes, and gets only its lines.
        if (TestataRegistrataDellOrdine(eva) == 0) {
            s.EvadoOrdTest(eva, esci);
            if (esci)
                return Ripreso::Sospeso;
        }
    }
    int16_t righe = 0;
    if (daRiprendere)
        s.EvadoOrdDett(eva, esci, righe, true);
    // The order has lines in the document, whether this resumption added any (its reference
    // line is not written again): a finished order whose release was interrupted, or a resumed
    // one, gets its expenses and its state.
    eva.PostEvasioneDett(int16_t{1}, esci);
    return esci ? Ripreso::Sospeso : Ripreso::Finito;
}

QString chiaveDocumento(const Chiave &doc)
{
    return QStringLiteral(" Where Anno = ") + N(doc.anno) + QStringLiteral(" AND NumRif = ") + N(doc.numero);
}

// The tables and the header lock of one kind of document.
struct Tipologia {
    QString testa, dett, liv, spese, tipoLock;
};

Tipologia tipologiaDellaRun(const scEvaOrdVen &eva)
{
    return {eva.msTabTesta, eva.msTabDett, eva.msTabLiv, eva.msTabSpese, eva.msTipoLockTes};
}

Tipologia tipologia(const QString &tipoLock)
{
    if (tipoLock == QLatin1String("F"))
        return {QStringLiteral("FatTest"), QStringLiteral("FatDett"), QStringLiteral("FatLiv"), QStringLiteral("FatSpese"),
                tipoLock};
    return {QStringLiteral("DdtTest"), QStringLiteral("DdtDett"), QStringLiteral("DdtLiv"), QStringLiteral("DdtSpese"),
            QStringLiteral("D")};
}

QString nomeTipologia(const Tipologia &t)
{
    return t.tipoLock == QLatin1String("F") ? QStringLiteral("Fattura") : QStringLiteral("DDT");
}

// A document the run left without the lines it was making (no line of an order; for a header
// not yet registered, no line at all) and without totals.
bool senzaRighe(const Tipologia &t, const Chiave &doc, bool registrato)
{
    const QString chiave = chiaveDocumento(doc);
    return !esiste(QStringLiteral("Select Anno, NumRif from ") + t.dett + chiave
                   + (registrato ? QStringLiteral(" AND TipoProv = 'O'") : QString()))
           && !esiste(QStringLiteral("Select Anno, NumRif from ") + t.testa + chiave + QStringLiteral(" AND TotDocum <> 0"));
}

// Removes, in one transaction, the document when `elimina` (with its charge rows), its lock and
// its registration.
void rilasciaDocumento(const scEvaOrdVen &eva, const Tipologia &t, const Chiave &doc, bool elimina)
{
    const QString chiave = chiaveDocumento(doc);
    IniziaTransazione();
    try {
        if (elimina) {
            QStringList tabelle{t.liv, t.dett, t.spese, t.testa};
            if (t.testa == QLatin1String("FatTest"))
                tabelle.insert(3, QStringLiteral("FatTestFe"));
            for (const QString &tabella : tabelle)
                ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from ") + tabella + chiave);
        }
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from LockGest Where Tipo = ") + T(t.tipoLock)
                                            + QStringLiteral(" AND Anno = ") + N(doc.anno)
                                            + QStringLiteral(" AND NumReg = ") + N(doc.numero));
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from DocDaElab Where Utente = ") + T(ggMenuClient->NomeUtente())
                                            + QStringLiteral(" AND Programma = ") + T(eva.ProgrammaRun())
                                            + QStringLiteral(" AND Anno = ") + N(doc.anno)
                                            + QStringLiteral(" AND NumReg = ") + N(doc.numero));
        ConfermaTransazione();
    } catch (...) {
        AnnullaTransazione();
        throw;
    }
}

// A document removed for good leaves its number unused when a later one of the year is there (a
// run of another user numbered past it meanwhile): the list says so, since the numbering of the
// year now has a hole.
void numeroLasciato(scEvaOrdVen &eva, const Tipologia &t, const Chiave &doc)
{
    if (!esiste(QStringLiteral("Select Anno, NumRif from ") + t.testa + QStringLiteral(" Where Anno = ") +
                N(doc.anno) + QStringLiteral(" AND NumRif > ") + N(doc.numero)))
        return;
    // a notice, not an error of the recovery: the document is removed as it should be
    eva.AccodaRigaErrore(QStringLiteral("Documento n.rif %1 anno %2 senza righe eliminato: il numero %1 resta "
                                        "inutilizzato, perch\u00e9 dopo di esso sono stati numerati altri documenti.")
                             .arg(doc.numero)
                             .arg(doc.anno));
}

// Registers a header of the run that holds lines and was not registered (a run of an older
// version stored its lines apart from the registration): the closing then gives it its totals.
void registraPerLaChiusura(const scEvaOrdVen &eva, const Chiave &doc)
{
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Insert into DocDaElab (Utente, Programma, Anno, NumReg, DataOraEvas, Comando) "
                                                   "Values (") +
                                        T(ggMenuClient->NomeUtente()) + QLatin1Char(',') + T(eva.ProgrammaRun()) +
                                        QLatin1Char(',') + N(doc.anno) + QLatin1Char(',') + N(doc.numero) + QLatin1Char(',') +
                                        UtilGenerali::SqlValore(Variant(Date::now()), 7) + QStringLiteral(",'C')"));
}

// What the run left of its document headers besides the ones it will close: a registered
// document that got no line of an order would close as a document without details, and a
// header locked but never registered (the run stopped while creating it) is never closed. The
// empty ones are removed whole; one with lines of the run's kind and year is registered to be
// closed with its totals. A header with lines of another kind or year is left, locked, for a
// recovery of its own run: false then.
bool liberaTestateIncomplete(scEvaOrdVen &eva)
{
    const Tipologia propria = tipologiaDellaRun(eva);
    for (const Chiave &doc : chiavi(documentiDellaRun(eva))) {
        if (!senzaRighe(propria, doc, true))
            continue;
        giornale(QStringLiteral("ripristino"), QStringLiteral("Documento %1/%2 senza righe: eliminato").arg(doc.anno).arg(doc.numero));
        rilasciaDocumento(eva, propria, doc, true);
        numeroLasciato(eva, propria, doc);
    }
    // registered by any run of the user: another's documents are not this run's to release
    const std::vector<Chiave> registrati = chiavi(documentiDellUtente());
    const auto registrato = [&](const Chiave &c) {
        return std::any_of(registrati.begin(), registrati.end(),
                           [&](const Chiave &r) { return r.anno == c.anno && r.numero == c.numero; });
    };
    bool tutte = true;
    // both kinds: a header is found by its lock whatever the request says the run made
    for (const Tipologia &t : {propria, tipologia(propria.tipoLock == QLatin1String("F") ? QStringLiteral("D")
                                                                                          : QStringLiteral("F"))}) {
        for (const Chiave &doc : chiavi(QStringLiteral("Select Anno, NumReg from LockGest Where Tipo = ") + T(t.tipoLock)
                                        + QStringLiteral(" AND Gestione = '3' AND Utente = ") + T(ggMenuClient->NomeUtente()))) {
            if (registrato(doc))
                continue;
            const QString nome = QStringLiteral("Testata %1/%2").arg(doc.anno).arg(doc.numero);
            if (senzaRighe(t, doc, false)) {
                giornale(QStringLiteral("ripristino"), nome + QStringLiteral(" non registrata: eliminata"));
                rilasciaDocumento(eva, t, doc, true);
                numeroLasciato(eva, t, doc);
            } else if (t.tipoLock == propria.tipoLock && doc.anno == eva.oiAnno) {
                giornale(QStringLiteral("ripristino"), nome + QStringLiteral(" non registrata: registrata per la chiusura"));
                registraPerLaChiusura(eva, doc);
            } else {
                eva.msFase = QStringLiteral("Ripristino evasione ordini");
                eva.AccodaErroreEva(0, nomeTipologia(t) + QStringLiteral(" n.rif %1 anno %2 con righe e senza totali, di "
                                                                         "un'altra evasione interrotta: resta da ripristinare")
                                           .arg(doc.numero)
                                           .arg(doc.anno));
                tutte = false;
            }
        }
    }
    return tutte;
}

// Whether no run or recovery of the user is going, whatever its menu entry: every order lock of
// the user, every document the user registered, may be a live run's. A run of another
// workstation whose end cannot be told from here is taken over when the user confirms it is over
// (`forza`, or the answer to the question); its mark goes then.
bool nessunaRunViva(const QString &utente, bool forza)
{
    const std::vector<RunSegnata> vive = RunVive(utente, true);
    const auto certa = std::find_if(vive.begin(), vive.end(), [](const RunSegnata &r) { return !r.incerta; });
    if (certa != vive.end()) {
        frmMsgCom::msgCom(QStringLiteral("Ripristino non eseguito: ") + NomeRunSegnata(*certa) +
                              QStringLiteral(" \u00e8 ancora in corso ") + DoveEQuando(*certa) +
                              (certa->ripristino ? QStringLiteral(".")
                                                 : QStringLiteral(". Lanciare il ripristino quando sar\u00e0 terminata.")),
                          QStringLiteral("&Ok"));
        return false;
    }
    for (const RunSegnata &r : vive) {
        const QString run = NomeRunSegnata(r) + QLatin1Char(' ') + DoveEQuando(r);
        if (forza) {
            giornale(QStringLiteral("ripristino"), QStringLiteral("Data per terminata ") + run);
            continue;
        }
        const QString domanda =
            QStringLiteral("Risulta in corso ") + run +
            QStringLiteral(", che da questa postazione non si pu\u00f2 verificare.\r\nSe non \u00e8 pi\u00f9 in corso "
                           "(il programma \u00e8 stato chiuso o la postazione spenta) il ripristino pu\u00f2 prenderne il "
                           "posto.\r\n") +
            (r.ripristino ? QStringLiteral("Il ripristino \u00e8 terminato?") : QStringLiteral("L'evasione \u00e8 terminata?"));
        if (frmMsgCom::msgCom(domanda, QStringLiteral("&S\u00ec"), Variant(QStringLiteral("&No")), Variant(), Variant(), 80,
                              false, 600, Variant(), 2) != 1) {
            frmMsgCom::msgCom(QStringLiteral("Ripristino non eseguito: ") + run +
                                  QStringLiteral(" potrebbe essere ancora in corso."),
                              QStringLiteral("&Ok"));
            return false;
        }
    }
    TogliSegni(vive);
    return true;
}

// Without the request the interrupted run saved (a run of an older version could lose it to a
// later run), what the run left says its menu entry, year and kind of document: its registered
// documents, else its document headers' locks. The criteria are then those given.
void contestoDaiResti(scEvaOrdVen &eva, const QString &utente)
{
    QString tipoLock;
    Chiave doc;
    const std::vector<std::vector<Variant>> registrati = valori(
        QStringLiteral("Select Programma, Anno, NumReg from DocDaElab Where Utente = ") + T(utente) +
            QStringLiteral(" Order by Anno, Programma, NumReg"),
        3);
    if (!registrati.empty()) {
        eva.msProgrammaRun = registrati.front()[0].text();
        doc = {registrati.front()[1].toInteger(), registrati.front()[2].toLong()};
        for (const char *tipo : {"F", "D"}) {
            if (tipoLock.isEmpty() && esiste(QStringLiteral("Select Anno, NumReg from LockGest Where Tipo = '") +
                                             QLatin1String(tipo) + QStringLiteral("' AND Gestione = '3' AND Anno = ") +
                                             N(doc.anno) + QStringLiteral(" AND NumReg = ") + N(doc.numero) +
                                             QStringLiteral(" AND Utente = ") + T(utente)))
                tipoLock = QLatin1String(tipo);
        }
    } else {
        const std::vector<std::vector<Variant>> testate = valori(
            QStringLiteral("Select Tipo, Anno, NumReg from LockGest Where Tipo In ('D','F') AND Gestione = '3' AND Utente = ") +
                T(utente) + QStringLiteral(" Order by Anno, NumReg"),
            3);
        if (testate.empty())
            return;
        tipoLock = testate.front()[0].text();
        doc = {testate.front()[1].toInteger(), testate.front()[2].toLong()};
    }
    eva.oiAnno = doc.anno;
    if (tipoLock.isEmpty())
        return;
    const std::vector<std::vector<Variant>> tipo =
        valori(QStringLiteral("Select FattDocumento from ") + tipologia(tipoLock).testa + chiaveDocumento(doc), 1);
    if (tipo.empty() || tipo.front().front().text().trimmed().isEmpty())
        return;
    eva.osTipoDocEva = tipo.front().front().text().trimmed();
    eva.obEvACorrisp = false;
    eva.obSoloASaldo = false;
}

// Documents of the user registered under another menu entry or year than the run recovered: of
// another interrupted run, which a recovery of its own finishes. Named in the list; false when
// there are some.
bool nessunAltroRegistrato(scEvaOrdVen &eva, const QString &utente)
{
    const std::vector<std::vector<Variant>> altri = valori(
        QStringLiteral("Select Programma, Anno, NumReg from DocDaElab Where Utente = ") + T(utente) +
            QStringLiteral(" AND (Programma <> ") + T(eva.ProgrammaRun()) + QStringLiteral(" OR Anno <> ") + N(eva.oiAnno) +
            QStringLiteral(") Order by Anno, NumReg"),
        3);
    if (altri.empty())
        return true;
    eva.msFase = QStringLiteral("Ripristino evasione ordini");
    for (const std::vector<Variant> &r : altri)
        eva.AccodaErroreEva(0, QStringLiteral("Documento n.rif %1 anno %2 di un'altra evasione interrotta (voce di menu "
                                              "%3): resta da ripristinare")
                                   .arg(r[2].toLong())
                                   .arg(r[1].toInteger())
                                   .arg(r[0].text()));
    return false;
}

} // namespace

void ImpostaGiornaleRipristino(GiornaleRipristino giornale) { giornaleImpostato() = std::move(giornale); }

EsitoRipristino RecuperaEvasione(scEvaOrdVen &eva, bool forza)
{
    if (!UtenteMenuIndicato())
        return EsitoRipristino::Fallito;
    const QString utente = ggMenuClient->NomeUtente();
    bool fallito = false;
    int rifiutati = 0;
    // The orders left for another recovery (year 0: any year).
    std::vector<Chiave> lasciati;
    // What another interrupted run left (another menu entry or year): for a recovery of its own.
    bool altriResti = false;
    // the orders, documents and locks of a run still going are not the recovery's to touch
    if (!nessunaRunViva(utente, forza))
        return EsitoRipristino::Fallito;
    // and no run or other recovery of the user starts while this one works
    SegnoRun segno;
    try {
        if (const std::optional<RunSegnata> tenuta = segno.prendi(utente, true)) {
            frmMsgCom::msgCom(QStringLiteral("Ripristino non eseguito: ") + NomeRunSegnata(*tenuta) +
                                  QStringLiteral(" \u00e8 in corso ") + DoveEQuando(*tenuta) + QLatin1Char('.'),
                              QStringLiteral("&Ok"));
            return EsitoRipristino::Fallito;
        }
    } catch (const AppError &e) {
        eva.msFase = QStringLiteral("Ripristino evasione ordini");
        eva.AccodaErroreEva(e.number(), e.description());
        frmMsgCom::msgCom(eva.msErrori, QStringLiteral("&Ok"));
        return EsitoRipristino::Fallito;
    }
    try {
        eva.msFase = QStringLiteral("Ripristino evasione ordini");
        // Nothing of the user's waits (another user's interrupted run is that user's to recover);
        // a request alone is a run that died before it took anything.
        if (!RunInterrottaDellUtente(utente)) {
            if (eva.servizi().CancellaAppoggioTemp(eva, utente, QStringLiteral("scEvaOrdVen")).toInteger() != 0)
                return EsitoRipristino::Fallito;
            frmMsgCom::msgCom(QStringLiteral("Non risultano evasioni ordini interrotte dell'utente ") + utente +
                                  QStringLiteral(": non c'\u00e8 nulla da ripristinare."),
                              QStringLiteral("&Ok"));
            return EsitoRipristino::Completo;
        }
        // What the interrupted run was doing is its saved request: its kind of document, year,
        // criteria, rates and menu entry. One run of the user at a time, and none while an
        // interrupted one waits: no later run of the user has replaced it.
        const bool salvata = esiste(QStringLiteral("Select 0, 0 from AppoggioTemp Where Utente = ") + T(utente)
                                    + QStringLiteral(" AND IdProgramma = 'scEvaOrdVen'"));
        eva.msProgrammaRun.clear();
        if (!salvata)
            contestoDaiResti(eva, utente);
        if (!eva.LeggiComuniOK(salvata, Variant(utente)))
            return EsitoRipristino::Fallito;
        if (eva.ProgrammaRun() != gsProgramma + gsProgrammaPar)
            giornale(QStringLiteral("ripristino"), QStringLiteral("Evasione della voce di menu ") + eva.ProgrammaRun());
        // A cash sale registers no document, and the locks of its movements name their orders.
        if (!esiste(documentiDellaRun(eva)) && !movimentiFermi().empty())
            eva.obEvACorrisp = true;
        recuperaMovimenti(eva, lasciati);
        QString nonUsato;
        eva.LetCtrFatDocOrdErr(nonUsato);

        // An order that cannot be finished is said and left; the others are finished all the same.
        const auto lasciato = [&](const Chiave &o) {
            return std::any_of(lasciati.begin(), lasciati.end(),
                               [&](const Chiave &l) { return l.numero == o.numero && (l.anno == 0 || l.anno == o.anno); });
        };
        std::vector<Chiave> ordini =
            chiavi(QStringLiteral("Select Anno, NumReg from LockGest Where Tipo = 'O' AND Gestione = '3' AND Utente = ")
                   + T(utente) + QStringLiteral(" Order by Anno, NumReg"));
        // the orders an open picking session of the user holds are the session's
        std::erase_if(ordini, [&](const Chiave &o) { return OrdineDiSelezioneAperta(utente, o.anno, o.numero); });
        std::vector<Chiave> sospesi;
        for (const Chiave &o : ordini) {
            // Without the database every other order would fail the same way.
            if (eva.DatabasePerso())
                break;
            // the order of a movement left unfinished gets no second one
            if (lasciato(o))
                continue;
            bool esci = false;
            Ripreso r = Ripreso::Sospeso;
            try {
                r = recuperaOrdine(eva, o, esci);
            } catch (const AppError &e) {
                eva.AccodaErroreEva(e.number(), e.description());
            }
            if (r == Ripreso::Rifiutato)
                ++rifiutati;
            if (r != Ripreso::Sospeso)
                continue;
            if (esci)
                eva.AccodaErroreEva(0, ordineNonCompletato(o));
            sospesi.push_back(o);
        }
        lasciati.insert(lasciati.end(), sospesi.begin(), sospesi.end());
        fallito = eva.DatabasePerso();
        if (!eva.obEvACorrisp && !fallito) {
            altriResti = !liberaTestateIncomplete(eva);
            // The documents holding lines of an order left for another recovery stay open with it.
            QStringList daTenere;
            for (const Chiave &o : sospesi) {
                if (const int32_t doc = documentoDellOrdine(eva, o))
                    daTenere << N(doc);
            }
            GestRecordset &rs = eva.mgRecs();
            eva.msAliasDocDaElab = QStringLiteral("EvaOrdDocDaElab");
            rs.Apri(*ggDbAzienda, gsNomeConn, eva.msAliasDocDaElab,
                    documentiDellaRun(eva).replace(QStringLiteral("Select Anno, NumReg"), QStringLiteral("Select *"))
                        + (daTenere.isEmpty() ? QString()
                                              : QStringLiteral(" AND NumReg Not In (") + daTenere.join(u',') + QStringLiteral(")")),
                    false, dbOpenDynaset);
            eva.servizi().ChiudiFatBolle(eva, eva.msAliasDocDaElab, fallito, eva.mgAvanzElab());
            rs.Chiudi(eva.msAliasDocDaElab);
            rs.Chiudi(eva.msAliasOrd);
        }
        if (!fallito && !nessunAltroRegistrato(eva, utente))
            altriResti = true;
        // The request goes with the run it belongs to: another interrupted run's leftovers are
        // found by a recovery of their own, from what that run left.
        if (!fallito && lasciati.empty())
            eva.servizi().CancellaAppoggioTemp(eva, utente, QStringLiteral("scEvaOrdVen"));
    } catch (const AppError &e) {
        eva.AccodaErroreEva(e.number(), e.description());
        fallito = true;
    }
    eva.mgAvanzElab().Termina(true);
    eva.RilasciaRecordset();
    if (altriResti && !fallito)
        eva.AccodaRigaErrore(QStringLiteral("Lanciare di nuovo il programma di ripristino per completare l'altra evasione "
                                            "interrotta."));
    if (eva.miNumErrori > 0)
        frmMsgCom::msgCom(eva.msErrori, QStringLiteral("&Ok"));
    eva.msProgrammaRun.clear();
    if (fallito || !lasciati.empty() || altriResti)
        return EsitoRipristino::Fallito;
    frmMsgCom::msgCom(QStringLiteral("Ripristino terminato"), QStringLiteral("&Ok"));
    return eva.miNumErrori > 0 || rifiutati > 0 ? EsitoRipristino::ConErrori : EsitoRipristino::Completo;
}
