// Stage 5: expenses whose VAT is apportioned are spread over the document's VAT codes, by the
// incidence of each code liable to VAT on the taxable total (or all to the first code when
// none is liable), and the exempt document is recognised.
//
// Every amount is spread whole: each code's share is rounded, and the last code that
// receives a share takes what the others leave, so the shares add up to the expense.
//
// A document whose codes' taxable amounts have both signs (returns beside sales) would give
// incidences above 100 and below 0: there the expense goes to the codes liable to VAT whose
// taxable amount has the expense's sign, in proportion to it, the cents left by the rounding
// going to the largest remainders (then the lowest code), so that the shares add up to the
// expense whatever the order the codes were met in.
#include "sccalcpiedefat.h"

#include "apperror.h"
#include "calcoli.h"
#include "gestrecordset.h"
#include "utilgenerali.h"
#include "utilpiede.h"

#include <algorithm>

using namespace piede;

namespace {

// The incidence of `impon` on `totale` in percent, three decimals; 0 on a zero total.
Currency incidenza(Currency impon, Currency totale)
{
    if (totale.isZero())
        return {};
    return Currency::fromLong(100).mulDiv(impon.units(), totale.units(), RoundMode::HalfAway, 3);
}

// The shares of an amount over the receiving codes' incidences; the last share is the rest.
std::vector<Currency> quote(Currency importo, const std::vector<Currency> &incidenze, int16_t dec)
{
    std::vector<Currency> q(incidenze.size());
    Currency date;
    for (size_t i = 0; i + 1 < incidenze.size(); ++i) {
        q[i] = dividi(importo * incidenze[i], 100, dec);
        date += q[i];
    }
    if (!q.empty())
        q.back() = importo - date;
    return q;
}

// The shares of an amount in proportion to the weights (all of one sign, not all zero), each
// rounded toward zero to `dec` decimals; the units of the last decimal still missing go one
// each to the largest remainders, the lowest key first among equal ones.
std::vector<Currency> quoteProporzionali(Currency importo, const std::vector<Int128> &pesi,
                                         const std::vector<QString> &chiavi, int16_t dec)
{
    const int d = dec < 0 ? 0 : (dec > 4 ? 4 : dec);
    const Int128 passo = pow10Int(4 - d);
    Int128 totale = 0;
    for (const Int128 p : pesi)
        totale += p;
    const Int128 divisore = totale * passo;
    std::vector<Int128> unita(pesi.size()), resti(pesi.size());
    Int128 date = 0;
    for (size_t i = 0; i < pesi.size(); ++i) {
        const Int128 prodotto = static_cast<Int128>(importo.units()) * pesi[i];
        unita[i] = prodotto / divisore; // toward zero, as the remainder
        resti[i] = prodotto % divisore;
        if (resti[i] < 0)
            resti[i] = -resti[i];
        date += unita[i];
    }
    const Int128 mancanti = importo.units() / passo - date; // whole steps, of the amount's sign
    std::vector<size_t> ordine(pesi.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = i;
    std::sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
        if (resti[a] != resti[b])
            return resti[a] > resti[b];
        return chiavi[a].compare(chiavi[b], Qt::CaseInsensitive) < 0;
    });
    const Int128 verso = mancanti < 0 ? -1 : 1;
    for (Int128 k = 0; k < mancanti * verso && k < static_cast<Int128>(ordine.size()); ++k)
        unita[ordine[static_cast<size_t>(k)]] += verso;
    std::vector<Currency> q(pesi.size());
    Currency somma;
    for (size_t i = 0; i < q.size(); ++i) {
        q[i] = Currency::fromExactUnits(unita[i] * passo);
        somma += q[i];
    }
    // Below the currency's decimals the amount itself may hold a rest: the largest share keeps it.
    if (!q.empty() && somma != importo)
        q[ordine.front()] += importo - somma;
    return q;
}

int segno(Currency c) { return c > Currency() ? 1 : (c < Currency() ? -1 : 0); }

