/*
 * Converts amounts between lire, euro and a foreign currency. ConvertiInEuro and ConvertiDaEuro
 * apply a rate with an operator, and the lira and euro override both with the company's globals.
 * ConvertiValute builds the lire, euro and currency triple from these two, writes it through
 * optional pointers, and returns the value in the company's currency. LireInEuro and EuroInLire
 * are fixed calls of ConvertiValute.
 */
#include "conversionieuro.h"

#include "arrotondamento.h"
#include "contesto.h"
#include "tabellearrotondamento.h"
#include "textcompare.h"
#include "utilgenerali.h"

namespace {

// A rate as a number: blank gives `seVuoto`; a text is read with "," or "." as the decimal
// sign (error 13 when it is no number).
double numeroCambio(const Variant &cambio, double seVuoto)
{
    // A text of blanks counts as blank too. It gives 0 on the way into euro and 1 on the way out.
    if (cambio.isBlank() || (cambio.isText() && cambio.text().trimmed().isEmpty()))
        return seVuoto;
    return cambio.toDouble();
}

bool eMoneta(const QString &moneta, const QString &codice)
{
    return textEquals(moneta, codice);
}

} // namespace

double ConvertiInEuro(const Variant &valore, const Variant &cambio, const std::optional<QString> &operatore,
                      const std::optional<QString> &moneta, bool arrotDecimali, const std::optional<Variant> &decimali,
                      bool arrotTabella)
{
    // Without a currency, the company's currency is assumed.
    const QString m = moneta.value_or(gsMonetaDitta);
    Variant tasso = cambio;
    QString oper;
    // For lire, the given rate and operator are ignored in favour of the global lira rate and
    // operator.
    if (eMoneta(m, gsCodLira)) {
        tasso = Variant(gsCambioLiraEuro);
        oper = gsOperCambio;
    } else if (eMoneta(m, gsCodEuro)) {
        tasso = Variant(int16_t(1));
        oper = QStringLiteral("*");
    } else {
        oper = operatore.value_or(gsOperCambio);
    }
    const double r = numeroCambio(tasso, 0.0);
    double n = UtilGenerali::ValoreNumerico(valore, true);
    // With rate 2, 100 becomes 50 under "/" and 200 under any other operator. Under "/" a zero
    // rate leaves the value as it was; otherwise it gives 0.
    if (oper == QLatin1String("/")) {
        if (r != 0.0)
            n /= r;
    } else {
        n *= r;
    }
    // Table rounding ("E") takes precedence over rounding to decimals.
    if (arrotTabella)
        return ArrotValuta(Variant(n), QStringLiteral("E"));
    if (arrotDecimali)
        return arrotondaDecimali(n, decimali ? decimali->toInteger() : giNumDecPrzEuro);
    return n;
}

// The operator is read inversely to ConvertiInEuro, so a rate of 2 with "*" turns 200 euro back
// into 100.
double ConvertiDaEuro(const Variant &valore, const Variant &cambio, const QString &operatore,
                      const std::optional<QString> &moneta, bool arrotDecimali, const std::optional<Variant> &decimali,
                      bool arrotTabella)
{
    const QString m = moneta.value_or(gsMonetaDitta);
    Variant tasso = cambio;
    QString oper = operatore;
    if (eMoneta(m, gsCodLira)) {
        tasso = Variant(gsCambioLiraEuro);
        oper = gsOperCambio;
    } else if (eMoneta(m, gsCodEuro)) {
        tasso = Variant(int16_t(1));
        // For euro the rate is 1, and "/" makes that a multiplication by 1.
        oper = QStringLiteral("/");
    }
    const double r = numeroCambio(tasso, 1.0);
    double n = UtilGenerali::ValoreNumerico(valore, true);
    if (oper == QLatin1String("*")) {
        if (r != 0.0)
            n /= r;
    } else {
        n *= r;
    }
    if (arrotTabella)
        return ArrotValuta(Variant(n), QStringLiteral("L"));
    if (arrotDecimali)
        return arrotondaDecimali(n, decimali ? decimali->toInteger() : giNumDecPrzLire);
    return n;
}

