/*
 * Saves the engine's run criteria into AppoggioTemp rows, one per field, keyed by user,
 * IdProgramma and IdCampo, and reads them back into the engine. The table in criteri() drives both
 * directions. CreaAppoggioTemp writes each entry through InserAppoggioTemp, then adds the program,
 * the workstation, the start time and the numbered exchange-rate pairs. ImportaAppoggioTemp reads
 * each entry back through LeggiAppoggioTemp and applies it with the entry's setter. Each row keeps
 * its value in the one column its type selects (text, number or date). gUltimoRifiuto carries the
 * last refusal to the message CreaAppoggioTemp shows, and CancellaAppoggioTemp removes every row
 * of a user and program.
 */
#include "appoggiotemp.h"

#include "contesto.h"
#include "dialoghi.h"
#include "errori.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "presentazione.h"
#include "identitarun.h"
#include "richiestasalvata.h"
#include "riprovaconflitti.h"
#include "runinterrotta.h"
#include "scevaordven.h"
#include "segnorun.h"
#include "utilgenerali.h"

#include <functional>
#include <vector>

using namespace sqlEva;

namespace {

// What the database said of the last row it did not take, for the message that stops the run.
QString gUltimoRifiuto;
// The recordset name LeggiAppoggioTemp opens in eva.mgRecs() on every read; ImportaAppoggioTemp
// closes it once its reads are done.
const QString kAlias = QStringLiteral("EvaOrdAppoggioTemp");

// Pads to at least three digits, so n = 7 gives "007" and the seventh rate's currency is stored as
// "ogCambiMon007".
QString numero3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// An empty date range reads back as no date.
Variant dataOVuoto(const Variant &v) { return UtilGenerali::Vuoto(v, vbDate) ? Variant::null() : v; }

// One saved criterion: its name, its kind, how it is read from the engine and written back.
struct ValoreSalvato {
    // The IdCampo the row is written and looked up under; renaming an entry makes rows saved under
    // the old name read back as the type's default.
    const char *nome;
    // One of the TipoAppoggio kinds; it selects the column in both InserAppoggioTemp and
    // LeggiAppoggioTemp.
    int16_t tipo;
    // Takes the criterion out of the engine for CreaAppoggioTemp.
    std::function<Variant(const scEvaOrdVen &)> leggi;
    // Puts a read value back into the engine for ImportaAppoggioTemp; date-range setters pass it
    // through dataOVuoto.
    std::function<void(scEvaOrdVen &, const Variant &)> scrivi;
};

// Built once and returned by reference, so writing and reading walk the same entries in the same
// order.
const std::vector<ValoreSalvato> &criteri()
{
    using E = scEvaOrdVen;
    using V = Variant;
    static const std::vector<ValoreSalvato> c = {
        {RichiestaSalvata::kAnno, TipoAppoggio::Numero, [](const E &e) { return V(e.oiAnno); }, [](E &e, const V &v) { e.oiAnno = v.toInteger(); }},
        {"obEvasManule", TipoAppoggio::Numero, [](const E &e) { return V(e.obEvasManule); },
         [](E &e, const V &v) { e.obEvasManule = v.toBool(); }},
        {RichiestaSalvata::kDataEvasione, TipoAppoggio::Data, [](const E &e) { return V(e.otDataEvasione); },
         [](E &e, const V &v) { e.otDataEvasione = v.toDate(); }},
        {"osFattDocOrd", TipoAppoggio::Testo, [](const E &e) { return V(e.osFattDocOrd); },
         [](E &e, const V &v) { e.osFattDocOrd = v.text(); }},
        {RichiestaSalvata::kTipoDocEva, TipoAppoggio::Testo, [](const E &e) { return V(e.osTipoDocEva); },
         [](E &e, const V &v) { e.osTipoDocEva = v.text(); }},
        {RichiestaSalvata::kCorrispettivo, TipoAppoggio::Numero, [](const E &e) { return V(e.obEvACorrisp); },
         [](E &e, const V &v) { e.obEvACorrisp = v.toBool(); }},
        {"osMoneta", TipoAppoggio::Testo, [](const E &e) { return V(e.osMoneta); }, [](E &e, const V &v) { e.osMoneta = v.text(); }},
        {"osCliDa", TipoAppoggio::Testo, [](const E &e) { return V(e.osCliDa); }, [](E &e, const V &v) { e.osCliDa = v.text(); }},
        {"osCliA", TipoAppoggio::Testo, [](const E &e) { return V(e.osCliA); }, [](E &e, const V &v) { e.osCliA = v.text(); }},
        {"osArticoloDa", TipoAppoggio::Testo, [](const E &e) { return V(e.osArticoloDa); },
         [](E &e, const V &v) { e.osArticoloDa = v.text(); }},
        {"osArticoloA", TipoAppoggio::Testo, [](const E &e) { return V(e.osArticoloA); },
         [](E &e, const V &v) { e.osArticoloA = v.text(); }},
        {"ovDataConsDa", TipoAppoggio::Data, [](const E &e) { return e.ovDataConsDa; },
         [](E &e, const V &v) { e.ovDataConsDa = dataOVuoto(v); }},
        {"ovDataConsA", TipoAppoggio::Data, [](const E &e) { return e.ovDataConsA; },
         [](E &e, const V &v) { e.ovDataConsA = dataOVuoto(v); }},
        {"ovDataRifDa", TipoAppoggio::Data, [](const E &e) { return e.ovDataRifDa; },
         [](E &e, const V &v) { e.ovDataRifDa = dataOVuoto(v); }},
        {"ovDataRifA", TipoAppoggio::Data, [](const E &e) { return e.ovDataRifA; },
         [](E &e, const V &v) { e.ovDataRifA = dataOVuoto(v); }},
        {"olNumRifDa", TipoAppoggio::Numero, [](const E &e) { return V(e.olNumRifDa); },
         [](E &e, const V &v) { e.olNumRifDa = v.toLong(); }},
        {"olNumRifA", TipoAppoggio::Numero, [](const E &e) { return V(e.olNumRifA); },
         [](E &e, const V &v) { e.olNumRifA = v.toLong(); }},
        {"ovDataDocDa", TipoAppoggio::Data, [](const E &e) { return e.ovDataDocDa; },
         [](E &e, const V &v) { e.ovDataDocDa = dataOVuoto(v); }},
        {"ovDataDocA", TipoAppoggio::Data, [](const E &e) { return e.ovDataDocA; },
         [](E &e, const V &v) { e.ovDataDocA = dataOVuoto(v); }},
        {"olNumDocDa", TipoAppoggio::Numero, [](const E &e) { return V(e.olNumDocDa); },
         [](E &e, const V &v) { e.olNumDocDa = v.toLong(); }},
        {"olNumDocA", TipoAppoggio::Numero, [](const E &e) { return V(e.olNumDocA); },
         [](E &e, const V &v) { e.olNumDocA = v.toLong(); }},
        {"osPrefDoc", TipoAppoggio::Testo, [](const E &e) { return V(e.osPrefDoc); },
         [](E &e, const V &v) { e.osPrefDoc = v.text(); }},
        {"oiPerIvaMese", TipoAppoggio::Numero, [](const E &e) { return V(e.oiPerIvaMese); },
         [](E &e, const V &v) { e.oiPerIvaMese = v.toInteger(); }},
        {"oiPerIvaAnno", TipoAppoggio::Numero, [](const E &e) { return V(e.oiPerIvaAnno); },
         [](E &e, const V &v) { e.oiPerIvaAnno = v.toInteger(); }},
        {"osInDesc", TipoAppoggio::Testo, [](const E &e) { return V(e.osInDesc); }, [](E &e, const V &v) { e.osInDesc = v.text(); }},
        {RichiestaSalvata::kSoloASaldo, TipoAppoggio::Numero, [](const E &e) { return V(e.obSoloASaldo); },
         [](E &e, const V &v) { e.obSoloASaldo = v.toBool(); }},
    };
    return c;
}

} // namespace

