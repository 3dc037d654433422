#include "chiusuradocumenti.h"

#include "addebitipagamento.h"
#include "annullamentodocumento.h"
#include "apperror.h"
#include "avanzamentoelab.h"
#include "blocchi.h"
#include "bollofe.h"
#include "codiciblocco.h"
#include "contesto.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "riprovaconflitti.h"
#include "sccalcpiedefat.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <map>
#include <memory>
#include <optional>

namespace {

const QString kAliasTesChiusura = QStringLiteral("TesChiusura");

bool inFattura(const scEvaOrdVen &eva)
{
    return textEquals(eva.osDocEvaTipo, u"F");
}

QString nomeDocumento(int16_t anno, int32_t numRif)
{
    return QStringLiteral("Doc. n.rif ") + QString::number(numRif) + QStringLiteral(" anno ") + QString::number(anno);
}

// The document's lock is held by another user: it is left to them.
void inUso(scEvaOrdVen &eva, int16_t anno, int32_t numRif, const QString &utente)
{
    eva.AccodaErroreEva(3260, nomeDocumento(anno, numRif) + QStringLiteral(" in uso da ") + TitolareBlocco(utente) +
                                  QStringLiteral(": totali non scritti"));
}

// The lock of a document under closing, released on every way out unless the document is
// finished (its row is then deleted) or left for the recovery (the row stays as it is).
class LockChiusura {
public:
    ~LockChiusura() { ggRecLock().Chiudi(m_chiave); }

    // The document's lock found again, ours, and put at stage "2"; a lock row gone missing is
    // taken anew. False, with an error line, when it is another user's or cannot be had.
    bool prendi(scEvaOrdVen &eva, int16_t anno, int32_t numRif)
    {
        QString utente, gestione = CodiceBlocco::Gestione(), varie, statoLock;
        int16_t esito = BloccaRecord(QStringLiteral("2"), eva.msTipoLockTes, eva.oiAnno, numRif, true, false, m_chiave,
                                     QStringLiteral("La fattura"), utente, gestione, varie, true, QString(), 0, 0, 0,
                                     statoLock)
                            .toInteger();
        if (esito == EsitoBlocco::Preso) {
            m_segni = LeggiSegni(varie);
            if (!textEquals(utente, ggMenuClient->NomeUtente())) {
                inUso(eva, anno, numRif, utente);
                return false;
            }
            gestione = QStringLiteral("M");
            esito = BloccaRecord(QStringLiteral("2"), QString(), 0, 0, false, false, m_chiave,
                                 QStringLiteral("Il movimento"), utente, gestione, varie, false, QString(), 0, 0, 0,
                                 statoLock)
                        .toInteger();
        } else if (esito == EsitoBlocco::Assente) {
            m_rifatto = true;
            esito = BloccaRecord(QStringLiteral("2"), eva.msTipoLockTes, eva.oiAnno, numRif, true, false, m_chiave,
                                 QStringLiteral("La fattura"), utente, gestione, varie, false, QString(), 0, 0, 0,
                                 statoLock)
                        .toInteger();
            if (esito == EsitoBlocco::InUso) {
                inUso(eva, anno, numRif, utente);
                return false;
            }
        }
        if (esito != EsitoBlocco::Preso) {
            const ErroreBlocco &e = UltimoErroreBlocco();
            const QString testo = nomeDocumento(anno, numRif) + QStringLiteral(" errore nel loccaggio della testata doc.: ") +
                                  e.descrizione;
            // a lock row another program holds is asked for again, by the caller's retry
            if (esito == EsitoBlocco::Errore && EConflitto(e.numero))
                throw AppError(e.numero, testo);
            eva.AccodaErroreEva(e.numero, testo);
            return false;
        }
        return true;
    }

    void rilascia() { SbloccaRecord(m_chiave, true); }

