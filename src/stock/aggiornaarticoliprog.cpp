/*
 * Posts one movement row into the article's stock progress record (ArticoliProg) for year,
 * warehouse, article and levels: load and unload quantities and values, opening balance, last
 * dates, issue valuation at cost, the usual supplier and numbered counters. The record's alias is
 * handed back in psAliasProg. The stock change, the load-cost sign and, on request, the issue unit
 * values come back through references. For an opening balance the old opening figures are left in
 * contesto. Issue valuation reads the cost alias psAliasCosti as it stands. psModo "D" undoes with
 * sign -1.
 */
#include "aggiornaarticoliprog.h"

#include "arrotondamento.h"
#include "connessionedb.h"
#include "contesto.h"
#include "datimagazzino.h"
#include "importiprogressivi.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "utilposting.h"

using posting::codice;

namespace {

// A stored date, or nullopt when it holds none (Null, empty, the empty-date marker).
std::optional<Date> data(const Variant &v)
{
    if (UtilGenerali::Vuoto(v, vbDate))
        return std::nullopt;
    return v.toDate();
}

// Only a strictly later registration date replaces the stored one; an empty stored date is
// earlier than any.
void aggiornaData(GestRecordset &rs, const QString &alias, const QString &campo, const std::optional<Date> &dataReg)
{
    if (!dataReg)
        return;
    const std::optional<Date> memorizzata = data(rs.LeggiCampo(alias, campo));
    if (!memorizzata || *dataReg > *memorizzata)
        rs.ScriviCampo(alias, campo, Variant(*dataReg));
}

// The number of a numbered counter (1 and up), 0 when the causal names none.
int contatore(const Variant &quale)
{
    const Variant v = UtilGenerali::ValoreNonNullo(quale, false, true);
    const double n = UtilGenerali::ValoreNumerico(v, true);
    // Fractions are cut: 2.7 names counter 2; zero or negative gives 0.
    return n > 0 ? static_cast<int>(n) : 0;
}

} // namespace