// Builds an INSERT that names only the value column for piTipo. It returns 0 when the row is taken
// and 1 when the database refuses it, keeping the refusal's text in gUltimoRifiuto. A lost
// database, or a row still held after RiprovaSuConflitto's attempts, is rethrown to the caller
// instead.
Variant InserAppoggioTemp(scEvaOrdVen &, const QString &psUtente, const QString &psProgramma, const QString &psIdCampo,
                          const Variant &pvValore, int16_t piTipo)
{
    try {
        QString sql = QStringLiteral("INSERT INTO AppoggioTemp") + QStringLiteral("(Utente,IdProgramma,IdCampo");
        QString valore;
        switch (piTipo) {
        case TipoAppoggio::Testo:
            sql += QStringLiteral(",Valorestringa)");
            valore = T(pvValore);
            break;
        case TipoAppoggio::Numero:
            sql += QStringLiteral(",Valorenumero)");
            // Numbers and booleans alike go through the vbDouble form, which LeggiAppoggioTemp
            // later hands back for toBool, toInteger or toLong.
            valore = UtilGenerali::SqlValore(pvValore, vbDouble);
            break;
        case TipoAppoggio::Data:
            sql += QStringLiteral(",Valoredata)");
            // An empty date is written as SQL null, which reads back as the date default.
            valore = D(UtilGenerali::Vuoto(pvValore, vbDate) ? Variant::null() : pvValore);
            break;
        default: // no value column: the statement is refused
            valore = T(pvValore);
            break;
        }
        sql += QStringLiteral(" VALUES (") + T(psUtente) + QStringLiteral(",") + T(psProgramma) + QStringLiteral(",")
               + T(psIdCampo) + QStringLiteral(",") + valore + QStringLiteral(")");
        // held by another program (a SQLite file: the whole file) as any record the run writes
        RiprovaSuConflitto([&] { ggDbAzienda->Esegui(gsNomeConn, sql); }, [] {});
        // CreaAppoggioTemp sums these results, so only a 1 counts as a failed row.
        return Variant(static_cast<int16_t>(0));
    } catch (const AppError &e) {
        // The database lost is no failure of this row: the run stops and says so. A record still
        // held after every attempt stops the writing: each further row would wait as long.
        const int32_t numero = UtilGenerali::NumeroErrore(e);
        if (eDatabasePerso(numero) || EConflitto(numero))
            throw;
        gUltimoRifiuto = e.description();
        return Variant(static_cast<int16_t>(1));
    }
}