// Where the real codes' taxable amounts have both signs, the codes liable to VAT that receive
// the expense: those whose taxable amount has the expense's sign (or, when none has, the other
// sign), each given its incidence on their total. Empty where every code has one sign (or
// none is liable with an amount): the incidences on the whole taxable amount hold there.
std::vector<scIva *> riceventiConSegno(scIve &ive, const scIva &p)
{
    bool positivi = false, negativi = false;
    for (const scIva &x : ive.ocCollIva) {
        if (eIvaDaRipartire(x.osIva))
            continue;
        positivi = positivi || segno(x.odImpon) > 0;
        negativi = negativi || segno(x.odImpon) < 0;
    }
    if (!positivi || !negativi)
        return {};
    const int verso = segno(p.odSVal + p.odSValPerSco + p.odSValSpese + p.odSValSpesePerSco) < 0 ? -1 : 1;
    std::vector<scIva *> riceventi;
    for (const int s : {verso, -verso}) {
        for (scIva &x : ive.ocCollIva)
            if (!eIvaDaRipartire(x.osIva) && !x.obIvaEsente && segno(x.odImpon) == s)
                riceventi.push_back(&x);
        if (!riceventi.empty())
            break;
    }
    Currency totale;
    for (const scIva *x : riceventi)
        totale += x->odImpon;
    for (scIva &x : ive.ocCollIva)
        if (!eIvaDaRipartire(x.osIva) && !x.obIvaEsente)
            x.odIncid = std::find(riceventi.begin(), riceventi.end(), &x) != riceventi.end()
                            ? incidenza(x.odImpon, totale)
                            : Currency();
    return riceventi;
}

void assicuraContoSpesa(scIva &iva, const QString &conto)
{
    if (!iva.obCPEsiste(conto))
        iva.AddControP(conto, QString(), QString());
    else if (!iva.obCdcCompEsiste(conto, QString(), QString()))
        iva.AddCdcComp(conto, QString(), QString());
}

} // namespace