int16_t AggiornaArticoliProg(const QString &psMagazzino, bool pbInvertiCarScar, const QString &psModo,
                             GestRecordset &pgRec, const QString &psAliasTes, const QString &psAliasRiga,
                             const QString &psTipoRiga, const QString &psTabRiga, QString &psAliasProg,
                             const QString &psAliasCosti, double &pdVarGiacenza, int16_t &piSegnoCosto,
                             bool pbAggForArt, int16_t piSoloValScarico, double &pdValScaricoLire, double &pdValScarico,
                             ContestoPosting &contesto)
{
    GestRecordset &rs = pgRec;
    const auto tes = [&](const char *campo) { return rs.LeggiCampo(psAliasTes, QString::fromLatin1(campo)); };
    const auto tesTesto = [&](const char *campo) { return tes(campo).text(); };
    const auto riga = [&](const char *campo) {
        return rs.LeggiCampo(psAliasRiga, psTabRiga + QLatin1Char('.') + QString::fromLatin1(campo));
    };

    // 1. Start.
    piSegnoCosto = 0;
    // Undoing runs every change below with sign -1.
    const bool disaggiorna = codice(psModo, u"D");
    const int s = disaggiorna ? -1 : 1;
    QString c = tesTesto("MagCausali.CarScar").toUpper();
    // Inverting swaps load and unload; "N" and any other code stay.
    if (pbInvertiCarScar) {
        if (c == QLatin1String("C"))
            c = QStringLiteral("S");
        else if (c == QLatin1String("S"))
            c = QStringLiteral("C");
    }
    const QString tipoMov = tesTesto("MagCausali.TipoMov");
    const QString segno = tesTesto("MagCausali.Segno");
    const bool aggMedioCar = codice(tesTesto("MagCausali.AggMedioCar"), u"S");
    const bool livelli = codice(psTipoRiga, u"L");
    const Variant anno = tes("MovMagTes.Anno");
    const Variant articolo = posting::ArticoloRiga(rs, psAliasRiga, psTipoRiga, psTabRiga);

    // 2. Selection.
    const Variant condLivelli = livelli ? SqlCondLivelli(0, riga("Livello1"), riga("Livello2"), false, true)
                                        : SqlCondLivelli(0, Variant(QString()), Variant(QString()), true, false);
    // A level row is searched with flag 0 and its own levels; other rows with empty levels.
    const QString sql = QStringLiteral("Select * from ArticoliProg") + QStringLiteral(" Where Anno = ") +
                        sqlEva::I(anno) + QStringLiteral(" And Magazzino = ") +
                        sqlEva::T(psMagazzino) + QStringLiteral(" And Articolo = ") +
                        sqlEva::T(articolo) + condLivelli.text();
    // The alias is returned in psAliasProg and not closed here.
    psAliasProg = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenDynaset);
    const QString &p = psAliasProg;
    const auto prog = [&](const QString &campo) { return UtilGenerali::ValoreNumerico(rs.LeggiCampo(p, campo), true); };
    const auto scrivi = [&](const QString &campo, double valore) { rs.ScriviCampo(p, campo, Variant(valore)); };
    // The values are currency amounts: added exactly, whatever their size.
    const auto aggiungi = [&](const QString &campo, const DecimalNumber &movimento, int decimali) {
        const Variant v = rs.LeggiCampo(p, campo);
        // A blank stored amount starts from a zero Currency.
        const Currency memorizzato = v.isBlank() ? Currency() : v.toCurrency();
        rs.ScriviCampo(p, campo, Variant(SommaProgressivo(memorizzato, movimento, decimali)));
    };

    // 3. Missing or present row.
    if (rs.NessunRecord(p)) {
        // Undoing a row never posted has nothing to take back; piSegnoCosto stays 0 and
        // pdVarGiacenza is left as passed.
        if (disaggiorna)
            return 0;
        rs.AddNew(p);
        rs.ScriviCampo(p, u"Anno", anno);
        rs.ScriviCampo(p, u"Magazzino", Variant(psMagazzino));
        rs.ScriviCampo(p, u"Articolo", articolo);
        rs.ScriviCampo(p, u"Livello1", livelli ? riga("Livello1") : Variant(LivelloVuoto));
        rs.ScriviCampo(p, u"Livello2", livelli ? riga("Livello2") : Variant(LivelloVuoto));
        // pdVarGiacenza first holds the stock before the row, 0 for a new record; step 10 turns it
        // into the change.
        pdVarGiacenza = 0;
    } else {
        pdVarGiacenza = prog(QStringLiteral("QtaIniziale")) + prog(QStringLiteral("QtaCarico")) -
                        prog(QStringLiteral("QtaScarico"));
        rs.Edit(p);
    }

    // The row's quantity and values come from contesto, not from the row's fields.
    const double q = contesto.mdQtaRiga;
    // Causal "N" moves no stock: only the counters and the store below apply.
    if (c != QLatin1String("N")) {
        // 5. Stock figures.
        int sV = 0;
        bool dataCarico = false, dataScarico = false;
        // An opening-balance movement replaces the opening only when QualeProgrQta is a number
        // equal to 0; blank, non-numeric or a counter number leaves it, and sV stays 0 either way.
        if (codice(tipoMov, u"V")) {
            const Variant quale = rs.ValoreCampo(psAliasTes, u"MagCausali.QualeProgrQta");
            if (!quale.isBlank() && quale.isNumeric() && UtilGenerali::ValoreNumerico(quale, true) == 0) {
                if (aggMedioCar)
                    piSegnoCosto = 1;
                // The old opening goes to contesto before it is overwritten; the cost update
                // subtracts it in its load totals.
                contesto.mdQtaIniziale = prog(QStringLiteral("QtaIniziale"));
                contesto.mdValIniziale = prog(QStringLiteral("ValIniziale"));
                contesto.mdValInizialeLire = prog(QStringLiteral("ValInizialeLire"));
                // The opening is set, not added: the quantity rounded, the values as exact
                // currency from zero.
                scrivi(QStringLiteral("QtaIniziale"), arrotondaDecimali(q, giNumDecQta));
                rs.ScriviCampo(p, u"ValInizialeLire",
                               Variant(SommaProgressivo(Currency(), ImportoRigaMovimento(contesto.mdValRigaLire),
                                                        giNumDecPrzLire)));
                rs.ScriviCampo(p, u"ValIniziale",
                               Variant(SommaProgressivo(Currency(), ImportoRigaMovimento(contesto.mdValRiga),
                                                        giNumDecPrzEuro)));
                dataCarico = true;
            }
        } else {
            // Quantity and value signs start from the mode and are flipped below by the causal's
            // sign.
            int sQ = s;
            sV = s;
            const auto muovi = [&](const char *qta, const char *valLire, const char *val) {
                const QString fq = QString::fromLatin1(qta), fl = QString::fromLatin1(valLire),
                              fe = QString::fromLatin1(val);
                scrivi(fq, arrotondaDecimali(prog(fq) + sQ * q, giNumDecQta));
                aggiungi(fl, ImportoRigaMovimento(sQ * contesto.mdValRigaLire), giNumDecPrzLire);
                aggiungi(fe, ImportoRigaMovimento(sQ * contesto.mdValRiga), giNumDecPrzEuro);
            };
            // Load: sign "-" negates the quantity sign, any other sign the value sign; a plain
            // load posted gives sQ = 1 and sV = -1.
            if (c == QLatin1String("C")) {
                if (segno == QLatin1String("-"))
                    sQ = -s;
                else
                    sV = -s;
                muovi("QtaCarico", "ValCaricoLire", "ValCarico");
                // With AggMedioCar a load hands back sQ as piSegnoCosto, an unload its opposite.
                if (aggMedioCar)
                    piSegnoCosto = static_cast<int16_t>(sQ);
                dataCarico = true;
            } else if (c == QLatin1String("S")) {
                // Unload: sign "-" negates both signs; otherwise both keep the mode's sign.
                if (segno == QLatin1String("-")) {
                    sQ = -s;
                    sV = -s;
                }
                muovi("QtaScarico", "ValScaricoLire", "ValScarico");
                if (aggMedioCar)
                    piSegnoCosto = static_cast<int16_t>(-sQ);
                dataScarico = true;
            }
        }

        // 6. Dates.
        const std::optional<Date> dataReg = data(tes("DataReg"));
        // A load or an opening balance moves the load date, an unload the unload date; neither
        // moves back, and undoing does not clear them.
        if (dataCarico)
            aggiornaData(rs, p, QStringLiteral("DataUltCarico"), dataReg);
        if (dataScarico)
            aggiornaData(rs, p, QStringLiteral("DataUltScarico"), dataReg);

        // 7. Valuation of issues at cost.
        const QString valorizza = tesTesto("MagCausali.ValorizzScarico");
        // Valuation runs when the causal names a method other than "N" and sV is non-zero, which
        // never holds for an opening balance.
        if (!valorizza.isEmpty() && !codice(valorizza, u"N") && sV != 0) {
            double uL = 0, uE = 0;
            // Undoing takes back the unit values written on the row itself when it was posted.
            if (disaggiorna) {
                uL = UtilGenerali::ValoreNumerico(riga("ValScaricoLire"), true);
                uE = UtilGenerali::ValoreNumerico(riga("ValScarico"), true);
            } else {
                const auto costo = [&](const char *campo) {
                    return UtilGenerali::ValoreNumerico(rs.LeggiCampo(psAliasCosti, QString::fromLatin1(campo)), true);
                };
                if (codice(valorizza, u"C")) {
                    const double qtaMedioC = costo("QtaMedioC");
                    // "C" divides the load totals' value by their quantity: 500 over 40 gives
                    // 12.5; a zero quantity leaves 0.
                    if (qtaMedioC != 0) {
                        uL = costo("ValMedioCLire") / qtaMedioC;
                        uE = costo("ValMedioC") / qtaMedioC;
                    }
                } else if (codice(valorizza, u"P")) {
                    uL = costo("MedioPonderaleLire");
                    uE = costo("MedioPonderale");
                } else if (codice(valorizza, u"U")) {
                    uL = costo("CostoUltimoLire");
                    uE = costo("CostoUltimo");
                }
                const double qtaIniziale = prog(QStringLiteral("QtaIniziale"));
                // With no unit cost found, the opening value per opening unit is used when there
                // is an opening quantity.
                if (uE == 0 && qtaIniziale != 0) {
                    uL = prog(QStringLiteral("ValInizialeLire")) / qtaIniziale;
                    uE = prog(QStringLiteral("ValIniziale")) / qtaIniziale;
                }
                uL = arrotondaDecimali(uL, giNumDecImpLire);
                uE = arrotondaDecimali(uE, giNumDecImpEuro);
            }
            // Adds sV times unit cost times quantity: sV 1, unit 12.5 and quantity 4 add 50.
            aggiungi(QStringLiteral("ValScaUCLire"), ProdottoMovimento(sV * uL, q), giNumDecPrzLire);
            aggiungi(QStringLiteral("ValScaUC"), ProdottoMovimento(sV * uE, q), giNumDecPrzEuro);
            if (!disaggiorna) {
                // piSoloValScarico 1 hands the unit values to the caller; any other value writes
                // them on the movement row.
                if (piSoloValScarico == 1) {
                    pdValScaricoLire = uL;
                    pdValScarico = uE;
                } else {
                    // The row alias is edited and updated here, apart from the progress record.
                    rs.Edit(psAliasRiga);
                    rs.ScriviCampo(psAliasRiga, psTabRiga + QStringLiteral(".ValScaricoLire"), Variant(uL));
                    rs.ScriviCampo(psAliasRiga, psTabRiga + QStringLiteral(".ValScarico"), Variant(uE));
                    rs.Update(psAliasRiga);
                }
            }
        }

        // 8. Usual supplier of the article.
        if (codice(tesTesto("MagCausali.Prov"), u"F") || codice(tesTesto("MagCausali.Dest"), u"F")) {
            const QString aggForArt = ggMenuClient->LeggiParametro(QStringLiteral("Mag.AggForArt"), QString()).text();
            if (codice(aggForArt, u"S") && pbAggForArt) {
                // The article's own record: the row's selection does not carry its key.
                const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                          QStringLiteral("Select * from Articoli Where Articolo = ") +
                                              sqlEva::T(articolo),
                                          false, dbOpenDynaset);
                // As with the supplier cost update, aperti closes the article's record set when
                // this block ends.
                posting::AliasAperti aperti(rs);
                aperti.segui(a);
                if (!rs.NessunRecord(a)) {
                    rs.Edit(a);
                    rs.ScriviCampo(a, u"GruppoForAb", tes("GruppoCliFor"));
                    rs.ScriviCampo(a, u"MastroForAb", tes("MastroCliFor"));
                    rs.ScriviCampo(a, u"ContoForAb", tes("ContoCliFor"));
                    rs.Update(a);
                }
            }
        }
    }

    // 9. Counters.
    const int k = contatore(rs.ValoreCampo(psAliasTes, u"MagCausali.QualeProgrQta"));
    // A counter k sets ProgrQtaIniz k to the quantity for an opening balance, and adds to ProgrQta
    // k for other movements.
    if (k > 0) {
        if (codice(tipoMov, u"V")) {
            scrivi(QStringLiteral("ProgrQtaIniz") + QString::number(k), q);
        } else {
            const bool carico = c == QLatin1String("C"), scarico = c == QLatin1String("S");
            const bool provMagazzino = codice(tesTesto("MagCausali.Prov"), u"M");
            const bool meno = segno == QLatin1String("-"), piu = segno == QLatin1String("+");
            int sP = s;
            // The counter runs against the mode's sign for a load with "-" or an unload with "+";
            // for a causal that is neither, for a warehouse origin with "+" or another origin with
            // "-".
            if ((carico && meno) || (scarico && piu) || (!carico && !scarico && provMagazzino && piu) ||
                (!carico && !scarico && !provMagazzino && meno))
                sP = -s;
            const QString nome = QStringLiteral("ProgrQta") + QString::number(k);
            scrivi(nome, arrotondaDecimali(prog(nome) + sP * q, giNumDecQta));
        }
    }

    // 10. Stock change and store.
    pdVarGiacenza = arrotondaDecimali(prog(QStringLiteral("QtaIniziale")) + prog(QStringLiteral("QtaCarico")) -
                            prog(QStringLiteral("QtaScarico")) - pdVarGiacenza,
                        giNumDecQta);
    // pdVarGiacenza is now the new stock less the old before the record is stored: 30 before and a
    // load of 5 give 5.
    posting::ScriviNuovaORiga(rs, p);
    return 0;
}