    // What the document held before the run, when its lock row says it.
    const std::optional<SegniDocumento> &segni() const { return m_segni; }
    // The lock row was not there: the document was closed already, or its lock lost.
    bool rifatto() const { return m_rifatto; }

private:
    QString m_chiave;
    std::optional<SegniDocumento> m_segni;
    bool m_rifatto = false;
};


// What becomes of a document whose footer cannot be computed.
enum class Esito { Chiuso, Lasciato, Annullato };

void righe(scEvaOrdVen &eva, const QString &testo)
{
    for (const QString &riga : testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!riga.startsWith(QStringLiteral("..")))
            eva.AccodaRigaErrore(riga);
}

// A footer that cannot be computed: what the run wrote into the document is undone and its
// orders given back, so that nothing waits for a recovery that would meet the same error; a
// document the undo cannot reach (no marks of what it held before, an order in use) stays
// registered with its totals not written. The footer's error lines follow the line naming it.
Esito piedeNonCalcolabile(scEvaOrdVen &eva, int16_t anno, int32_t numRif, const scCalcPiedeFat &calc,
                          LockChiusura &lock)
{
    const QString nome = nomeDocumento(anno, numRif) + QStringLiteral(": errori nel calcolo del piede");
    // A document whose lock went with its totals was closed, only its registration stayed: it
    // keeps the totals of its closing, computed on the data its lines were written with.
    if (!lock.segni() && lock.rifatto() && !eva.mgRecs().ValoreCampo(kAliasTesChiusura, u"TotDocum").isNull()) {
        lock.rilascia();
        eva.AccodaErroreEva(0, nome + QStringLiteral("; il documento era gi\u00e0 chiuso e resta con i totali della "
                                                     "sua chiusura"));
        righe(eva, calc.osErrori);
        return Esito::Chiuso;
    }
    Annullamento a;
    if (lock.segni()) {
        try {
            a = AnnullaDocumento(eva, anno, numRif, *lock.segni());
        } catch (const AppError &e) {
            // another program holds a row past the wait for locks: the closing asks again
            if (EConflitto(UtilGenerali::NumeroErrore(e)))
                throw;
            a.motivo = e.description();
        }
    }
    if (!a.fatto) {
        eva.AccodaErroreEva(0, nome + QStringLiteral(", totali non scritti") +
                                   (a.motivo.isEmpty() ? QString() : QStringLiteral(" (documento non annullato: ") +
                                                                         a.motivo + QLatin1Char(')')));
        righe(eva, calc.osErrori);
        return Esito::Lasciato;
    }
    eva.AccodaErroreEva(0, nome + (a.testataTolta ? QStringLiteral("; documento annullato")
                                                  : QStringLiteral("; righe di questa elaborazione annullate, il "
                                                                   "documento resta com'era")) +
                               (a.ordini.isEmpty() ? QString() : QStringLiteral(", ordini restituiti: ") + a.ordini));
    righe(eva, calc.osErrori);
    righe(eva, a.avvisi);
    return Esito::Annullato;
}

// The charge of each payment terms met by the closing, by the terms' code in capitals.
using SpesePagamenti = std::map<QString, QString>;

// An invoice whose total is zero or below (returns, or returns beside sales) has nothing to
// collect: the bank charge and the stamp duty that its payment terms gave its header go, and its
// footer is the one without them. The total is told without those rows: the footer is computed
// again without them only when the rows could be what keeps it above zero. False when that
// footer reports errors (the calculator holds them).
bool senzaAddebitiSeAccredito(scEvaOrdVen &eva, scCalcPiedeFat &calc, SpesePagamenti &spese, int16_t anno,
                              int32_t numRif)
{
    const QString pagamento = eva.mgRecs().LeggiCampo(kAliasTesChiusura, u"Pagamento").text();
    auto trovata = spese.find(pagamento.toUpper());
    if (trovata == spese.end())
        trovata = spese.emplace(pagamento.toUpper(), SpesaAddebitoPagamento(pagamento)).first;
    const AddebitiPagamento addebiti = AddebitiDelPagamento(eva.msTabSpese, anno, numRif, trovata->second);
    // A charge with its VAT adds at most twice its amount, and a unit of rounding.
    const Currency margine = addebiti.importo + addebiti.importo + Currency::fromUnits(Currency::Scale);
    if (addebiti.righe == 0 || calc.odTotFattura - calc.odTotBolli > margine)
        return true;
    calc.osSpesaEsclusa = addebiti.spesa;
    calc.CalcPiedeFat(anno, numRif, false, -1);
    calc.osSpesaEsclusa.clear();
    if (calc.oiNumErrori > 0)
        return false;
    if (calc.odTotFattura <= Currency()) {
        TogliAddebitiPagamento(eva.msTabSpese, anno, numRif, addebiti.spesa);
        return true;
    }
    calc.CalcPiedeFat(anno, numRif, false, -1);
    return calc.oiNumErrori == 0;
}

// One document: finished (totals written, lock deleted), left registered for the recovery, or
// undone.
Esito chiudiDocumento(scEvaOrdVen &eva, std::unique_ptr<scCalcPiedeFat> &calc, SpesePagamenti &spese, int16_t anno,
                     int32_t numRif)
{
    LockChiusura lock;
    if (!lock.prendi(eva, anno, numRif))
        return Esito::Lasciato;
    GestRecordset &rs = eva.mgRecs();
    struct Chiusura {
        GestRecordset &rs;
        ~Chiusura() { rs.Chiudi(kAliasTesChiusura); }
    } chiusura{rs};
    rs.Apri(*ggDbAzienda, gsNomeConn, kAliasTesChiusura, SqlTestataChiusura(eva, anno, numRif), false, dbOpenDynaset);
    if (!calc)
        calc = std::make_unique<scCalcPiedeFat>();
    calc->osTabTesta = eva.msTabTesta;
    calc->osTabDett = eva.msTabDett;
    calc->osTabLiv = eva.msTabLiv;
    calc->osTabSpese = eva.msTabSpese;
    calc->osSpesaEsclusa.clear();
    if (inFattura(eva))
        calc->CalcPiedeFat(anno, numRif, false, -1);
    else
        calc->CalcPiedeFat(anno, numRif, false, -1, rs.LeggiCampo(kAliasTesChiusura, u"Pianoconti.Bolli"));
    // A footer the database did not let be read ends the closing, as any error of the database
    // does: the next documents would only wait for the same failure.
    if (calc->ogErroreDatabase)
        throw *calc->ogErroreDatabase;
    if (calc->oiNumErrori > 0 || (inFattura(eva) && !senzaAddebitiSeAccredito(eva, *calc, spese, anno, numRif)))
        return piedeNonCalcolabile(eva, anno, numRif, *calc, lock);
    if (inFattura(eva) && textEquals(rs.LeggiCampo(kAliasTesChiusura, u"Bolli").text(), u"S")) {
        const ErroreAddebito e = AggiornaBolloFe(anno, numRif, QStringLiteral("S"), calc->odTotBolli.toDouble());
        if (e) {
            const QString testo = nomeDocumento(anno, numRif) +
                                  QStringLiteral(": bollo della fattura elettronica non scritto, ") + e.descrizione;
            if (EConflitto(e.numero))
                throw AppError(e.numero, testo);
            eva.AccodaErroreEva(e.numero, testo);
            return Esito::Lasciato;
        }
    }
    rs.Edit(kAliasTesChiusura);
    rs.ScriviCampo(kAliasTesChiusura, u"TotMerce", Variant(calc->odTotMerce));
    rs.ScriviCampo(kAliasTesChiusura, u"TotSpese", Variant(calc->odTotSpese));
    rs.ScriviCampo(kAliasTesChiusura, u"TotIva", Variant(calc->odTotIva));
    rs.ScriviCampo(kAliasTesChiusura, u"TotDocum", Variant(calc->odTotFattura));
    rs.ScriviCampo(kAliasTesChiusura, u"TotImpon", Variant(calc->odTotImponibile));
    rs.ScriviCampo(kAliasTesChiusura, u"ImponRitAcc", Variant(calc->odTotImpRitAcc));
    rs.Update(kAliasTesChiusura);
    try {
        lock.rilascia();
    } catch (const AppError &e) {
        const QString testo = nomeDocumento(anno, numRif) + QStringLiteral(": blocco del documento non rilasciato, ") +
                              e.description();
        // held by another program: the document is closed again, by the caller's retry
        if (EConflitto(UtilGenerali::NumeroErrore(e)))
            throw AppError(e.number(), testo, e.source());
        // Still locked: left registered, the recovery closes it again.
        eva.AccodaErroreEva(e.number(), testo);
        return Esito::Lasciato;
    }
    return Esito::Chiuso;
}

} // namespace

