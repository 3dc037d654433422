/*
 * Writes the descriptive rows (TipoRiga "D") that a converted order adds to its document. Before
 * the order's lines it may write a reference to the order, the customer's reference and the
 * header's free fields. Beside an article line of a delivery note (kind "B") it may write a row
 * whose text depends on whether the line keeps a residual quantity. ScriviRigheOrdine writes the
 * first three kinds in a fixed order, and each one only when its switch allows it. Every row goes
 * through aggiungi, which takes the next row number from the shared ConversioneRighe, so the rows
 * are numbered in the order they are written.
 */
#include "righedescrittive.h"

#include "campiriga.h"
#include "controllidocumento.h"
#include "comunirighe.h"
#include "parametri.h"
#include "righearticolo.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "ultimerighe.h"
#include "utilgenerali.h"

namespace {

// Section of the personal parameters that the print flags of these rows are read from.
const QString kSezione = QStringLiteral("EvasioneOrd");
const QString kNo = QStringLiteral("N");

// What varies between the kinds of descriptive row; aggiungi fills in every other field the same
// way for each kind.
struct RigaDescrittiva {
    QString notaSopra;
    QString formatoRiga;      // from the kind's menu parameter
    // Print flag of the row, read through stampa, which passes "A" as the default.
    QString notaSopraStamp;
    bool riferimentoOrdine = false; // the order reference line carries the flags "N"
    bool statoConsegna = false;     // the delivery state line carries no Riepilogativa
};

// True when the document being made is an invoice (kind "F"), which gets two extra fields on each
// descriptive row.
bool fattura(const scEvaOrdVen &eva)
{
    return textEquals(eva.osDocEvaTipo, u"F");
}

void aggiungi(scEvaOrdVen &eva, ConversioneRighe &c, int16_t &piRigheCreate, const RigaDescrittiva &d)
{
    // The row is numbered before AddNew because RigDet and RigLiv are read back from c once
    // NumeraNuovaRiga has advanced them.
    NumeraNuovaRiga(eva, c, piRigheCreate);
    GestRecordset &recs = eva.mgRecs();
    const QString &a = c.aliasDettDoc;
    recs.AddNew(a);
    recs.ScriviCampo(a, u"Anno", Variant(eva.oiAnno));
    recs.ScriviCampo(a, u"NumRif", Variant(c.numRifDoc));
    recs.ScriviCampo(a, u"RigDet", Variant(c.ultimoRigDet));
    recs.ScriviCampo(a, u"RigLiv", Variant(c.ultimoRigLiv));
    recs.ScriviCampo(a, u"TipoRiga", Variant(QStringLiteral("D")));
    recs.ScriviCampo(a, u"FormatoRiga", Variant(d.formatoRiga));
    recs.ScriviCampo(a, u"NotaSopra", Variant(d.notaSopra));
    recs.ScriviCampo(a, u"NotaSopraStamp", Variant(d.notaSopraStamp));
    // A descriptive row carries no quantity and no value, so these are stored as null rather than
    // 0.
    recs.ScriviCampo(a, u"Qta", Variant::null());
    recs.ScriviCampo(a, u"ValUnitario", Variant::null());
    recs.ScriviCampo(a, u"ValTotale", Variant::null());
    if (fattura(eva)) {
        // The delivery-state row is written only for delivery notes, so in practice this check
        // always passes in an invoice.
        if (!d.statoConsegna)
            recs.ScriviCampo(a, u"Riepilogativa", Variant(kNo));
        recs.ScriviCampo(a, u"DescPers1", Variant(c.ordXmlGen));
    }
    if (d.riferimentoOrdine) {
        for (const char16_t *campo : {u"FlScontoPag", u"Promozione", u"Omaggio", u"SoggRitAcc"})
            recs.ScriviCampo(a, campo, Variant(kNo));
    }
    recs.Update(a);
    // Called after Update, with the same key numbers the row was just stored under.
    AnnotaRigaScritta(eva, c.numRifDoc, c.ultimoRigDet, c.ultimoRigLiv);
}

QString parametroMenu(const QString &nome)
{
    return LeggiParamMenu(nome).text();
}

QString stampa(const QString &nome)
{
    return LeggiParamPers(kSezione, nome, Variant(QStringLiteral("A"))).text();
}

// The customer's switch, "T" standing for the company's setting.
QString interruttore(const GestRecordset &recs, const QString &ordini, QStringView campo, const QString &parametro)
{
    // For example, a customer field "T" yields the company's menu parameter, while "S" or "N" is
    // used as it stands.
    const QString s = Testo(recs, ordini, campo);
    return textEquals(s, u"T") ? parametroMenu(parametro) : s;
}

QString data(const GestRecordset &recs, const QString &ordini, QStringView campo)
{
    return UtilGenerali::FormattaValore(recs.ValoreCampo(ordini, campo), QStringLiteral("dd/mm/yyyy"));
}

void rigaRiferimentoOrdine(scEvaOrdVen &eva, ConversioneRighe &c, int16_t &piRigheCreate)
{
    GestRecordset &recs = eva.mgRecs();
    const QString &o = eva.msAliasOrd;
    // The order reference row is written only when the resolved switch is "S" or "O"; any other
    // value writes nothing.
    const QString s = interruttore(recs, o, u"PianoConti.StRifOrd", QStringLiteral("Fat.StRifOrd"));
    if (!textEquals(s, u"S") && !textEquals(s, u"O"))
        return;
    QString nome = Testo(recs, o, u"FattDocumenti.RiepDoc");
    // A blank summary name falls back to "Ord".
    if (nome.trimmed().isEmpty())
        nome = QStringLiteral("Ord");
    RigaDescrittiva d;
    const Variant numDoc = recs.ValoreCampo(o, u"OrdVenTest.NumDoc");
    // Without a document number (blank or 0), the reference cites the internal NumRif and DataRif,
    // for example "Ord RIF. N. 125 DEL " followed by the date; otherwise it cites the formatted
    // PreDoc and number with DataDoc.
    if (numDoc.isBlank() || UtilGenerali::ValoreNumerico(numDoc) == 0)
        d.notaSopra = nome + QStringLiteral(" RIF. N. ") + QString::number(recs.LeggiCampo(o, u"OrdVenTest.NumRif").toLong()) +
                      QStringLiteral(" DEL ") + data(recs, o, u"OrdVenTest.DataRif");
    else
        d.notaSopra = nome + QStringLiteral(" N. ") + FormattaNumDoc(Testo(recs, o, u"OrdVenTest.PreDoc"), numDoc, 0) +
                      QStringLiteral(" DEL ") + data(recs, o, u"OrdVenTest.DataDoc");
    // Uses the same row format parameter as the delivery-state row.
    d.formatoRiga = parametroMenu(QStringLiteral("Fat.FormatoRigaRifDdt"));
    d.notaSopraStamp = stampa(QStringLiteral("StRigaRifOrd"));
    d.riferimentoOrdine = true;
    aggiungi(eva, c, piRigheCreate, d);
}

void rigaRiferimentoCliente(scEvaOrdVen &eva, ConversioneRighe &c, int16_t &piRigheCreate)
{
    GestRecordset &recs = eva.mgRecs();
    const QString &o = eva.msAliasOrd;
    const QString rifCli = Testo(recs, o, u"OrdVenTest.RifCli");
    // With no customer reference there is no row, whatever the switch says.
    if (rifCli.isEmpty())
        return;
    // Unlike the order reference, only "S" is accepted here.
    if (!textEquals(interruttore(recs, o, u"PianoConti.StRifCli", QStringLiteral("Fat.StRifCli")), u"S"))
        return;
    RigaDescrittiva d;
    d.notaSopra = rifCli;
    d.formatoRiga = parametroMenu(QStringLiteral("Fat.FormatoRigaRifCli"));
    d.notaSopraStamp = stampa(QStringLiteral("StRigaRifCli"));
    aggiungi(eva, c, piRigheCreate, d);
}

void righeCampiLiberi(scEvaOrdVen &eva, ConversioneRighe &c, int16_t &piRigheCreate)
{
    // "N" writes no free-field rows, "U" writes them joined into one row, and any other value
    // writes one row per field.
    if (textEquals(eva.msComeEva, u"N"))
        return;
    const bool unica = textEquals(eva.msComeEva, u"U");
    GestRecordset &recs = eva.mgRecs();
    RigaDescrittiva d;
    d.formatoRiga = parametroMenu(QStringLiteral("Fat.FormatoRigaLiberi"));
    d.notaSopraStamp = stampa(QStringLiteral("StRigaRifLib"));
    QString unita;
    // Indices 1 to 4 address msDescLibTest and msRigaDaEva directly, and LiberoTest1 to
    // LiberoTest4. A field is skipped when its label or its text is blank, or when its flag is not
    // "S".
    for (size_t k = 1; k <= 4; ++k) {
        const QString testo = Testo(recs, eva.msAliasOrd, QStringLiteral("OrdVenTest.LiberoTest%1").arg(k));
        const QString &etichetta = eva.msDescLibTest[k];
        if (etichetta.trimmed().isEmpty() || testo.trimmed().isEmpty() || !textEquals(eva.msRigaDaEva[k], u"S"))
            continue;
        const QString riga = etichetta + QStringLiteral(": ") + testo;
        if (unica) {
            // Every part is preceded by a space, so two fields give " Colore: rosso Taglia: M",
            // with a leading space.
            unita += QLatin1Char(' ') + riga;
        } else {
            d.notaSopra = riga;
            aggiungi(eva, c, piRigheCreate, d);
        }
    }
    // When no field qualifies, the joined mode writes no empty row.
    if (unica && !unita.isEmpty()) {
        d.notaSopra = unita;
        aggiungi(eva, c, piRigheCreate, d);
    }
}

} // namespace