// Returns the stored value of one field, or the type's default: "" for text, 0 for a number, the
// empty date marker for a date. The default also comes back when the user and program have no
// rows, when no row has the IdCampo, or when the stored value is null or empty. Every call reopens
// the snapshot of all the user's rows for the program, then searches it. For example, reading
// "ogCambiMon004" after three saved rates finds no match and returns "".
Variant LeggiAppoggioTemp(scEvaOrdVen &eva, const QString &psUtente, const QString &psPrg, const QString &psIdCampo,
                          int16_t piTipo)
{
    Variant predefinito;
    QString colonna;
    switch (piTipo) {
    case TipoAppoggio::Testo:
        predefinito = Variant(QString());
        colonna = QStringLiteral("Valorestringa");
        break;
    case TipoAppoggio::Numero:
        predefinito = Variant(static_cast<int16_t>(0));
        colonna = QStringLiteral("Valorenumero");
        break;
    case TipoAppoggio::Data:
        predefinito = Variant(Date::emptyMarker());
        colonna = QStringLiteral("Valoredata");
        break;
    // No column is set here, so the check below returns this "~" marker for any unknown type.
    default: predefinito = Variant(QStringLiteral("~")); break;
    }
    GestRecordset &rs = eva.mgRecs();
    rs.Apri(*ggDbAzienda, gsNomeConn, kAlias,
            QStringLiteral("SELECT *") + QStringLiteral(" FROM AppoggioTemp") + QStringLiteral(" WHERE Utente = ") + T(psUtente)
                + QStringLiteral(" AND IdProgramma = ") + T(psPrg),
            false, dbOpenSnapshot);
    if (rs.NessunRecord(kAlias))
        return predefinito;
    // With several rows under the same IdCampo, the first one found is the one read.
    rs.FindFirst(kAlias, QStringLiteral("IdCampo = ") + T(psIdCampo));
    if (rs.NoMatch(kAlias) || colonna.isEmpty())
        return predefinito;
    const Variant v = rs.ValoreCampo(kAlias, colonna);
    return v.isNull() || v.isEmpty() ? predefinito : v;
}