QString SqlTestataChiusura(const scEvaOrdVen &eva, int16_t anno, int32_t numRif)
{
    const QString &t = eva.msTabTesta;
    QString sql = QStringLiteral("Select ") + t + QStringLiteral(".*");
    if (inFattura(eva))
        sql += QStringLiteral(" From ") + t;
    else
        sql += QStringLiteral(",Pianoconti.Bolli") + QStringLiteral(" From ") + t + QStringLiteral(" Left Join Pianoconti") +
               QStringLiteral(" On ") + t + QStringLiteral(".GruppoCli = Pianoconti.Gruppo") + QStringLiteral(" And ") +
               t + QStringLiteral(".MastroCli = Pianoconti.Mastro") + QStringLiteral(" And ") + t +
               QStringLiteral(".ContoCli = Pianoconti.Conto");
    return sql + QStringLiteral(" where anno = ") + sqlEva::I(anno) +
           QStringLiteral(" AND NumRif = ") + sqlEva::L(numRif);
}

void ChiudiFatBolle(scEvaOrdVen &eva, QString &psAliasDocDaElab, bool &pbEsci, AvanzamentoElab &avanzamento)
{
    eva.msFase = QStringLiteral("Chiusura delle fatture/bolle");
    GestRecordset &rs = eva.mgRecs();
    const QString &alias = psAliasDocDaElab;
    // The one footer calculator of the closing, made for its first document.
    std::unique_ptr<scCalcPiedeFat> calc;
    SpesePagamenti spese;
    bool lasciati = false;
    if (!rs.NessunRecord(alias))
        rs.MoveFirst(alias);
    while (!pbEsci && !rs.Eof(alias)) {
        ++eva.mlContaAvanz;
        avanzamento.Avanza(Variant(eva.mlContaAvanz), Variant(), true);
        const int16_t anno = rs.LeggiCampo(alias, u"Anno").toInteger();
        const int32_t numRif = rs.LeggiCampo(alias, u"NumReg").toLong();
        // A document left registered is passed over: the walk goes on with the next row. One
        // another program holds past the wait for locks is closed again, as a line is written
        // again.
        // An undone document's row went with the undo.
        Esito esito = Esito::Lasciato;
        RiprovaSuConflitto([&] { esito = chiudiDocumento(eva, calc, spese, anno, numRif); }, [] {});
        if (esito == Esito::Chiuso)
            rs.Delete(alias);
        else if (esito == Esito::Lasciato)
            lasciati = true;
        rs.MoveNext(alias);
    }
    rs.Chiudi(alias);
    // Not a normal end: the run's saved criteria stay for the recovery of what is left.
    if (lasciati)
        pbEsci = true;
}
