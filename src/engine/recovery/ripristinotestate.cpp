#include "ripristinotestate.h"

#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "ripristinoordini.h"
#include "spesebanca.h"
#include "transazionecomune.h"
#include "utilgenerali.h"

#include <algorithm>
#include <optional>

using namespace sqlEva;

namespace ripristino {

QString chiaveDocumento(const Chiave &doc)
{
    return QStringLiteral(" Where Anno = ") + sqlEva::L(doc.anno) + QStringLiteral(" AND NumRif = ") + sqlEva::L(doc.numero);
}

Tipologia tipologia(const QString &tipoLock)
{
    if (tipoLock == CodiceBlocco::Fattura())
        return {QStringLiteral("FatTest"), QStringLiteral("FatDett"), QStringLiteral("FatLiv"), QStringLiteral("FatSpese"),
                tipoLock};
    return {QStringLiteral("DdtTest"), QStringLiteral("DdtDett"), QStringLiteral("DdtLiv"), QStringLiteral("DdtSpese"),
            CodiceBlocco::Ddt()};
}

namespace {

Tipologia tipologiaDellaRun(const scEvaOrdVen &eva)
{
    return {eva.msTabTesta, eva.msTabDett, eva.msTabLiv, eva.msTabSpese, eva.msTipoLockTes};
}


QString nomeTipologia(const Tipologia &t)
{
    return t.tipoLock == CodiceBlocco::Fattura() ? QStringLiteral("Fattura") : QStringLiteral("DDT");
}

// A document the run left without the lines it was making (no line of an order; for a header
// not yet registered, no line at all) and without totals.
bool senzaRighe(const Tipologia &t, const Chiave &doc, bool registrato)
{
    const QString chiave = chiaveDocumento(doc);
    return !CiSonoRighe(QStringLiteral("from ") + t.dett + chiave
                   + (registrato ? QStringLiteral(" AND TipoProv = 'O'") : QString()))
           && !CiSonoRighe(QStringLiteral("from ") + t.testa + chiave + QStringLiteral(" AND TotDocum <> 0"));
}

// Removes, in one transaction, the document when `elimina` (with its charge rows), its lock and
// its registration.
void rilasciaDocumento(const scEvaOrdVen &eva, const Tipologia &t, const Chiave &doc, bool elimina)
{
    const QString chiave = chiaveDocumento(doc);
    TransazioneComune insieme(true);
    if (elimina) {
        QStringList tabelle{t.liv, t.dett, t.spese, t.testa};
        if (t.testa == QLatin1String("FatTest"))
            tabelle.insert(3, QStringLiteral("FatTestFe"));
        for (const QString &tabella : tabelle)
            ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from ") + tabella + chiave);
    }
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from LockGest Where Tipo = ") + T(t.tipoLock)
                                        + QStringLiteral(" AND Anno = ") + sqlEva::L(doc.anno)
                                        + QStringLiteral(" AND NumReg = ") + sqlEva::L(doc.numero));
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from DocDaElab Where Utente = ") + T(ggMenuClient->NomeUtente())
                                        + QStringLiteral(" AND Programma = ") + T(eva.ProgrammaRun())
                                        + QStringLiteral(" AND Anno = ") + sqlEva::L(doc.anno)
                                        + QStringLiteral(" AND NumReg = ") + sqlEva::L(doc.numero));
    insieme.conferma();
}

// A document removed for good leaves its number unused when a later one of the year is there (a
// run of another user numbered past it meanwhile): the list says so, since the numbering of the
// year now has a hole.
void numeroLasciato(scEvaOrdVen &eva, const Tipologia &t, const Chiave &doc)
{
    if (!CiSonoRighe(QStringLiteral("from ") + t.testa + QStringLiteral(" Where Anno = ") +
                sqlEva::L(doc.anno) + QStringLiteral(" AND NumRif > ") + sqlEva::L(doc.numero)))
        return;
    // a notice, not an error of the recovery: the document is removed as it should be
    eva.AccodaRigaErrore(QStringLiteral("Documento n.rif %1 anno %2 senza righe eliminato: il numero %1 resta "
                                        "inutilizzato, perch\u00e9 dopo di esso sono stati numerati altri documenti.")
                             .arg(doc.numero)
                             .arg(doc.anno));
}

// The order an empty header was made for, when the recovery completes it: the header's lock
// names the order as its parent, its fields were stored for that order, and the run had taken
// the order's lines.
std::optional<Chiave> ordineDellaTestata(const Tipologia &t, const Chiave &doc, const std::vector<Chiave> &ordini)
{
    const std::vector<Chiave> padri =
        chiavi(QStringLiteral("Select LockGest.PadreAnno, LockGest.PadreNumReg from LockGest, ") + t.testa +
               QStringLiteral(" Where LockGest.Tipo = ") + T(t.tipoLock) + QStringLiteral(" AND LockGest.Anno = ") +
               sqlEva::L(doc.anno) + QStringLiteral(" AND LockGest.NumReg = ") + sqlEva::L(doc.numero) +
               QStringLiteral(" AND LockGest.PadreTipo = ") + T(CodiceBlocco::Ordine()) + QStringLiteral(" AND ") +
               t.testa + QStringLiteral(".Anno = LockGest.Anno AND ") + t.testa +
               QStringLiteral(".NumRif = LockGest.NumReg AND ") + t.testa +
               QStringLiteral(".OrdAnno = LockGest.PadreAnno AND ") + t.testa +
               QStringLiteral(".OrdNumRif = LockGest.PadreNumReg"));
    if (padri.empty() || std::find(ordini.begin(), ordini.end(), padri.front()) == ordini.end() || !inCorso(padri.front()))
        return std::nullopt;
    return padri.front();
}

