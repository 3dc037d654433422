/*
 * Reads currency rates and whole numbers typed the Italian way, and writes a rate back in the same
 * form. A rate text that parses to a different number when read with a decimal point is refused,
 * with both readings shown.
 */
#include "numeridigitati.h"

#include "decimal.h"
#include "numparse.h"

#include <cmath>

CambioDigitato LeggiCambioDigitato(const QString &moneta, const QString &testo)
{
    // A blank text is rate 0 with no refusal.
    if (testo.trimmed().isEmpty())
        return {};
    const std::optional<double> italiano = parseItalianNumber(testo);
    if (!italiano)
        return {0, QStringLiteral("Il cambio della moneta ") + moneta + QStringLiteral(" non è un numero: \"") + testo.trimmed() +
                       QStringLiteral("\"\r\n") + kComeScrivereNumeri};
    const std::optional<double> colPunto = parseNumber(testo);
    // Example: "1.450" reads 1450 the Italian way and 1.45 through parseNumber, so it is refused;
    // a text both read alike, such as "1450", passes.
    if (colPunto && *colPunto != *italiano)
        return {0, QStringLiteral("Il cambio della moneta ") + moneta + QStringLiteral(" \"") + testo.trimmed() +
                       QStringLiteral("\" si può leggere in due modi: ") + TestoDelCambio(*italiano) + QStringLiteral(" oppure ") +
                       TestoDelCambio(*colPunto) + QStringLiteral(".\r\nScriverlo senza il punto (") + TestoDelCambio(*italiano) +
                       QStringLiteral(") oppure con la virgola per i decimali (") + TestoDelCambio(*colPunto) + QStringLiteral(")")};
    return {*italiano, {}};
}

QString TestoDelCambio(double cambio)
{
    // never in the exponent form ("1E+15"), which no field reads
    QString s = QString::fromStdString(DecimalNumber::fromDouble(cambio).toString());
    s.replace(u'.', u',');
    return s;
}

std::optional<int64_t> LeggiInteroDigitato(const QString &testo)
{
    const std::optional<double> n = parseItalianNumber(testo);
    // beyond 2^53 a double no longer holds every whole number
    if (!n || *n != std::trunc(*n) || std::fabs(*n) > 9007199254740992.0)
        return std::nullopt;
    // The checks above keep the value whole and within int64_t, so the cast loses nothing.
    return static_cast<int64_t>(*n);
}
