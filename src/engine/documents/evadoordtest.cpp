// The target header of the current order, stage by stage: search, creation, lock, fields,
// notes, letter-of-intent note, storing, registration, charges of a new invoice, exit.
#include "evadoordtest.h"

#include "annullamentodocumento.h"
#include "blocchi.h"
#include "cambioordine.h"
#include "contesto.h"
#include "dichintenti.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "riprovaconflitti.h"
#include "scevaordven.h"
#include "spesebanca.h"
#include "testataincorso.h"
#include "textcompare.h"
#include "transazionecomune.h"
#include "utilgenerali.h"

#include <utility>

namespace {

// Searches made again when a found header is closed or changed by another user while the
// order waits for its lock, or taken by another run meanwhile; after them the order takes a new
// header, and after twice as many a header held by another run is asked for like any other.
constexpr int kRicerche = 10;

// The document charges' own operations, unless a test installs others.
AddebitiFattura &addebiti()
{
    static AddebitiFattura a{
        [](const QString &tab, int16_t anno, int32_t numRif, const QString &s1, const QString &s2, const QString &c1,
           const QString &c2, const QString &p1, const QString &p2, const QString &m1, const QString &m2,
           const QString &iva, int32_t &errore, QString &testo) {
            return AggiungiSpeseBanca(tab, anno, numRif, s1, s2, c1, c2, p1, p2, m1, m2, iva, errore, testo);
        },
        [](const QString &tab, int16_t anno, int32_t numRif, const QString &s1, const QString &s2, const QString &c1,
           const QString &c2, const QString &p1, const QString &p2, const QString &m1, const QString &m2,
           const QString &iva, int32_t &errore, QString &testo) {
            return AggiungiBolliDoc(tab, anno, numRif, s1, s2, c1, c2, p1, p2, m1, m2, iva, errore, testo);
        }};
    return a;
}

bool inFattura(const scEvaOrdVen &eva)
{
    return textEquals(eva.osDocEvaTipo, u"F");
}

QString criterioDocDaElab(const scEvaOrdVen &eva, int32_t numRif)
{
    return QStringLiteral("Utente = ") + sqlEva::T(ggMenuClient->NomeUtente()) +
           QStringLiteral(" AND Programma = ") + sqlEva::T(eva.ProgrammaRun()) +
           QStringLiteral(" AND Anno = ") + sqlEva::I(eva.oiAnno) +
           QStringLiteral(" AND NumReg = ") + sqlEva::L(numRif);
}

// The letter-of-intent note of an invoice, written again for every order it receives.
void notaDichIntenti(scEvaOrdVen &eva)
{
    GestRecordset &rs = eva.mgRecs();
    const QString &ord = eva.msAliasOrd;
    const Variant codice = rs.ValoreCampo(ord, u"OrdVenTest.PdcDicIntenti").isNull()
                               ? Variant(int16_t{0})
                               : rs.LeggiCampo(ord, u"OrdVenTest.PdcDicIntenti");
    double importo = 0;
    ErroreDichIntenti errore;
    const QString nota = TestoDichIntenti(
        rs.LeggiCampo(ord, u"OrdVenTest.GruppoCli").text(), rs.LeggiCampo(ord, u"OrdVenTest.MastroCli").text(),
        rs.LeggiCampo(ord, u"OrdVenTest.ContoCli").text(), rs.LeggiCampo(ord, u"PianoConti.DicIntenti").text(),
        QStringLiteral("DichIntentiTab"), QString(), importo, codice, &errore);
    // An invoice without its letter's citation must not pass unnoticed; the run goes on.
    if (errore.numero != 0)
        eva.AccodaErroreEva(errore.numero, errore.descrizione);
    rs.ScriviCampo(eva.msAliasTesDoc, u"ElePdcDicIntenti", Variant(nota));
}

// The document's row of DocDaElab, once per document and run.
void registra(scEvaOrdVen &eva, const TestataInCorso &t)
{
    GestRecordset &rs = eva.mgRecs();
    const QString &alias = eva.msAliasDocDaElab;
    rs.AddNew(alias);
    rs.ScriviCampo(alias, u"Utente", Variant(ggMenuClient->NomeUtente()));
    rs.ScriviCampo(alias, u"Programma", Variant(eva.ProgrammaRun()));
    rs.ScriviCampo(alias, u"Anno", Variant(eva.oiAnno));
    rs.ScriviCampo(alias, u"NumReg", Variant(t.numRif));
    rs.ScriviCampo(alias, u"DataOraEvas", UtilGenerali::ConvertiTipo(Variant(Date::now()), vbDate));
    rs.ScriviCampo(alias, u"Comando", Variant(QStringLiteral("C")));
    rs.Update(alias);
    // what the document held before the run, for an undo of the run's part of it
    if (t.lockPreso && !t.chiaveLock.isEmpty())
        SegnaDocumento(eva, t.chiaveLock, t.numRif, t.nuova);
}

// A charge service's failure is reported and the run goes on: the header, its registration and
// the other charge stay.
void addebito(scEvaOrdVen &eva, const ServizioAddebito &servizio, bool conIva, const TestataInCorso &t)
{
    GestRecordset &rs = eva.mgRecs();
    const QString &tes = eva.msAliasTesDoc;
    const auto campo = [&](QStringView nome) { return rs.LeggiCampo(tes, nome).text(); };
    int32_t errore = 0;
    QString testo;
    try {
        if (!servizio)
            throw AppError::standard(ErrNum::ObjectNotSet, QStringLiteral("scEvaOrdVen"));
        const QString conto = campo(u"GruppoCli") + QLatin1Char('-') + campo(u"MastroCli") + QLatin1Char('-') +
                              campo(u"ContoCli");
        servizio(eva.msTabSpese, eva.oiAnno, t.numRif, QString(), t.segno, QString(), conto, QString(),
                 campo(u"Pagamento"), QString(), campo(u"OrdVenTest.Moneta"), conIva ? campo(u"Iva") : QString(),
                 errore, testo);
    } catch (const AppError &e) {
        errore = e.number();
        testo = e.description();
    }
    if (errore > 0)
        eva.AccodaErroreEva(errore, testo);
}

// The lock of a header that is not used after all: ours is deleted, another's only let go.
void lasciaTestata(TestataInCorso &t)
{
    if (t.lockScritto)
        SbloccaRecord(t.chiaveLock, true);
    ggRecLock().Chiudi(t.chiaveLock);
    t.chiaveLock.clear();
    t.lockPreso = false;
    t.lockScritto = false;
}

// Every way out but ten failed creations. A stopped order leaves nothing of its own behind on a
// document the run has not registered: the recovery of interrupted runs starts from DocDaElab
// and would never find a header or a lock left otherwise. A registered document keeps its lock
// at stage "1" and its DocDaElab row for that recovery.
void uscita(scEvaOrdVen &eva, TestataInCorso &t, bool esci) noexcept
{
    // A new header not yet stored with its fields was never seen by anyone: its number goes back.
    AnnullaNuovaTestata(t);
    GestRecordset &rs = eva.mgRecs();
    try {
        if (rs.Aperto(eva.msAliasTesDoc) && rs.Recordset(eva.msAliasTesDoc).InModifica())
            rs.CancelUpdate(eva.msAliasTesDoc);
    } catch (const AppError &) {
    }
    if (esci) {
        bool registrata = t.registrata;
        try {
            if (!registrata && t.numRif != 0)
                registrata = DocumentoRegistrato(eva, t.numRif);
        } catch (const AppError &) {
        }
        if (!registrata && (t.creata || t.lockScritto)) {
            // The new header goes with its lock, or both stay for the recovery, which finds the
            // header by its lock.
            try {
                TransazioneComune insieme(t.creata && t.lockScritto);
                if (t.creata)
                    CancellaTestata(eva, t.numRif);
                if (t.lockScritto)
                    SbloccaRecord(t.chiaveLock, true);
                insieme.conferma();
            } catch (const AppError &e) {
                // The lock stays: the order's error line is followed by the release's.
                if (t.lockScritto)
                    eva.AccodaErroreEva(e.number(), e.description());
                ggRecLock().Chiudi(t.chiaveLock);
                t.chiaveLock.clear();
            }
        }
    }
    // The lock's stage went with the header's storing: nothing of it to put back.
    try {
        if (!t.chiaveLock.isEmpty())
            ggRecLock().Chiudi(t.chiaveLock);
    } catch (const AppError &) {
    }
}

// A lock row written by this call goes to its stage "1" with the header it locks: undone with the
// attempt, never written again by the undoing.
void lockAllaFase1(TestataInCorso &t)
{
    RiscriviStadio(QStringLiteral("1"), t.chiaveLock, QStringLiteral("EvadoOrdTest"));
}

} // namespace

