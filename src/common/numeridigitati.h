#pragma once
// Numbers the user types into the windows, read the one way the program reads them all: the
// Italian one ("1.000" a thousand, "1,5" one and a half).
#include <QString>
#include <cstdint>
#include <optional>

// What a refused number tells the user about writing numbers.
inline const QString kComeScrivereNumeri =
    QStringLiteral("Usare la virgola per i decimali (1,5) e il punto solo per le migliaia (1.000)");

// A rate typed for a currency (the window "Cambi", the rate box of the picking): the number it
// holds (0 for an empty text), or why it is no rate. A text that one used to the decimal point
// reads as another number ("1.450": 1450 here, 1,45 there) is refused rather than guessed: a rate
// a thousand times off turns every amount of the currency's orders.
struct CambioDigitato {
    double cambio = 0;
    QString rifiuto; // "" when the text is a number
};
CambioDigitato LeggiCambioDigitato(const QString &moneta, const QString &testo);

// A rate as the windows show it once taken: the number that will be stored, in full and without
// thousands separators, so that it reads one way only and back as itself ("1450", "1,085",
// "1000000000000000").
QString TestoDelCambio(double cambio);

// A whole number typed into a field (an order's number, a month, a year), read as every number
// typed is ("1.000" a thousand); nullopt when the text is no whole number so written.
std::optional<int64_t> LeggiInteroDigitato(const QString &testo);
