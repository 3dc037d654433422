#pragma once
// The program's rounding of a number to a count of decimals, by the library's ArrotondaValore:
// decimal-correct, so that 2.675 to two decimals is 2.68 and 1.12 rounded up stays 1.12.
#include <QString>

// The value rounded to `decimali` decimals (below zero: to tens, hundreds ...) in the mode of
// ArrotondaValore: "A" to the nearest with exact halves away from zero, "S" up, "I" down, "T"
// toward zero.
double arrotondaDecimali(double valore, int decimali, const QString &modo = QStringLiteral("A"));