void ScriviRigheOrdine(scEvaOrdVen &eva, ConversioneRighe &c, int16_t &piRigheCreate)
{
    // The reference row comes first, then the customer row, then the free fields; the rows are
    // numbered in this order.
    rigaRiferimentoOrdine(eva, c, piRigheCreate);
    rigaRiferimentoCliente(eva, c, piRigheCreate);
    righeCampiLiberi(eva, c, piRigheCreate);
}

void ScriviRigaStato(scEvaOrdVen &eva, ConversioneRighe &c, int16_t &piRigheCreate, const RigaInConversione &riga,
                     PosizioneStato posizione)
{
    // Only when the run asks for state rows, the document is a delivery note, and the cursor's
    // line is an article line.
    if (!eva.mbRigDescrEva || !textEquals(eva.osDocEvaTipo, u"B") ||
        !RigheArticolo::Articolo(Testo(eva.mgRecs(), c.aliasCursore, u"OrdVenDett.TipoRiga")))
        return;
    const QString &dove = eva.msRigDescrEva[1];
    // msRigDescrEva[1] says where the row goes: "P" before the article line, "D" after it; any
    // other value writes nothing.
    if (!textEquals(dove, posizione == PosizioneStato::Prima ? u"P" : u"D"))
        return;
    RigaDescrittiva d;
    // A line with a residual quantity takes the text at index 3; a line with none takes the text
    // at index 2.
    d.notaSopra = riga.residuo > 0 ? eva.msRigDescrEva[3] : eva.msRigDescrEva[2];
    d.formatoRiga = parametroMenu(QStringLiteral("Fat.FormatoRigaRifDdt"));
    // The print flag is fixed at "A" rather than read from the parameters.
    d.notaSopraStamp = QStringLiteral("A");
    d.statoConsegna = true;
    aggiungi(eva, c, piRigheCreate, d);
}
