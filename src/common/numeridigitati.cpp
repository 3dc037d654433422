#include "numeridigitati.h"

#include "numparse.h"
#include "variant.h"

#include <optional>

CambioDigitato LeggiCambioDigitato(const QString &moneta, const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return {};
    const std::optional<double> italiano = parseItalianNumber(testo);
    if (!italiano)
        return {0, QStringLiteral("Il cambio della moneta ") + moneta + QStringLiteral(" non è un numero: \"") + testo.trimmed() +
                       QStringLiteral("\"\r\n") + kComeScrivereNumeri};
    const std::optional<double> colPunto = parseNumber(testo);
    if (colPunto && *colPunto != *italiano)
        return {0, QStringLiteral("Il cambio della moneta ") + moneta + QStringLiteral(" \"") + testo.trimmed() +
                       QStringLiteral("\" si può leggere in due modi: ") + TestoDelCambio(*italiano) + QStringLiteral(" oppure ") +
                       TestoDelCambio(*colPunto) + QStringLiteral(".\r\nScriverlo senza il punto (") + TestoDelCambio(*italiano) +
                       QStringLiteral(") oppure con la virgola per i decimali (") + TestoDelCambio(*colPunto) + QStringLiteral(")")};
    return {*italiano, {}};
}

QString TestoDelCambio(double cambio) { return Variant(cambio).toString(); }
