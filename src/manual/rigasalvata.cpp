// What the picking form does when a grid has written a changed row (dbgLista_AfterUpdate),
// and the click on a flag cell, which writes the flag and then does the same.
#include "controlloevamanu.h"

#include "apperror.h"
#include "clictoggle.h"
#include "connessionedb.h"
#include "contesto.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "presentazione.h"
#include "riepiloghilivelli.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "utilgenerali.h"
#include "vistaevamanu.h"

using namespace sqlEva;

namespace {

// The header row of the order as the grid shows it (staging marks joined with the order).
struct Testata {
    // False when the user has no staging header for the order, or the join finds no OrdVenTest
    // row; the other fields then stay empty.
    bool trovata = false;
    QString selez, evadeTutto, consTotale;
    Variant moneta, dataCons;
};

Testata leggiTestata(int16_t anno, int32_t numRif)
{
    GestRecordset rs;
    const QString a = rs.Apri(
        *ggDbAzienda, gsNomeConn, {},
        QStringLiteral("Select OrdVenEvaTest.Selez, OrdVenEvaTest.EvadeTutto, OrdVenTest.ConsTotale, OrdVenTest.Moneta,"
                       " OrdVenTest.DataCons FROM OrdVenEvaTest INNER JOIN OrdVenTest On OrdVenEvaTest.Anno = OrdVenTest.Anno"
                       " And OrdVenEvaTest.NumRif = OrdVenTest.NumRif Where OrdVenEvaTest.Utente = ") +
            ControlloEvaManu::UtenteSql() + QStringLiteral(" And OrdVenEvaTest.Anno = ") + I(anno) +
            QStringLiteral(" And OrdVenEvaTest.NumRif = ") + L(numRif));
    Testata t;
    if (rs.NessunRecord(a))
        return t;
    t.trovata = true;
    t.selez = rs.LeggiCampo(a, u"Selez").text();
    t.evadeTutto = rs.LeggiCampo(a, u"EvadeTutto").text();
    t.consTotale = rs.LeggiCampo(a, u"ConsTotale").text();
    t.moneta = rs.ValoreCampo(a, u"Moneta");
    t.dataCons = rs.ValoreCampo(a, u"DataCons");
    return t;
}

// Matches one staged row by its full key, levels included, unlike the line-wide filter used by the
// riepiloghi functions.
QString dellaRiga(const ChiaveRigaManuale &r)
{
    return QStringLiteral(" Where Utente = ") + ControlloEvaManu::UtenteSql() + QStringLiteral(" And Anno = ") + I(r.anno) +
           QStringLiteral(" And NumRif = ") + L(r.numRif) + QStringLiteral(" And RigLiv = ") + L(r.riga) +
           QStringLiteral(" And Livello1 = ") + T(r.livello1) + QStringLiteral(" And Livello2 = ") + T(r.livello2);
}

// The staged line row (nullopt-like `trovata` false when it is gone).
struct RigaLetta {
    bool trovata = false;
    RigaCorpo riga;
};

RigaLetta leggiRiga(const ChiaveRigaManuale &k)
{
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {},
                              QStringLiteral("Select RigDet, QtaDaEva, ASaldo, RigLivRAEE from OrdVenEvaDett") + dellaRiga(k));
    RigaLetta l;
    if (rs.NessunRecord(a))
        return l;
    l.trovata = true;
    // The key fields come from the grid's key, with riga taken as RigLiv. Only RigDet, QtaDaEva,
    // ASaldo and RigLivRAEE are read from the table, which is what the riepiloghi functions need.
    l.riga = RigaCorpo{.anno = k.anno, .numRif = k.numRif, .rigDet = rs.LeggiCampo(a, u"RigDet").toInteger(), .rigLiv = k.riga,
                       .livello1 = k.livello1, .livello2 = k.livello2, .qtaDaEva = rs.ValoreCampo(a, u"QtaDaEva"),
                       .aSaldo = rs.LeggiCampo(a, u"ASaldo").text(), .rigLivRAEE = rs.ValoreCampo(a, u"RigLivRAEE")};
    return l;
}

