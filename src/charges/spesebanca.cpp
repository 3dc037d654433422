// The bank-charge and stamp-duty rows of a document: which of the two sets of document data
// qualifies for the charge, and the row reconciled with them.
#include "spesebanca.h"

#include "apperror.h"
#include "contesto.h"
#include "dividiconto.h"
#include "letteralisql.h"
#include "textcompare.h"
#include "transazionecomune.h"
#include "utilgenerali.h"

namespace {

// What tells the two charges apart.
struct Addebito {
    const char16_t *flagConto;      // PianoConti's flag of the charged customer
    const char16_t *tipoAddebito;   // Spese.TipoAddebito
    const char16_t *campoNonZero;   // the expense field that must not be zero
};
constexpr Addebito kSpeseBanca{u"SpeseBan", u"R", u"Spese.Importo"};
constexpr Addebito kBolli{u"Bolli", u"T", u"Spese.Percentuale"};

// One of the document's two data sets, previous or new; its members are references to the caller's
// strings, so an Insieme must not outlive the arguments it was built from.
struct Insieme {
    const QString &segno;
    const QString &conto;
    const QString &pagamento;
    const QString &moneta;
    const QString *flag; // the caller's account flag, or nullptr: PianoConti is asked
};

// The test of one set, and the record sets it leaves open for the reconciliation.
struct Esito {
    bool applica = false;
    // Alias of the PianoConti look-up; it is kept even when the test fails, so that aggiungi can
    // close it.
    QString aliasConto;
    QString aliasPag;
    // The instalment count written into the row; it stays 0 for the previous set, since its row is
    // never written from it.
    int16_t numScad = 0;
};

// True when the set's customer is charged: the caller's flag when one is given (the account is
// then not read), otherwise the account's flag column in PianoConti equal to "S".
bool contoAddebitato(const Addebito &a, const Insieme &s, Esito &e)
{
    if (s.flag)
        return textEquals(*s.flag, u"S");
    if (s.conto.isEmpty())
        return false;
    // The account is split into Gruppo, Mastro and Conto, the key of PianoConti.
    QString gruppo, mastro, conto;
    DividiConto(s.conto, gruppo, mastro, conto);
    GestRecordset &rs = mgRecSpeBan();
    const QString campo = QString::fromUtf16(a.flagConto);
    e.aliasConto = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                           QStringLiteral("Select PianoConti.") + campo + QStringLiteral(" from PianoConti") +
                               QStringLiteral(" where Gruppo = ") + sqlEva::T(gruppo) +
                               QStringLiteral(" and Mastro = ") + sqlEva::T(mastro) +
                               QStringLiteral(" and Conto = ") + sqlEva::T(conto),
                           false, dbOpenSnapshot);
    // An account with no row in PianoConti counts as not charged.
    return !rs.NessunRecord(e.aliasConto) && textEquals(rs.LeggiCampo(e.aliasConto, campo).text(), u"S");
}

// A lire document may take an expense priced in euro and the other way round.
bool monetaCompatibile(const QString &monetaDoc, const QString &monetaSpesa)
{
    // An empty currency matches nothing, not even another empty one.
    if (monetaDoc.isEmpty() || monetaSpesa.isEmpty())
        return false;
    const auto lireOEuro = [](const QString &m) { return textEquals(m, gsCodLira) || textEquals(m, gsCodEuro); };
    // Example: a document in lire with an expense in euro passes; a document in any other currency
    // takes only an expense in that same currency.
    return textEquals(monetaDoc, monetaSpesa) || (lireOEuro(monetaDoc) && lireOEuro(monetaSpesa));
}