AddebitiFattura ImpostaAddebitiFattura(AddebitiFattura nuovi)
{
    std::swap(addebiti(), nuovi);
    return nuovi;
}

bool DocumentoRegistrato(scEvaOrdVen &eva, int32_t numRif)
{
    GestRecordset &rs = eva.mgRecs();
    const QString &alias = eva.msAliasDocDaElab;
    if (alias.isEmpty() || !rs.Aperto(alias) || rs.NessunRecord(alias))
        return false;
    rs.FindFirst(alias, criterioDocDaElab(eva, numRif));
    return !rs.NoMatch(alias);
}

namespace {

// The header found or made, locked, written and registered; false when no new header could be
// made (its error line written, nothing of it left).
bool testata(scEvaOrdVen &eva, TestataInCorso &t, bool &esci)
{
    eva.msFase = QStringLiteral("Evasione Ordini: Evasione di un singolo Ordine");
    t.cambioOrdine = CambioOrdine(eva);
    for (int ricerca = 1;; ++ricerca) {
        CercaTestata(eva, t, ricerca > kRicerche);
        if (t.nuova) {
            // A new header comes with its lock; without them nothing of it is left.
            if (!CreaTestata(eva, t, esci))
                return false;
            break;
        }
        BloccaTestata(eva, t, esci, ricerca <= 2 * kRicerche);
        if (t.passata) {
            // Taken by another run between the search and the lock: search again without it.
            t.passate.push_back(t.numRif);
            lasciaTestata(t);
            continue;
        }
        // A header whose lock the run already held (its own document, the lock row left at
        // the previous order) was found under that lock: nobody else can have changed it.
        const bool giaNostra = t.lockPreso && !t.lockScritto;
        if (esci || giaNostra || TestataAncoraValida(eva, t))
            break;
        lasciaTestata(t);
    }
    if (esci)
        return true;
    GestRecordset &rs = eva.mgRecs();
    rs.Edit(eva.msAliasTesDoc);
    ScriviCampiTestata(eva, t);
    ScriviNoteTestata(eva, t);
    if (inFattura(eva))
        notaDichIntenti(eva);
    // A header not yet registered by the run is stored together with its registration: a header
    // changed for an order and not registered would be found by no recovery. The order's lines
    // are taken for the run with it: the recovery completes an order whose lines are taken in the
    // document it joined, without changing its header again.
    const bool daRegistrare = !DocumentoRegistrato(eva, t.numRif);
    TransazioneComune memorizzazione(daRegistrare || eva.mbSegnaConTestata || t.lockScritto);
    rs.Update(eva.msAliasTesDoc);
    if (daRegistrare)
        registra(eva, t);
    if (t.lockScritto)
        lockAllaFase1(t);
    if (eva.mbSegnaConTestata)
        eva.SegnaDettagli();
    // A new invoice's charges come with its registration: the recovery completes a registered
    // invoice and never adds them.
    if (inFattura(eva) && t.nuova) {
        addebito(eva, addebiti().AggiungiSpeseBanca, true, t);
        addebito(eva, addebiti().AggiungiBolliDoc, false, t);
    }
    memorizzazione.conferma();
    ConfermaNuovaTestata(t);
    t.registrata = true;
    return true;
}

} // namespace

void EvadoOrdTest(scEvaOrdVen &eva, bool &pbEsci)
{
    TestataInCorso t;
    bool esci = false;
    bool fatta = true;
    try {
        // A header another program holds past the wait for locks is asked for again, as a line
        // is written again: what the attempt wrote is undone, its header and lock let go. A new
        // header goes back with the attempt's transaction, its number never seen by another user.
        RiprovaSuConflitto([&] { fatta = testata(eva, t, esci); },
                           [&] {
                               // the registration undone is gone from the run's set as well
                               GestRecordset &rs = eva.mgRecs();
                               if (rs.Aperto(eva.msAliasDocDaElab))
                                   rs.Riapri(eva.msAliasDocDaElab, eva.SqlDocDaElab(ggMenuClient->NomeUtente()));
                               uscita(eva, t, true);
                               t = TestataInCorso();
                               esci = false;
                           });
    } catch (const AppError &e) {
        eva.AccodaErroreEva(e.number(), e.description());
        esci = true;
    }
    if (!fatta) {
        pbEsci = true;
        return;
    }
    uscita(eva, t, esci);
    if (esci)
        pbEsci = true;
}