void esegui(const QString &sql) { ggDbAzienda->Esegui(gsNomeConn, sql); }

// The hourglass while an order is picked or released, off again on every way out.
struct Clessidra {
    // Declared first in TestataSalvata, so the hourglass spans the read, the pick or release and
    // the grid refresh; the destructor also runs when an exception leaves.
    Clessidra() { ClessidraEvasione(true); }
    ~Clessidra() { ClessidraEvasione(false); }
    Clessidra(const Clessidra &) = delete;
    Clessidra &operator=(const Clessidra &) = delete;
};

} // namespace

// Builds the pick request from the header flags passed in and the S/N settings turned into
// booleans. The date and article ranges are taken from the group request only when ogEvaOrd
// exists; otherwise they keep their defaults.
OrdineDaPrelevare ControlloEvaManu::OrdineDelGruppo(int16_t anno, int32_t numRif, bool evadeTutto, const Variant &dataCons) const
{
    OrdineDaPrelevare o;
    o.utente = Utente();
    o.anno = anno;
    o.numRif = numRif;
    o.evadeTutto = evadeTutto;
    o.dataConsTestata = dataCons;
    o.gesTaglie = textEquals(msGesTaglie, u"S");
    o.partitaEnse = textEquals(msPartitaEnse, u"S");
    if (ogEvaOrd) {
        o.dataConsDa = ogEvaOrd->ovDataConsDa;
        o.dataConsA = ogEvaOrd->ovDataConsA;
        o.articoloDa = ogEvaOrd->osArticoloDa;
        o.articoloA = ogEvaOrd->osArticoloA;
    }
    // Columns and their sources are appended in pairs, in the same order, so the INSERT list from
    // colonne and the values from origini stay aligned by position.
    for (const CampoAggCorpo &c : mCampiAgg.corpo) {
        o.colonneAgg << c.colonna;
        o.origineAgg << c.orig;
    }
    return o;
}

bool ControlloEvaManu::TestataSalvata(int16_t anno, int32_t numRif)
{
    const Clessidra clessidra;
    bool marchiAzzerati = false;
    try {
        const Testata t = leggiTestata(anno, numRif);
        // Set before the pick, also when the header is not found; a Null or empty currency falls
        // back to the company's.
        msMonetaOrdine = t.moneta.isNull() || t.moneta.isEmpty() ? gsMonetaDitta : t.moneta.text();
        // Selez S picks the order into the staging; any other value, or a header that is gone,
        // releases it.
        if (t.trovata && textEquals(t.selez, u"S")) {
            const auto esito = PrelevaOrdine(OrdineDelGruppo(anno, numRif, textEquals(t.evadeTutto, u"S"), t.dataCons));
            // True for any outcome of PrelevaOrdine other than Prelevato.
            marchiAzzerati = esito != EsitoPrelievo::Prelevato;
        } else {
            RilasciaOrdine(anno, numRif);
        }
    } catch (const AppError &e) {
        // An error skips the rebuild of the line and expenses grids.
        MessaggioErrore(UtilGenerali::NumeroErrore(e), e.description(), QStringLiteral("AfterUpdate"));
        return marchiAzzerati;
    }
    // Both grids are rebuilt after either branch, so they show the staging as it now stands.
    vista().Imposta_Griglia_Corpo();
    vista().Imposta_Griglia_Spese();
    return marchiAzzerati;
}