// The charges a new invoice gets with its registration (bank charge, stamp duty of its payment
// terms), for an invoice the dead run stored and never registered: a row it has already is
// brought in line with the same terms, a missing one added. A charge that fails is said and
// the invoice goes on without it, as in a run.
void addebitiDellaNuovaFattura(scEvaOrdVen &eva, const Tipologia &t, const Chiave &doc)
{
    if (t.tipoLock != CodiceBlocco::Fattura())
        return;
    const std::vector<std::vector<Variant>> testa = valori(
        QStringLiteral("Select GruppoCli, MastroCli, ContoCli, Pagamento, Moneta, Iva, FattDocumento from ") + t.testa +
            chiaveDocumento(doc),
        7);
    if (testa.empty())
        return;
    const std::vector<Variant> &h = testa.front();
    const std::vector<std::vector<Variant>> tipo = valori(
        QStringLiteral("Select Segno from FattDocumenti Where FattDocumento = ") + T(h[6].text()), 1);
    const QString segno = tipo.empty() ? QString() : tipo.front().front().text();
    const QString conto = h[0].text() + QLatin1Char('-') + h[1].text() + QLatin1Char('-') + h[2].text();
    const QString pagamento = h[3].text(), moneta = h[4].text();
    for (const bool banca : {true, false}) {
        int32_t errore = 0;
        QString testo;
        // the same terms before and after: a row of the charge is kept, else added
        const auto servizio = banca ? AggiungiSpeseBanca : AggiungiBolliDoc;
        servizio(t.spese, doc.anno, doc.numero, segno, segno, conto, conto, pagamento, pagamento, moneta, moneta,
                 banca ? h[5].text() : QString(), errore, testo, std::nullopt);
        if (errore > 0)
            eva.AccodaErroreEva(errore, testo);
    }
}

// Registers a header of the run that was not registered (a run of an older version stored it
// apart from the registration), with a new invoice's charges: the closing then gives it its totals.
void registraPerLaChiusura(scEvaOrdVen &eva, const Tipologia &t, const Chiave &doc)
{
    TransazioneComune insieme(true);
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Insert into DocDaElab (Utente, Programma, Anno, NumReg, DataOraEvas, Comando) "
                                                   "Values (") +
                                        T(ggMenuClient->NomeUtente()) + QLatin1Char(',') + T(eva.ProgrammaRun()) +
                                        QLatin1Char(',') + sqlEva::L(doc.anno) + QLatin1Char(',') + sqlEva::L(doc.numero) + QLatin1Char(',') +
                                        D(Date::now()) + QStringLiteral(",'C')"));
    addebitiDellaNuovaFattura(eva, t, doc);
    insieme.conferma();
}

} // namespace

void liberaTestateIncomplete(scEvaOrdVen &eva)
{
    const Tipologia propria = tipologiaDellaRun(eva);
    for (const Chiave &doc : chiavi(documentiDellaRun(eva))) {
        if (!senzaRighe(propria, doc, true))
            continue;
        giornale(QStringLiteral("ripristino"), QStringLiteral("Documento %1/%2 senza righe: eliminato").arg(doc.anno).arg(doc.numero));
        rilasciaDocumento(eva, propria, doc, true);
        numeroLasciato(eva, propria, doc);
    }
}

bool liberaTestateNonRegistrate(scEvaOrdVen &eva, const std::vector<Chiave> &ordini)
{
    const Tipologia propria = tipologiaDellaRun(eva);
    std::vector<Chiave> ripresi;
    // registered by any run of the user: another's documents are not this run's to release
    const std::vector<Chiave> registrati = chiavi(documentiDellUtente());
    const auto registrato = [&](const Chiave &c) {
        return std::any_of(registrati.begin(), registrati.end(),
                           [&](const Chiave &r) { return r.anno == c.anno && r.numero == c.numero; });
    };
    bool tutte = true;
    // both kinds: a header is found by its lock whatever the request says the run made
    const QString altroTipo = propria.tipoLock == CodiceBlocco::Fattura() ? CodiceBlocco::Ddt() : CodiceBlocco::Fattura();
    for (const Tipologia &t : {propria, tipologia(altroTipo)}) {
        for (const Chiave &doc : chiavi(QStringLiteral("Select Anno, NumReg") + bloccoDellUtente(t.tipoLock))) {
            if (registrato(doc))
                continue;
            const QString nome = QStringLiteral("Testata %1/%2").arg(doc.anno).arg(doc.numero);
            const bool vuota = senzaRighe(t, doc, false);
            if (vuota && t.tipoLock == propria.tipoLock && doc.anno == eva.oiAnno) {
                if (const std::optional<Chiave> o = ordineDellaTestata(t, doc, ordini);
                    o && std::find(ripresi.begin(), ripresi.end(), *o) == ripresi.end()) {
                    // the number stays the order's, as the dead run gave it
                    giornale(QStringLiteral("ripristino"), nome + QStringLiteral(" non registrata: ripresa per l'ordine %1/%2")
                                                                      .arg(o->anno)
                                                                      .arg(o->numero));
                    registraPerLaChiusura(eva, t, doc);
                    ripresi.push_back(*o);
                    continue;
                }
            }
            if (vuota) {
                giornale(QStringLiteral("ripristino"), nome + QStringLiteral(" non registrata: eliminata"));
                rilasciaDocumento(eva, t, doc, true);
                numeroLasciato(eva, t, doc);
            } else if (t.tipoLock == propria.tipoLock && doc.anno == eva.oiAnno) {
                giornale(QStringLiteral("ripristino"), nome + QStringLiteral(" non registrata: registrata per la chiusura"));
                registraPerLaChiusura(eva, t, doc);
            } else {
                eva.msFase = FaseRipristino();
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

} // namespace ripristino