void scCalcPiedeFat::RipartisciIvaSpese()
{
    msFase = QStringLiteral("Ripartizione IVA spese");
    obFattEsente = true;
    QString primaIva;
    bool reale = false;
    Currency totImpon;
    for (const scIva &iva : ogIve.ocCollIva) {
        if (eIvaDaRipartire(iva.osIva))
            continue;
        if (!iva.obIvaEsente)
            obFattEsente = false;
        if (!reale)
            primaIva = iva.osIva;
        reale = true;
        totImpon += iva.odImpon;
    }

    const int16_t dec = m_w.liNumDec;
    const bool ivati = eS(m_w.lsPrezziIvati);
    if (ogIve.obEsiste(kIvaDaRipartire) && !reale) {
        // Nothing to spread over: no row with a code of its own was counted. In the withholding
        // run, where only the rows subject to it count, the expense alone is subject: its
        // amount (less its payment discount) is the withholding base, which needs no VAT code.
        // A document's own footer cannot give the expense a VAT, and ends here.
        if (!m_w.pbCalcRitAcc)
            throw AppError(ErrNum::InvalidCall,
                           QStringLiteral("Spese con IVA da ripartire senza codici IVA su cui ripartirle"));
        CalcScontoPagam(m_w.lsPrezziIvati, dec);
        CalcIva(m_w.lsPrezziIvati, dec);
    } else if (ogIve.obEsiste(kIvaDaRipartire)) {
        scIva &p = ogIve.ogIva(kIvaDaRipartire);
        if (obFattEsente) {
            scIva &f = ogIve.ogIva(primaIva);
            f.odSVal += p.odSVal;
            f.odSValPerSco += p.odSValPerSco;
            const Currency q = p.odSValSpese.rounded(dec), qs = p.odSValSpesePerSco.rounded(dec);
            f.odSValSpese += q;
            f.odSValSpesePerSco += qs;
            f.odSpeseRipart += q + qs;
            if (ivati) {
                // The first code is exempt: its values with VAT are the values themselves.
                f.odSValIvSpese += q;
                f.odSValIvSpesePerSco += qs;
            }
            for (const scControP &c : p.ocCollControPte) {
                assicuraContoSpesa(f, c.osConto);
                for (const bool pbConto : {true, false}) {
                    ImportiIva &x = f.ogCP(c.osConto, pbConto, QString(), QString());
                    x.odSVal += c.odSVal;
                    x.odSValPerSco += c.odSValPerSco;
                }
            }
        } else {
            std::vector<scIva *> riceventi = riceventiConSegno(ogIve, p);
            std::vector<Currency> incid;
            std::vector<Int128> pesi;
            std::vector<QString> chiavi;
            if (!riceventi.empty()) {
                for (scIva *x : riceventi) {
                    pesi.push_back(x->odImpon.units() < 0 ? -static_cast<Int128>(x->odImpon.units())
                                                          : static_cast<Int128>(x->odImpon.units()));
                    chiavi.push_back(x->osIva);
                }
            } else {
                // Incidences of the codes liable to VAT; the last one is brought to 100.
                Currency totIncid, totIncidPrec;
                scIva *ultima = nullptr;
                for (scIva &x : ogIve.ocCollIva) {
                    if (eIvaDaRipartire(x.osIva) || x.obIvaEsente)
                        continue;
                    x.odIncid = incidenza(x.odImpon, totImpon);
                    totIncidPrec = totIncid;
                    totIncid += x.odIncid;
                    ultima = &x;
                }
                const Currency cento = Currency::fromLong(100);
                if (ultima && totIncid != cento)
                    ultima->odIncid = cento - totIncidPrec;

                for (scIva &x : ogIve.ocCollIva)
                    if (!eIvaDaRipartire(x.osIva) && x.odIncid > Currency()) {
                        riceventi.push_back(&x);
                        incid.push_back(x.odIncid);
                    }
            }
            for (scIva *x : riceventi)
                for (const scControP &c : p.ocCollControPte)
                    assicuraContoSpesa(*x, c.osConto);
            auto riparto = [&](Currency importo) {
                return pesi.empty() ? quote(importo, incid, dec) : quoteProporzionali(importo, pesi, chiavi, dec);
            };

            // Code level.
            auto spargi = [&](Currency importo, auto &&aggiungi) {
                const std::vector<Currency> q = riparto(importo);
                for (size_t i = 0; i < riceventi.size(); ++i)
                    aggiungi(*riceventi[i], q[i]);
            };
            spargi(p.odSVal, [](scIva &x, Currency q) { x.odSVal += q; });
            spargi(p.odSValPerSco, [](scIva &x, Currency q) { x.odSValPerSco += q; });
            auto conIva = [&](scIva &x, Currency q) {
                return x.obIvaEsente ? q : q + CalcImportoPerc(Variant(q), Variant(x.odAliquota), dec).toCurrency();
            };
            if (ivati) {
                // The net share also joins the values without VAT, so that the payment
                // discount and a later recomputation of the VAT on expenses see it.
                spargi(p.odSValIvSpese, [&](scIva &x, Currency q) {
                    x.odSpeseRipart += q;
                    x.odSValSpese += q;
                    x.odSValIvSpese += conIva(x, q);
                });
                spargi(p.odSValIvSpesePerSco, [&](scIva &x, Currency q) {
                    x.odSValSpesePerSco += q;
                    const Currency l = conIva(x, q);
                    x.odSValIvSpesePerSco += l;
                    x.odSpeseRipart += l;
                });
            } else {
                spargi(p.odSValSpese, [](scIva &x, Currency q) {
                    x.odSValSpese += q;
                    x.odSpeseRipart += q;
                });
                spargi(p.odSValSpesePerSco, [](scIva &x, Currency q) {
                    x.odSValSpesePerSco += q;
                    x.odSpeseRipart += q;
                });
            }

            // Counterpart level, on the counterpart and on its empty share; no VAT added.
            for (const scControP &c : p.ocCollControPte) {
                for (const bool pbConto : {true, false}) {
                    const ImportiIva &da = p.ogCP(c.osConto, pbConto, QString(), QString());
                    auto cp = [&](Currency ImportiIva::*m, Currency ImportiIva::*anche) {
                        const std::vector<Currency> q = riparto(da.*m);
                        for (size_t i = 0; i < riceventi.size(); ++i) {
                            ImportiIva &a = riceventi[i]->ogCP(c.osConto, pbConto, QString(), QString());
                            a.*m += q[i];
                            if (anche)
                                a.*anche += q[i];
                        }
                    };
                    cp(&ImportiIva::odSVal, nullptr);
                    cp(&ImportiIva::odSValPerSco, nullptr);
                    if (ivati) {
                        cp(&ImportiIva::odSValIvSpese, &ImportiIva::odSValSpese);
                        cp(&ImportiIva::odSValIvSpesePerSco, &ImportiIva::odSValSpesePerSco);
                    } else {
                        cp(&ImportiIva::odSValSpese, nullptr);
                        cp(&ImportiIva::odSValSpesePerSco, nullptr);
                    }
                }
            }
        }
        ogIve.ocCollIva.Remove(kIvaDaRipartire);
        CalcScontoPagam(m_w.lsPrezziIvati, dec);
        CalcIva(m_w.lsPrezziIvati, dec);
    }

    if (!m_w.pbCalcRitAcc)
        m_w.ldPercRitAcc = m_w.pdPercRitAcc >= 0
                               ? m_w.pdPercRitAcc
                               : UtilGenerali::ValoreNumerico(rs().LeggiCampo(msAliasTesta, osTabTesta + ".PercRitAcc"));
}