// Deletes every row of the user and program. It returns 0 on success; on a failure it adds the
// error to eva's list and returns 1. Only a lost database is rethrown. ClessidraEvasione is
// switched off on each path before the function leaves it.
Variant CancellaAppoggioTemp(scEvaOrdVen &eva, const QString &psUtente, const QString &psProgramma)
{
    ClessidraEvasione(true);
    try {
        const QString sql = QStringLiteral("DELETE FROM AppoggioTemp") + QStringLiteral(" WHERE Utente = ") + T(psUtente) +
                            QStringLiteral(" AND IdProgramma = ") + T(psProgramma);
        RiprovaSuConflitto([&] { ggDbAzienda->Esegui(gsNomeConn, sql); }, [] {});
        ClessidraEvasione(false);
        return Variant(static_cast<int16_t>(0));
    } catch (const AppError &e) {
        ClessidraEvasione(false);
        if (eDatabasePerso(UtilGenerali::NumeroErrore(e)))
            throw;
        // in the run's list, which the caller shows
        eva.AccodaErroreEva(e.number(), QStringLiteral("Cancellazione del file temporaneo delle selezioni: ") + e.description());
        return Variant(static_cast<int16_t>(1));
    }
}

// Writes every criterion, then the run's program, workstation and start, then the rates. It
// returns 0, or 1 after showing a message when any row was not written. A lost database propagates
// from InserAppoggioTemp and is rethrown here; rows already written stay in the table.
int16_t CreaAppoggioTemp(scEvaOrdVen &eva)
{
    const QString utente = ggMenuClient->NomeUtente();
    // Counts the 1s InserAppoggioTemp returns: a refused row is counted and the writing carries on
    // with the next one.
    int32_t falliti = 0;
    // Cleared so that the message names a refusal from this call only.
    gUltimoRifiuto.clear();
    const auto inserisci = [&](const QString &nome, const Variant &valore, int16_t tipo) {
        falliti += InserAppoggioTemp(eva, utente, RichiestaSalvata::IdProgramma(), nome, valore, tipo).toLong();
    };
    try {
        for (const ValoreSalvato &c : criteri())
            inserisci(QString::fromLatin1(c.nome), c.leggi(eva), c.tipo);
        // the run itself, which its recovery and a refused run name: its menu entry (as the menu
        // names it), workstation and start
        const QString programma = eva.msProgrammaRun.isEmpty() ? VoceDiAvvio() : eva.msProgrammaRun;
        // The run's own program name wins; VoceDiAvvio() is used only when msProgrammaRun is
        // empty.
        inserisci(QString::fromLatin1(RichiestaSalvata::kProgramma), Variant(programma), TipoAppoggio::Testo);
        inserisci(QString::fromLatin1(RichiestaSalvata::kPostazione), Variant(NomePostazione()),
                  TipoAppoggio::Testo);
        // as text, "dd/mm/yyyy hh:nn": a date column of a server keeps no time of day
        const Variant adesso(Date::now());
        inserisci(QString::fromLatin1(RichiestaSalvata::kAvvio),
                  Variant(UtilGenerali::FormattaValore(adesso, QStringLiteral("dd/mm/yyyy")) + QLatin1Char(' ') +
                          UtilGenerali::FormattaValore(adesso, QStringLiteral("hh:nn"))),
                  TipoAppoggio::Testo);
        // Numbering starts at 1 and has no gaps, because ImportaAppoggioTemp stops at the first
        // missing currency.
        int n = 1;
        for (const ElementoVettore &cambio : eva.ogCambi().Elementi()) {
            inserisci(QStringLiteral("ogCambiMon") + numero3(n), Variant(cambio.Chiave), TipoAppoggio::Testo);
            inserisci(QStringLiteral("ogCambiVal") + numero3(n), Variant(cambio.Valore), TipoAppoggio::Numero);
            ++n;
        }
    } catch (const AppError &e) {
        // a row still held after every attempt: the rest is not written
        if (!EConflitto(UtilGenerali::NumeroErrore(e)))
            throw;
        // The conflict ended the loop, so it is counted here to make the message appear.
        ++falliti;
        gUltimoRifiuto = e.description();
    }
    if (falliti > 0) {
        // what the database said of the rows it did not take, so that the stop tells why
        frmMsgCom::msgCom(QStringLiteral("Errore durante la creazione del file temporaneo delle selezioni: ") + gUltimoRifiuto,
                          QStringLiteral("&Ok"));
        return 1;
    }
    return 0;
}

