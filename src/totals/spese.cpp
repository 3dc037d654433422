// Stage 4: the document's expenses (fixed, percentage, by weight) filed into the breakdown, the
// expense totals and the stamp settings of a stamp expense row.
#include "sccalcpiedefat.h"

#include "arrotondamento.h"
#include "calcoli.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "utilgenerali.h"
#include "utilpiede.h"

using namespace piede;

// While the alias names an open recordset, the query is not run again: the cursor goes back to the
// first row, and an empty result is left as it is because it has no row to move to. Otherwise the
// query from PrepSqlSpeseDoc is opened as a snapshot, and its alias is kept for testoSpesa and
// numeroSpesa.
void scCalcPiedeFat::ApriSpese()
{
    // The expenses do not change during a calculation: the rows read by the expenses stage
    // serve the pension-fund stage too.
    if (!msAliasSpese.isEmpty() && rs().Aperto(msAliasSpese)) {
        if (!rs().NessunRecord(msAliasSpese))
            rs().MoveFirst(msAliasSpese);
        return;
    }
    QString sql;
    PrepSqlSpeseDoc(sql);
    msAliasSpese = rs().Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenSnapshot);
}

QString scCalcPiedeFat::testoSpesa(const QString &psCampo) { return rs().LeggiCampo(msAliasSpese, psCampo).text(); }

double scCalcPiedeFat::numeroSpesa(const QString &psCampo)
{
    return UtilGenerali::ValoreNumerico(rs().LeggiCampo(msAliasSpese, psCampo));
}

// The key is the pseudo apportioned code when Spese.AddebitoIva is "R", and otherwise the row's
// own VAT code. A code is created once from the joined TabIva fields, and later rows with the same
// code only reuse it. The account then gets a counterpart with empty extra keys, or only that
// empty share when the counterpart already exists.
QString scCalcPiedeFat::PreparaIvaSpesa(const QString &psConto)
{
    const bool daRipartire = uguale(testoSpesa(QStringLiteral("Spese.AddebitoIva")), QLatin1String("R"));
    const QString chiave = daRipartire ? kIvaDaRipartire : testoSpesa(osTabSpese + ".Iva");
    if (!ogIve.obEsiste(chiave)) {
        scIva &iva = ogIve.AddIva(chiave);
        if (daRipartire) {
            iva.osDescrizione = iva.osDescrLunga = QStringLiteral("Da ripartire");
        } else {
            iva.osDescrizione = testoSpesa(QStringLiteral("TabIva.DescrizioneBreve"));
            iva.osDescrLunga = testoSpesa(QStringLiteral("TabIva.Descrizione"));
            iva.osDescrMemo = testoSpesa(QStringLiteral("TabIva.DescrMemo"));
            iva.osTipoIva = testoSpesa(QStringLiteral("TabIva.TipoIva"));
            iva.odAliquota = importo(rs().LeggiCampo(msAliasSpese, QStringLiteral("TabIva.Aliquota")));
            iva.obIvaEsente = tipoEsente(iva.osTipoIva);
        }
        iva.osApplBolloEse = testoSpesa(QStringLiteral("TabIva.ApplBolloEse"));
    }
    scIva &iva = ogIve.ogIva(chiave);
    if (!iva.obCPEsiste(psConto))
        iva.AddControP(psConto, QString(), QString());
    else if (!iva.obCdcCompEsiste(psConto, QString(), QString()))
        iva.AddCdcComp(psConto, QString(), QString());
    return chiave;
}