// Tests one set against charge a. applica is true only when the sign is set and not "-", the
// account is charged, the terms exist with an expense of a's kind, at least one instalment and a
// non-zero amount or percentage, and the currencies fit.
Esito verifica(const Addebito &a, const Insieme &s, bool nuovo)
{
    Esito e;
    if (s.segno.isEmpty() || s.segno == QLatin1String("-"))
        return e;
    // The account is tested first, so the terms are read only for a charged customer.
    if (!contoAddebitato(a, s, e) || s.pagamento.isEmpty())
        return e;
    GestRecordset &rs = mgRecSpeBan();
    // The left join keeps terms whose Spesa has no row in Spese; the Spese fields are then empty
    // and are caught below.
    e.aliasPag = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                         QStringLiteral("Select Pagamenti.*,Spese.*") + QStringLiteral(" from Pagamenti left join Spese") +
                             QStringLiteral(" on Pagamenti.Spesa = Spese.Spesa") + QStringLiteral(" where Pagamento = ") +
                             sqlEva::T(s.pagamento),
                         false, dbOpenSnapshot);
    if (rs.NessunRecord(e.aliasPag))
        return e;
    const auto campo = [&](QStringView nome) { return rs.ValoreCampo(e.aliasPag, nome); };
    // Terms without an expense, or with a code missing from Spese, carry no charge.
    if (UtilGenerali::Vuoto(campo(u"Spese.Spesa")))
        return e;
    const int16_t numScad = UtilGenerali::ValoreIntero(campo(u"Pagamenti.NumScad"));
    // Example: terms with 3 instalments and an "R" expense with Importo 2.50 pass for the bank
    // charge; NumScad 0 or Importo 0 stops them.
    if (!textEquals(campo(u"Spese.TipoAddebito").text(), a.tipoAddebito) || numScad == 0 ||
        UtilGenerali::ValoreNumerico(campo(a.campoNonZero)) == 0.0)
        return e;
    if (nuovo)
        e.numScad = numScad;
    // A currency mismatch leaves aliasPag and numScad filled but the set not qualified.
    e.applica = monetaCompatibile(s.moneta, campo(u"Spese.Moneta").text());
    return e;
}

// The document's row of the previous expense brought in line with the new set: deleted,
// updated in place, or replaced by the new expense's row; a new row when there was none.
void riconcilia(const QString &tab, int16_t anno, int32_t numRif, const Esito &prec, const Esito &nuovo,
                const QString &moneta, const QString &iva, QString &aliasSpese)
{
    GestRecordset &rs = mgRecSpeBan();
    // The row is looked up by the previous expense only when the previous set qualified;
    // otherwise, or when that row is gone, only a qualifying new set adds a row.
    if (prec.applica) {
        EsisteSpesaDoc(aliasSpese, tab, anno, numRif, prec.aliasPag, QString());
        if (!rs.NessunRecord(aliasSpese)) {
            if (!nuovo.applica) {
                // The new set no longer qualifies, so the charge row is removed.
                rs.Delete(aliasSpese);
            } else if (textEquals(rs.ValoreCampo(prec.aliasPag, u"Spese.Spesa").text(),
                                  rs.ValoreCampo(nuovo.aliasPag, u"Spese.Spesa").text())) {
                // Same expense code: the row is kept and its values are recomputed for the new
                // instalments, currency and VAT.
                rs.Edit(aliasSpese);
                ValorizzaRigaSpesa(aliasSpese, nuovo.aliasPag, nuovo.numScad, moneta, iva);
                rs.Update(aliasSpese);
            } else {
                // One change: the document must not lose its charge when the new row fails.
                TransazioneComune cambio(true);
                rs.Delete(aliasSpese);
                InserisciRigaSpesa(aliasSpese, tab, anno, numRif, nuovo.aliasPag, nuovo.numScad, moneta, iva);
                // Reached only when both the delete and the insert returned; an exception from
                // either leaves cambio unconfirmed as it unwinds.
                cambio.conferma();
            }
            // Returns here so that the insert below never adds a second row.
            return;
        }
    }
    if (nuovo.applica)
        InserisciRigaSpesa(aliasSpese, tab, anno, numRif, nuovo.aliasPag, nuovo.numScad, moneta, iva);
}