// Loads the rows saved for the user psTerminaleMenu into eva and always returns 0. A field with no
// row gets its type's default, so a missing obSoloASaldo reads as 0 and becomes false.
int16_t ImportaAppoggioTemp(scEvaOrdVen &eva, const QString &psTerminaleMenu)
{
    for (const ValoreSalvato &c : criteri())
        c.scrivi(eva, LeggiAppoggioTemp(eva, psTerminaleMenu, RichiestaSalvata::IdProgramma(), QString::fromLatin1(c.nome), c.tipo));
    // The run's documents are of its date's year: a year not kept as a number (an older
    // version's request) is read there, never as "any year".
    if (eva.oiAnno <= 0 && !eva.otDataEvasione.isEmptyMarker())
        eva.oiAnno = static_cast<int16_t>(eva.otDataEvasione.year());
    // The menu entry's identity, as its documents are registered: the entry without its first blank.
    QString programma = VoceRegistrata(LeggiAppoggioTemp(eva, psTerminaleMenu, RichiestaSalvata::IdProgramma(),
                                                         QString::fromLatin1(RichiestaSalvata::kProgramma), TipoAppoggio::Testo)
                                           .text());
    // The version before this one did not save it: the run's documents of the request's year are
    // registered under it.
    if (programma.isEmpty())
        programma = VoceDeiDocumentiRegistrati(psTerminaleMenu, eva.oiAnno);
    // When neither source names a program, msProgrammaRun keeps the value it already had.
    if (!programma.isEmpty())
        eva.msProgrammaRun = programma;
    // Reads "ogCambiMon001", "ogCambiMon002" and so on, and ends at the first number whose
    // currency reads as empty text.
    for (int n = 1;; ++n) {
        const QString moneta =
            LeggiAppoggioTemp(eva, psTerminaleMenu, RichiestaSalvata::IdProgramma(), QStringLiteral("ogCambiMon") + numero3(n), TipoAppoggio::Testo)
                .text();
        if (moneta.isEmpty())
            break;
        const double cambio =
            LeggiAppoggioTemp(eva, psTerminaleMenu, RichiestaSalvata::IdProgramma(), QStringLiteral("ogCambiVal") + numero3(n), TipoAppoggio::Numero)
                .toDouble();
        // The rate read is 0 when its value row is missing or empty.
        eva.ogCambi().setValore(moneta, true, cambio);
    }
    // The recordset stays open after each LeggiAppoggioTemp call; it is closed here once, after
    // the last read.
    eva.mgRecs().Chiudi(kAlias);
    return 0;
}