void scCalcPiedeFat::LeggiSpese()
{
    msFase = QStringLiteral("Lettura Spese");
    // The calculator is reused across documents, so the flag left by a previous document's stamp
    // row is cleared before the rows are read.
    m_w.lbSpesaBolloTratte = false;
    const int16_t dec = m_w.liNumDec;
    // Without an expense table no row is read, yet the payment-discount and VAT steps at the end
    // still run on the lines' breakdown.
    if (!UtilGenerali::Vuoto(Variant(osTabSpese), vbString, 1, false)) {
        ApriSpese();
        GestRecordset &g = rs();
        const QString &a = msAliasSpese;
        const QString s = osTabSpese + QLatin1Char('.');
        const Currency zero;

        for (; !g.Eof(a); g.MoveNext(a)) {
            // Pension-fund rows are left to the pension-fund stage, which reads the same recordset
            // again. In the nested withholding run, only the rows subject to withholding count.
            if (eS(testoSpesa(s + "CassaPrev")))
                continue;
            if (!eS(testoSpesa(s + "SoggRitAcc")) && m_w.pbCalcRitAcc)
                continue;
            const QString gruppo = testoSpesa(QStringLiteral("spese.gruppo")), mastro = testoSpesa(QStringLiteral("spese.Mastro")),
                          contoSpesa = testoSpesa(QStringLiteral("spese.conto"));
            const QString conto = gruppo + mastro + contoSpesa;

            // A stamp row is never a footer expense and is skipped in every case. Only for bills
            // (effect type "3") does it first replace the stamp settings read in stage 2.
            if (uguale(testoSpesa(s + "TipoAddebito"), QLatin1String("T"))) {
                // A stamp row: its data take the place of the stamp settings for bills.
                if (uguale(m_w.lsTipoEffetto, QLatin1String("3"))) {
                    m_w.lbTabBolli = m_w.lbSpesaBolloTratte = true;
                    m_w.lsCodEseBollo = testoSpesa(s + "Iva");
                    m_w.lsContoBol = conto;
                    osGruppoBol = gruppo;
                    osMastroBol = mastro;
                    osContoBol = contoSpesa;
                    m_w.luPercBolloTratte = importo(g.LeggiCampo(a, s + "Percentuale"));
                    m_w.luArrotondBollo = importo(g.LeggiCampo(a, QStringLiteral("spese.ImportoLire")));
                    // The "subject to the payment discount" flag is the stamp's rounding mode:
                    // "N" (and an empty flag, which is not "S" either) rounds to the nearest step.
                    const QString modo = testoSpesa(QStringLiteral("spese.SoggScontoPagam")).trimmed();
                    m_w.lsSoggScoPagBollo =
                        modo.isEmpty() || uguale(modo, QLatin1String("N")) ? QStringLiteral("5") : modo;
                    m_w.ldImportoMinBollo = numeroSpesa(QStringLiteral("spese.ImportoMin"));
                    m_w.ldImportoMaxBollo = numeroSpesa(QStringLiteral("spese.ImportoMax"));
                }
                continue;
            }

            const QString rifStampa = testoSpesa(QStringLiteral("Spese.RifStampa"));
            const QString tipo = testoSpesa(QStringLiteral("Spese.TipoAddebito"));
            const Currency massimo = Currency::fromDouble(arrotondaDecimali(numeroSpesa(s + "ImportoMax"), dec));
            const Currency minimo = Currency::fromDouble(arrotondaDecimali(numeroSpesa(s + "ImportoMin"), dec));
            Currency spesa;
            const bool perc = uguale(tipo, QLatin1String("P")), peso = uguale(tipo, QLatin1String("S"));
            // Percentage rows take Percentuale hundredths of the net goods: 3.5 on 250.00 gives
            // 8.75. Weight rows multiply the header's Peso by the row's Importo. Both are clamped
            // to a positive maximum and then a positive minimum, and are filed under the row
            // number in ogSpesePerc.
            if (perc || peso) {
                if (perc)
                    spesa = prodotto(DecimalNumber::fromDouble(numeroSpesa(s + "Percentuale")), m_w.luTotMerceNetta.toDecimal(),
                                     2, dec);
                else
                    spesa = prodotto(
                        DecimalNumber::fromDouble(UtilGenerali::ValoreNumerico(g.LeggiCampo(msAliasTesta, osTabTesta + ".Peso"))),
                        DecimalNumber::fromDouble(numeroSpesa(s + "Importo")), 0, dec);
                if (massimo > zero && spesa > massimo)
                    spesa = massimo;
                if (minimo > zero && spesa < minimo)
                    spesa = minimo;
                ogSpesePerc.setImporto(QString::number(UtilGenerali::ValoreLong(g.LeggiCampo(a, s + "Riga"))), true, spesa);
            } else if (fissoAddebitato(m_w.luTotMerceNetta, minimo, massimo)) {
                // A fixed amount is charged only when the net goods fall inside the row's band.
                // With minimum 100 and goods of 80 nothing is charged, yet the expense's VAT code
                // and counterpart are still created below with 0.
                spesa = Currency::fromDouble(arrotondaDecimali(numeroSpesa(s + "Importo"), dec));
            }

            const QString chiave = PreparaIvaSpesa(conto);
            // The payment discount applies only to rows flagged for it, and only when the header
            // has one. With ScoPagSuDett it is taken off the expense at once; otherwise the full
            // amount is kept apart in odSValSpesePerSco.
            const bool soggetta = !odScontoPag.isZero() && eS(testoSpesa(QStringLiteral("Spese.SoggScontoPagam")));
            if (soggetta && mbScoPagSuDett)
                spesa = ApplicaSconto(Variant(spesa), Variant(odScontoPag), dec, true).toCurrency();
            scIva &iva = ogIve.ogIva(chiave);
            // The same amount goes to the code and to both counterpart entries that ogCP returns
            // for true and false, so the three stay in step.
            Currency ImportiIva::*secchio =
                soggetta && !mbScoPagSuDett ? &ImportiIva::odSValSpesePerSco : &ImportiIva::odSValSpese;
            iva.*secchio += spesa;
            iva.ogCP(conto, true, QString(), QString()).*secchio += spesa;
            iva.ogCP(conto, false, QString(), QString()).*secchio += spesa;

            // Rows sharing a print reference add up in one ogSpese entry.
            sommaSpesa(ogSpese, rifStampa, spesa);
            odTotSpese += spesa;
        }
    }

    // Order matters. Expense values with VAT come first when prices include VAT, then the payment
    // discount (skipped while the breakdown holds the apportioned code), and the VAT of every code
    // last.
    if (eS(m_w.lsPrezziIvati))
        CalcIvSpese(dec);
    if (!ogIve.obEsiste(kIvaDaRipartire))
        CalcScontoPagam(m_w.lsPrezziIvati, dec);
    CalcIva(m_w.lsPrezziIvati, dec);
}
