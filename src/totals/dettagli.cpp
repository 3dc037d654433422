// Stage 3: the document's lines (and level rows) filed into the VAT breakdown.
#include "sccalcpiedefat.h"

#include "arrotondamento.h"
#include "calcoli.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "utilgenerali.h"
#include "utilpiede.h"

#include <algorithm>

using namespace piede;

// The names of the fields read from every row, and what a calculation reads every row by,
// built once per calculation.
struct scCalcPiedeFat::CampiDettaglio {
    // Each field name is built once, prefixed with the detail table d or the level table l, so
    // every row is read by ready-made names. conto is read unprefixed because the group query
    // returns the account under the alias Conto.
    CampiDettaglio(const QString &d, const QString &l, bool conLivelli, int16_t decimali, bool scontoSubordinato)
        : tipoRiga(d + ".TipoRiga"), soggRitAcc(d + ".SoggRitAcc"), omaggio(d + ".Omaggio"),
          conto(QStringLiteral("Conto")), centro(d + ".CentroDiCosto"), compModo(d + ".CompGiornMens"),
          compDa(d + ".DataCompDa"), compA(d + ".DataCompA"), iva(d + ".Iva"), beneUsato(d + ".BeneUsato"),
          flScontoPag(d + ".FlScontoPag"), cauzione(QStringLiteral("ArtCauzione")), sconto(d + ".ScontoTot"),
          valTotale(d + ".ValTotale"), valUnitario(d + ".ValUnitario"), qta(d + ".Qta"), livello1(l + ".Livello1"),
          livValTotale(l + ".ValTotale"), livValUnitario(l + ".ValUnitario"), livQta(l + ".Qta"), livelli(conLivelli),
          dec(decimali), subordinato(scontoSubordinato)
    {
    }
    const QString tipoRiga, soggRitAcc, omaggio, conto, centro, compModo, compDa, compA, iva, beneUsato, flScontoPag,
        cauzione, sconto, valTotale, valUnitario, qta, livello1, livValTotale, livValUnitario, livQta;
    // The VAT fields keep TabIva's own table name, whatever the detail table is called.
    const QString aliquota = QStringLiteral("TabIva.Aliquota"), tipoIva = QStringLiteral("TabIva.TipoIva"),
                  descrBreve = QStringLiteral("TabIva.DescrizioneBreve"), descr = QStringLiteral("TabIva.Descrizione"),
                  descrMemo = QStringLiteral("TabIva.DescrMemo"), applBolloEse = QStringLiteral("TabIva.ApplBolloEse");
    // Levels handled; the amounts' decimals; the payment discount taken on the goods it flags.
    const bool livelli;
    const int16_t dec;
    const bool subordinato;
};