int32_t aggiungi(const Addebito &a, const QString &tab, int16_t anno, int32_t numRif, const Insieme &prec,
                 const Insieme &nuovo, const QString &iva, int32_t &plErrore, QString &psErrore)
{
    // The outputs are reset so that a run without failure reports 0 and an empty text.
    plErrore = 0;
    psErrore.clear();
    Esito ePrec, eNuovo;
    // Declared outside the try so that aliases opened before a failure can still be closed after
    // it.
    QString aliasSpese;
    try {
        ePrec = verifica(a, prec, false);
        eNuovo = verifica(a, nuovo, true);
        // aliasSpese starts empty, so the row operations open the set and return its alias through
        // it.
        riconcilia(tab, anno, numRif, ePrec, eNuovo, nuovo.moneta, iva, aliasSpese);
    } catch (const AppError &e) {
        // Only AppError is caught; its number becomes both plErrore and the result.
        plErrore = e.number();
        psErrore = e.description();
    }
    GestRecordset &rs = mgRecSpeBan();
    // All five aliases are closed, including those of a failed run; an empty alias was never
    // opened.
    for (const QString *alias : {&aliasSpese, &ePrec.aliasConto, &eNuovo.aliasConto, &ePrec.aliasPag, &eNuovo.aliasPag})
        if (!alias->isEmpty())
            rs.Chiudi(*alias);
    return plErrore;
}

// Packs the previous and the new arguments into two Insieme, taking each account flag from
// pvFlagConti only when it is given.
int32_t aggiungi(const Addebito &a, const QString &psTabSpese, int16_t piAnno, int32_t plNumRif,
                 const QString &psSegnoPrec, const QString &psSegno, const QString &psContoPrec, const QString &psConto,
                 const QString &psPagamentoPrec, const QString &psPagamento, const QString &psMonetaPrec,
                 const QString &psMoneta, const QString &psIva, int32_t &plErrore, QString &psErrore,
                 const std::optional<FlagContiAddebito> &pvFlagConti)
{
    const Insieme prec{psSegnoPrec, psContoPrec, psPagamentoPrec, psMonetaPrec,
                       pvFlagConti ? &pvFlagConti->precedente : nullptr};
    const Insieme nuovo{psSegno, psConto, psPagamento, psMoneta, pvFlagConti ? &pvFlagConti->nuovo : nullptr};
    return aggiungi(a, psTabSpese, piAnno, plNumRif, prec, nuovo, psIva, plErrore, psErrore);
}

} // namespace

int32_t AggiungiSpeseBanca(const QString &psTabSpese, int16_t piAnno, int32_t plNumRif, const QString &psSegnoPrec,
                           const QString &psSegno, const QString &psContoPrec, const QString &psConto,
                           const QString &psPagamentoPrec, const QString &psPagamento, const QString &psMonetaPrec,
                           const QString &psMoneta, const QString &psIva, int32_t &plErrore, QString &psErrore,
                           const std::optional<FlagContiAddebito> &pvFlagConti)
{
    // The common path, with the bank-charge rules kSpeseBanca.
    return aggiungi(kSpeseBanca, psTabSpese, piAnno, plNumRif, psSegnoPrec, psSegno, psContoPrec, psConto,
                    psPagamentoPrec, psPagamento, psMonetaPrec, psMoneta, psIva, plErrore, psErrore, pvFlagConti);
}

int32_t AggiungiBolliDoc(const QString &psTabSpese, int16_t piAnno, int32_t plNumRif, const QString &psSegnoPrec,
                         const QString &psSegno, const QString &psContoPrec, const QString &psConto,
                         const QString &psPagamentoPrec, const QString &psPagamento, const QString &psMonetaPrec,
                         const QString &psMoneta, const QString &psIva, int32_t &plErrore, QString &psErrore,
                         const std::optional<FlagContiAddebito> &pvFlagConti)
{
    // The common path, with the stamp-duty rules kBolli.
    return aggiungi(kBolli, psTabSpese, piAnno, plNumRif, psSegnoPrec, psSegno, psContoPrec, psConto,
                    psPagamentoPrec, psPagamento, psMonetaPrec, psMoneta, psIva, plErrore, psErrore, pvFlagConti);
}
