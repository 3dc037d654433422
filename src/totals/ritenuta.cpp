// Stage 6: the withholding tax, by a nested calculation of the rows subject to it, and the
// pension-fund contribution of the document's pension-fund expense rows.
#include "sccalcpiedefat.h"

#include "arrotondamento.h"
#include "calcoli.h"
#include "confrontaarrotondati.h"
#include "contesto.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "utilgenerali.h"
#include "utilpiede.h"

using namespace piede;

// Runs a second calculator on the same document with pbCalcRitAcc true, so that run stops before
// CalcolaRitenuta and the stamp duty. Its exempt plus taxable totals become the withholding base.
// When the nested run reports errors, they are merged here and the method returns without touching
// odTotImpRitAcc, odTotImpRitAccEff or odRitAcc.
void scCalcPiedeFat::CalcRitAcc(double pdPercRitAcc, int16_t piNumDec)
{
    // The nested calculator gets only the table names, the excluded expense and the error flag.
    // Its record set manager and work state are its own, so this run's open aliases are left as
    // they are.
    scCalcPiedeFat nidificato;
    nidificato.osTabTesta = osTabTesta;
    nidificato.osTabDett = osTabDett;
    nidificato.osTabLiv = osTabLiv;
    nidificato.osTabSpese = osTabSpese;
    nidificato.osSpesaEsclusa = osSpesaEsclusa;
    nidificato.obErrNoDett = obErrNoDett;
    nidificato.CalcPiedeFat(miAnno, mlNumRif, true, -1);
    if (nidificato.oiNumErrori >= 1) {
        const QString nonAggiornati = QStringLiteral("Totali ritenuta d'acconto non aggiornati");
        // The nested errors join this calculation's list, so that one check covers them.
        for (const QString &riga : nidificato.osErrori.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            AccodaRiga(riga);
        // One more line, carrying this calculator's msFase, marks that the withholding totals were
        // left stale.
        AccodaErrore(0, nonAggiornati);
        frmMsgCom::msgCom(nidificato.osErrori + nonAggiornati, QStringLiteral("&Ok"), {}, {}, {}, 80, false, 600, {}, 1);
        return;
    }
    // Both the effective base and the stated base start from the same sum.
    odTotImpRitAcc = nidificato.odTotEsente + nidificato.odTotImponibile;
    odTotImpRitAccEff = odTotImpRitAcc;
    // The withholding comes back as a Variant, is rounded through a double to piNumDec decimals,
    // and is then stored as Currency.
    const Variant ritenuta = CalcRitenuta(odTotImpRitAccEff, pdPercRitAcc, piNumDec);
    odRitAcc = Currency::fromDouble(arrotondaDecimali(ritenuta.toDouble(), piNumDec));
}

void scCalcPiedeFat::CalcolaRitenuta()
{
    msFase = QStringLiteral("Calcola ritenuta d'acconto");
    const int16_t dec = m_w.liNumDec;
    // Withholding is computed only when ConfrontaArrotondati returns 1 against zero. With any
    // other result, all three withholding figures are zeroed.
    const bool conRitenuta = ConfrontaArrotondati(Variant(m_w.ldPercRitAcc), Variant(0.0), -8) == 1;
    if (conRitenuta) {
        CalcRitAcc(m_w.ldPercRitAcc, dec);
    } else {
        odRitAcc = odTotImpRitAcc = odTotImpRitAccEff = Currency();
    }
    // The pension-fund figures are cleared first, so a document with no such row keeps them at
    // zero.
    ouPercCassaPrev = ouTotCassaPrev = Currency();
    if (UtilGenerali::Vuoto(Variant(osTabSpese), vbString, 1, false))
        return;

    ApriSpese();
    GestRecordset &g = rs();
    const QString &a = msAliasSpese;
    const QString s = osTabSpese + QLatin1Char('.');
    const Currency zero;
    bool cassa = false;
    // Only the expense rows flagged CassaPrev are used; every other row is skipped.
    for (; !g.Eof(a); g.MoveNext(a)) {
        if (!eS(testoSpesa(s + "CassaPrev")))
            continue;
        cassa = true;
        const QString conto = testoSpesa(QStringLiteral("spese.gruppo")) + testoSpesa(QStringLiteral("spese.Mastro")) +
                              testoSpesa(QStringLiteral("spese.conto"));
        const QString rifStampa = testoSpesa(QStringLiteral("Spese.RifStampa"));
        const Currency massimo = Currency::fromDouble(arrotondaDecimali(numeroSpesa(s + "ImportoMax"), dec));
        const Currency minimo = Currency::fromDouble(arrotondaDecimali(numeroSpesa(s + "ImportoMin"), dec));
        // Without withholding, the base is still needed. CalcRitAcc then runs once for each
        // pension-fund row.
        if (!conRitenuta)
            CalcRitAcc(m_w.ldPercRitAcc, dec); // the base of the contribution

        Currency contributo;
        if (uguale(testoSpesa(QStringLiteral("Spese.TipoAddebito")), QLatin1String("I")) && !obCassaPrevNoImpon) {
            if (fissoAddebitato(m_w.luTotMerceNetta, minimo, massimo))
                contributo = Currency::fromDouble(arrotondaDecimali(numeroSpesa(s + "Importo"), dec));
            ouPercCassaPrev = importo(g.LeggiCampo(a, QStringLiteral("Spese.Percentuale")));
        } else {
            ouPercCassaPrev = importo(g.LeggiCampo(a, s + "Percentuale"));
            contributo = prodotto(DecimalNumber::fromDouble(numeroSpesa(s + "Percentuale")), odTotImpRitAcc.toDecimal(), 2, dec);
            if (massimo > zero && contributo > massimo)
                contributo = massimo;
            if (minimo > zero && contributo < minimo)
                contributo = minimo;
            ogSpesePerc.setImporto(QString::number(UtilGenerali::ValoreLong(g.LeggiCampo(a, s + "Riga"))), true,
                                   obCassaPrevNoImpon ? Currency() : contributo);
        }
        ouTotCassaPrev += contributo;
        osCassaPrevGruppo = testoSpesa(s + "Gruppo");
        osCassaPrevMastro = testoSpesa(s + "Mastro");
        osCassaPrevConto = testoSpesa(s + "Conto");
        // Here the contribution counts in ouTotCassaPrev but is added to no VAT code and to no
        // expense.
        if (obCassaPrevNoImpon)
            continue;

        // The amount is added to the code's expenses and to both levels of its counterpart, so the
        // VAT computed later includes it.
        scIva &iva = ogIve.ogIva(PreparaIvaSpesa(conto));
        iva.odSValSpese += contributo;
        iva.ogCP(conto, true, QString(), QString()).odSValSpese += contributo;
        iva.ogCP(conto, false, QString(), QString()).odSValSpese += contributo;
        sommaSpesa(ogSpese, rifStampa, contributo);
        odTotSpese += contributo;
    }
    // VAT is recomputed only if at least one row was found. With VAT-inclusive prices, the expense
    // values with VAT are rebuilt first, because figure reads them.
    if (cassa) {
        if (eS(m_w.lsPrezziIvati))
            CalcIvSpese(dec);
        CalcIva(m_w.lsPrezziIvati, dec);
    }
    g.Chiudi(a);
    msAliasSpese.clear();
}