bool ControlloEvaManu::RigaSalvata(const ChiaveRigaManuale &chiave)
{
    try {
        const RigaLetta l = leggiRiga(chiave);
        // A row deleted in the meantime has nothing to propagate.
        if (!l.trovata)
            return false;
        // With levels hidden the user types on the summary row, so its value is pushed down to the
        // levels first.
        if (!mbMostraLivelli)
            riepiloghi::AggLivDaDetRiep(l.riga);
        // Order matters: the summary is recomputed after the levels may have changed, and the fee
        // line then sums the levels as they now stand.
        const bool riepilogoCambiato = riepiloghi::AggRiepDaLiv(l.riga);
        const bool tassaScritta = riepiloghi::AggQtaRAEE(l.riga);
        // True asks the grid to reload; both calls run even when the first returns true.
        return riepilogoCambiato || tassaScritta;
    } catch (const AppError &e) {
        // Catches what the riepiloghi functions let through, such as an error while reading the
        // fee-line link.
        MessaggioErrore(UtilGenerali::NumeroErrore(e), e.description(), QStringLiteral("AfterUpdate"));
        return false;
    }
}

bool ControlloEvaManu::ClicFlag(GrigliaManuale griglia, const ChiaveRigaManuale &chiave, const QString &campo)
{
    // A flag that cannot be written stays as it was, without a word.
    try {
        switch (griglia) {
        case GrigliaManuale::Testata: {
            const Testata t = leggiTestata(chiave.anno, chiave.numRif);
            if (!t.trovata)
                return false;
            // clicFlag::Testata derives the new pair from the clicked field, the current flags and
            // Cons.Tot.; an unchanged pair writes nothing.
            const FlagOrdine f = clicFlag::Testata(campo, {t.selez, t.evadeTutto}, t.consTotale);
            if (f.selez == t.selez && f.evadeTutto == t.evadeTutto)
                return false;
            // Both flags are written in one statement. TestataSalvata then picks or releases the
            // order just as after a typed edit, and its result is not used here.
            esegui(QStringLiteral("Update OrdVenEvaTest Set Selez = ") + T(f.selez) + QStringLiteral(", EvadeTutto = ") +
                   T(f.evadeTutto) + QStringLiteral(" Where Utente = ") + UtenteSql() + QStringLiteral(" And Anno = ") +
                   I(chiave.anno) + QStringLiteral(" And NumRif = ") + L(chiave.numRif));
            TestataSalvata(chiave.anno, chiave.numRif);
            return true;
        }
        case GrigliaManuale::Righe: {
            // In the line grid, only the balance flag toggles on a click.
            if (!textEquals(campo, u"ASaldo"))
                return false;
            const RigaLetta l = leggiRiga(chiave);
            if (!l.trovata)
                return false;
            const QString nuovo = clicFlag::ASaldo(l.riga.aSaldo, chiave.livello1);
            // An empty result is a refusal: the user sees the summary-row text and nothing is
            // written.
            if (nuovo.isEmpty()) {
                Messaggio(testiCelle::kRiepilogoASaldo);
                return false;
            }
            esegui(QStringLiteral("Update OrdVenEvaDett Set ASaldo = ") + T(nuovo) + dellaRiga(chiave));
            // RigaSalvata carries the new flag on to the linked fee line; its reload hint is
            // dropped and true is returned anyway.
            RigaSalvata(chiave);
            return true;
        }
        case GrigliaManuale::Spese: {
            if (!textEquals(campo, u"Selez"))
                return false;
            GestRecordset rs;
            // Expense rows are keyed by Riga, without RigLiv or levels; the same filter serves the
            // read and the update.
            const QString dove = QStringLiteral(" Where Utente = ") + UtenteSql() + QStringLiteral(" And Anno = ") + I(chiave.anno) +
                                 QStringLiteral(" And NumRif = ") + L(chiave.numRif) + QStringLiteral(" And Riga = ") + L(chiave.riga);
            const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {}, QStringLiteral("Select Selez from OrdVenEvaSpese") + dove);
            if (rs.NessunRecord(a))
                return false;
            // Only the flag is inverted; no other row or grid follows an expense.
            esegui(QStringLiteral("Update OrdVenEvaSpese Set Selez = ") + T(clicFlag::Inverti(rs.LeggiCampo(a, u"Selez").text())) + dove);
            return true;
        }
        }
    } catch (const AppError &) {
    }
    // An AppError in any branch ends here, and the click reports false.
    return false;
}
