#pragma once
// The program's rounding of a number to a count of decimals, by the library's ArrotondaValore:
// decimal-correct, so that 2.675 to two decimals is 2.68 and 1.12 rounded up stays 1.12.
#include "variant.h"

#include <QString>

// The value rounded to `decimali` decimals (below zero: to tens, hundreds ...) in the mode of
// ArrotondaValore: "A" to the nearest with exact halves away from zero, "S" up, "I" down, "T"
// toward zero.
double arrotondaDecimali(double valore, int decimali, const QString &modo = QStringLiteral("A"));
// The same of a field's value: Null and Empty give 0.
double arrotondaDecimali(const Variant &valore, int decimali, const QString &modo = QStringLiteral("A"));