Variant ConvertiValute(const Variant &valore, const Variant &cambio, const QString &operatore,
                       const std::optional<Variant> &moneta, Variant *valLire, Variant *valEuro, Variant *valValuta,
                       bool arrotLire, bool arrotEuro, bool arrotValuta, const std::optional<Variant> &decLire,
                       const std::optional<Variant> &decEuro, const std::optional<Variant> &decValuta, bool tabLire,
                       bool tabEuro, const QString &modo, const QString &tipoMonetaDitta, int16_t catena)
{
    // Decimals default to giNumDecPrzLire for lire and to giNumDecPrzEuro for both euro and the
    // currency.
    const QString m = moneta ? moneta->text() : gsMonetaDitta;
    const Variant dLire = decLire.value_or(Variant(giNumDecPrzLire));
    const Variant dEuro = decEuro.value_or(Variant(giNumDecPrzEuro));
    const Variant dValuta = decValuta.value_or(Variant(giNumDecPrzEuro));
    const Variant uno(int16_t(1));

    const auto lireInEuro = [&](const Variant &x) {
        return Variant(ConvertiInEuro(x, uno, gsOperCambio, gsCodLira, arrotEuro, dEuro, tabEuro));
    };
    const auto euroInLire = [&](const Variant &x) {
        return Variant(ConvertiDaEuro(x, uno, gsOperCambio, gsCodLira, arrotLire, dLire, tabLire));
    };
    const auto valutaInEuro = [&] {
        return Variant(ConvertiInEuro(valore, cambio, operatore, m, arrotEuro, dEuro, tabEuro));
    };
    // This unrounded euro lets lire be derived without carrying an earlier euro rounding.
    const auto valutaInEuroNonArrotondato = [&] {
        return Variant(ConvertiInEuro(valore, cambio, operatore, m, false, std::nullopt, false));
    };

    Variant lire, euro, valuta;
    // In mode "M" the value is in the company's currency, "L" meaning lire and otherwise euro. The
    // currency value comes from the euro and is returned, where the other modes return the
    // company's value.
    if (textEquals(modo, u"M")) {
        if (textEquals(tipoMonetaDitta, u"L")) {
            euro = Variant(ConvertiInEuro(valore, uno, gsOperCambio, gsCodLira, false, std::nullopt, false));
            lire = valore;
        } else {
            euro = Variant(valore.toDouble());
            lire = euroInLire(euro);
        }
        valuta = Variant(ConvertiDaEuro(euro, cambio, operatore, m, arrotValuta, dValuta, false));
        if (valLire)
            *valLire = lire;
        if (valEuro)
            *valEuro = euro;
        if (valValuta)
            *valValuta = valuta;
        return valuta;
    }

    // With chain -1 one figure is recomputed from the other, so euro and lire convert back into
    // each other exactly.
    const bool catenaInversa = catena == -1;
    if (eMoneta(m, gsCodEuro)) {
        lire = euroInLire(valore);
        euro = catenaInversa ? lireInEuro(lire) : valore;
        valuta = euro;
    } else if (eMoneta(m, gsCodLira)) {
        euro = lireInEuro(valore);
        lire = catenaInversa ? euroInLire(euro) : valore;
        valuta = lire;
    } else if (catenaInversa && textEquals(modo, u"E")) {
        euro = valutaInEuro();
        lire = euroInLire(euro);
        valuta = valore;
    } else if (catenaInversa) {
        lire = euroInLire(valutaInEuroNonArrotondato());
        euro = lireInEuro(lire);
        valuta = valore;
    } else {
        lire = euroInLire(valutaInEuroNonArrotondato());
        euro = valutaInEuro();
        valuta = valore;
    }
    if (valLire)
        *valLire = lire;
    if (valEuro)
        *valEuro = euro;
    if (valValuta)
        *valValuta = valuta;
    // The result is the lire when the company works in lire, otherwise the euro, whatever the
    // currency of the value.
    return eMoneta(gsMonetaDitta, gsCodLira) ? lire : euro;
}

double LireInEuro(const Variant &valore, bool tabEuro, bool arrotEuro, const std::optional<Variant> &decEuro)
{
    Variant euro;
    // Passing the lira as currency with chain 0 gives euro as lireInEuro of the value, rounded
    // according to arrotEuro and tabEuro.
    ConvertiValute(valore, Variant(int16_t(1)), gsOperCambio, Variant(gsCodLira), nullptr, &euro, nullptr, true,
                   arrotEuro, true, std::nullopt, decEuro, std::nullopt, false, tabEuro, QStringLiteral("E"),
                   QStringLiteral("E"), 0);
    return euro.toDouble();
}

double EuroInLire(const Variant &valore, bool tabLire, bool arrotLire, const std::optional<Variant> &decLire)
{
    Variant lire;
    // Passing the euro as currency with chain 0 gives lire as euroInLire of the value, rounded
    // according to arrotLire and tabLire.
    ConvertiValute(valore, Variant(int16_t(1)), gsOperCambio, Variant(gsCodEuro), &lire, nullptr, nullptr, arrotLire,
                   true, true, decLire, std::nullopt, std::nullopt, tabLire, false, QStringLiteral("E"),
                   QStringLiteral("E"), 0);
    return lire.toDouble();
}