namespace {

QString formatoData(const Variant &v)
{
    // Empty values, as judged by UtilGenerali::Vuoto, give an empty string, so a missing end date
    // adds nothing to the accrual key.
    if (UtilGenerali::Vuoto(v, vbDate, 1, false))
        return {};
    return v.toDate().toQDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Adds v to the bucket at the code, at the counterpart and at its share.
void aggiungi(scIva &iva, scControP &cp, scControPCDCComp &quota, Currency ImportiIva::*m, Currency v)
{
    // m points at one Currency member of ImportiIva, so the same call can file into odSVal,
    // odMerce or any other bucket. All three levels receive the same amount, which keeps their
    // totals in step.
    iva.*m += v;
    cp.*m += v;
    quota.*m += v;
}

} // namespace

namespace {

// "(expr) = value", or "Is Null" when the group counted no value (a Null may read as "").
QString pari(const QString &espr, const Variant &v, const Variant &valori)
{
    // A Null value never matches "= value", so a group with a count of 0 is found through Is Null
    // instead. For example, a count of 0 gives " and (expr) Is Null".
    return QStringLiteral(" and (") + espr +
           (UtilGenerali::ValoreNumerico(valori) == 0 ? QStringLiteral(") Is Null") : ") = " + sqlEva::T(v));
}

} // namespace

// The groups of VAT code and account of the document's lines, in the query's order, opened
// under an alias of their own (returned).
QString scCalcPiedeFat::ApriGruppiDettagli(const SqlDettagli &q)
{
    // Count skips Nulls, so the Ive and Conti counts tell pari whether the group's code or account
    // was Null.
    const QString ivaDett = osTabDett + ".Iva";
    return rs().Apri(*ggDbAzienda, gsNomeConn, QString(),
                     QStringLiteral("SELECT ") + ivaDett + ", " + q.conto + " AS Conto, Count(" + ivaDett +
                         ") AS Ive, Count(" + q.conto + ") AS Conti" + q.daWhere + " GROUP BY " + ivaDett + ", " +
                         q.conto + " ORDER BY " + ivaDett + ", " + q.conto,
                     false, dbOpenSnapshot);
}

namespace {

// The goods of a line after each step of its cascade discount.
void merceScontata(scIva &iva, const Variant &prezzo, const Variant &qta, const QString &sconto, int16_t dec)
{
    // The line with no discount goes into slot 1; slots 2 and up hold the goods after each
    // discount step.
    const double intera = CalcImportoRiga(prezzo, qta, Variant(0.0), false, dec).toDouble();
    auto arrotondaSe = [&](double v, bool si) {
        return si ? arrotondaDecimali(v, dec) : v;
    };
    // With a discount of "10+5", slot 2 is priced at the compound of "10" and slot 3 at the
    // compound of "10+5". Slots left over from longer discounts on earlier lines get this line's
    // full discount again.
    if (!sconto.isEmpty() && sconto.trimmed() != QLatin1String("0")) {
        const Variant parti = UtilGenerali::Dividi(sconto, QStringLiteral("+"));
        const VariantArray &termini = parti.toArray();
        const int n = static_cast<int>(termini.items.size());
        iva.PrepMerceSco(static_cast<int16_t>(n + 1));
        QString testoSconto;
        for (int c = 2; c <= iva.oiNumSconti; ++c) {
            if (c <= n + 1)
                testoSconto += termini.items[static_cast<size_t>(c - 2)].text();
            const double perc = UtilGenerali::ValoreNumerico(CalcScontoComposto(testoSconto, nullptr, 0.0, 6));
            const double riga =
                CalcImportoRiga(prezzo, qta, Variant(perc), gbArrUnitIntermedio, dec).toDouble();
            const auto i = static_cast<int16_t>(c);
            // Each step is rounded here only when intermediate unit rounding is off; otherwise
            // CalcImportoRiga already rounds.
            iva.setOdMerceSco(i, iva.odMerceSco(i) + arrotondaSe(riga, !gbArrUnitIntermedio));
            if (c <= n + 1)
                testoSconto += QLatin1Char('+');
        }
    } else {
        // An undiscounted line adds its amount, rounded to the decimals, to every discounted slot
        // that earlier lines created.
        if (iva.oiNumSconti == 0)
            iva.PrepMerceSco(1);
        const double arrotondata = iva.oiNumSconti >= 2 ? arrotondaSe(intera, true) : 0.0;
        for (int c = 2; c <= iva.oiNumSconti; ++c) {
            const auto i = static_cast<int16_t>(c);
            iva.setOdMerceSco(i, iva.odMerceSco(i) + arrotondata);
        }
    }
    iva.setOdMerceSco(1, iva.odMerceSco(1) + intera);
}

} // namespace

// Files one line into the VAT breakdown and returns whether it did. Lines whose type is not A or M
// are skipped. When withholding is being computed, lines not subject to it are skipped too. The
// bucket key is the VAT code, then the account, then the share made of cost centre and accrual
// period.
bool scCalcPiedeFat::DettaglioInIva(const Recordset &righe, const CampiDettaglio &f)
{
    auto testo = [&](const QString &c) { return righe.LeggiCampo(c).text(); };
    auto numero = [&](const QString &c) { return UtilGenerali::ValoreNumerico(righe.LeggiCampo(c)); };
    const QString tipoRiga = testo(f.tipoRiga);
    if (!uguale(tipoRiga, QLatin1String("A")) && !uguale(tipoRiga, QLatin1String("M")))
        return false;
    if (!eS(testo(f.soggRitAcc)) && m_w.pbCalcRitAcc)
        return false;

    const QString omaggio = testo(f.omaggio);
    if (uguale(omaggio, QLatin1String("I")))
        obOmaSIvaPres = true;
    else if (uguale(omaggio, QLatin1String("S")))
        obOmaTotPres = true;

    // A line without an account falls back on the sales account lsContoVen.
    QString conto = testo(f.conto);
    if (conto.isEmpty())
        conto = m_w.lsContoVen;
    const QString centro = testo(f.centro);
    const QString modo = testo(f.compModo);
    const Variant da = righe.LeggiCampo(f.compDa);
    // The accrual key joins the mode and both dates. It stays empty when the mode or the start
    // date is missing, so such lines share one slot.
    const QString competenza = modo.isEmpty() || UtilGenerali::Vuoto(da, vbDate, 1, false)
                                   ? QString()
                                   : modo + formatoData(da) + formatoData(righe.LeggiCampo(f.compA));
    QString chiave = testo(f.iva);
    const QString beneUsato = testo(f.beneUsato);
    // Under the margin regime, the used-goods mark after "~§" keeps those lines apart from lines
    // with the plain code.
    if (eS(msRegimeMargine) && !beneUsato.isEmpty())
        chiave += QStringLiteral("~§") + beneUsato;
    const QString tipoIva = testo(f.tipoIva);

    // A row is a level row when levels are handled and Livello1 is filled. Its total, unit price
    // and quantity then come from the level table.
    const bool rigaLivello = f.livelli && !testo(f.livello1).isEmpty();
    const Currency valore =
        Currency::fromDouble(arrotondaDecimali(numero(rigaLivello ? f.livValTotale : f.valTotale), f.dec));

    // The first line with a key creates the code's entry from that line's TabIva fields; later
    // lines with the same key reuse the entry.
    if (!ogIve.obEsiste(chiave)) {
        scIva &nuova = ogIve.AddIva(chiave);
        nuova.osDescrizione = testo(f.descrBreve);
        nuova.osDescrLunga = testo(f.descr);
        nuova.osDescrMemo = testo(f.descrMemo);
        nuova.osTipoIva = tipoIva;
        nuova.odAliquota = importo(righe.LeggiCampo(f.aliquota));
        nuova.obIvaEsente = tipoEsente(tipoIva);
        nuova.osApplBolloEse = testo(f.applBolloEse);
    }
    scIva &iva = ogIve.ogIva(chiave);
    if (!iva.obCPEsiste(conto))
        iva.AddControP(conto, centro, competenza);
    else if (!iva.obCdcCompEsiste(conto, centro, competenza))
        iva.AddCdcComp(conto, centro, competenza);
    scControP &cp = iva.ogControp(conto);
    scControPCDCComp &quota = cp.ogCdcComp(centro, competenza);

    const bool perSco = eS(testo(f.flScontoPag)) && f.subordinato;
    Currency ImportiIva::*secchio = nullptr;
    // A gift "I" goes to the gift bucket and a gift "S" to the total-gift bucket. Any other line
    // goes to the taxable value. The per-discount variants are used when the line is flagged for
    // the subordinate payment discount.
    if (uguale(omaggio, QLatin1String("I")))
        secchio = perSco ? &ImportiIva::odSValOmaggioPerSco : &ImportiIva::odSValOmaggio;
    else if (uguale(omaggio, QLatin1String("S")))
        secchio = &ImportiIva::odSValOmaggioT;
    else
        secchio = perSco ? &ImportiIva::odSValPerSco : &ImportiIva::odSVal;
    aggiungi(iva, cp, quota, secchio, valore);

    // Only lines with gift flag "N" count as goods, and deposit articles are left out when deposit
    // handling is on.
    const bool merce = uguale(omaggio, QLatin1String("N")) && !(m_w.lbGestVuotiCauz && eS(testo(f.cauzione)));
    if (!merce)
        return true;
    aggiungi(iva, cp, quota, &ImportiIva::odMerce, valore);
    merceScontata(iva, Variant(numero(rigaLivello ? f.livValUnitario : f.valUnitario)),
                  Variant(numero(rigaLivello ? f.livQta : f.qta)), testo(f.sconto), f.dec);
    return true;
}

// The lines are read in the query's order, VAT code and account first, without holding a long
// document whole: the codes and accounts as groups, then each group's rows a page at a time
// by their key.
bool scCalcPiedeFat::LeggiDettagli()
{
    msFase = QStringLiteral("Lettura Dettagli Normali");
    SqlDettagli q;
    PrepSqlDettDoc(q, m_w.lbGestVuotiCauz);
    GestRecordset &g = rs();
    const QString gruppi = ApriGruppiDettagli(q);
    // No groups means the document has no lines. That is reported as an error only when
    // obErrNoDett is set, and it returns false either way.
    if (g.NessunRecord(gruppi)) {
        g.Chiudi(gruppi);
        if (obErrNoDett)
            AccodaErrore(0, QStringLiteral("Documento senza dettagli: ") + QString::number(mlNumRif) + " " +
                                QString::number(miAnno));
        return false;
    }
    oiNumSconti = 0;

    // Levels are handled only when sizes are managed and a level table is named. The discount is
    // subordinate when there is a payment discount that is not taken on the lines.
    const CampiDettaglio f(osTabDett, osTabLiv, mbGesTaglie && !UtilGenerali::Vuoto(Variant(osTabLiv), vbString, 1, false),
                           m_w.liNumDec, !odScontoPag.isZero() && !mbScoPagSuDett);
    for (; !g.Eof(gruppi); g.MoveNext(gruppi)) {
        const QString gruppo = pari(osTabDett + ".Iva", g.LeggiCampo(gruppi, f.iva), g.LeggiCampo(gruppi, u"Ive")) +
                               pari(q.conto, g.LeggiCampo(gruppi, f.conto), g.LeggiCampo(gruppi, u"Conti"));
        // Each group's rows are read in pages of olRighePagina rows by key, and msAliasDett is
        // replaced on every page.
        PagineChiave pagine(g, msAliasDett, q.campi, q.daWhere + gruppo, q.chiave, olRighePagina, dbOpenSnapshot);
        while (pagine.Prossima()) {
            msAliasDett = pagine.Alias();
            for (const Recordset &righe = g.Recordset(msAliasDett); !g.Eof(msAliasDett); g.MoveNext(msAliasDett))
                DettaglioInIva(righe, f);
        }
    }
    g.Chiudi(gruppi);
    // The alias of the last page is closed only after all groups have been read.
    g.Chiudi(msAliasDett);

    Currency netta;
    // With VAT-inclusive prices, each code's goods have the VAT removed at that code's rate before
    // being added to the net total.
    for (const scIva &iva : ogIve.ocCollIva)
        netta += eS(m_w.lsPrezziIvati)
                     ? ScorporaIva(Variant(iva.odMerce), Variant(iva.odAliquota), m_w.liNumDec).toCurrency()
                     : iva.odMerce;
    m_w.luTotMerceNetta = netta;
    return true;
}
