/*
 * Compares two variants after rounding both to the decimals the exponent names: -8 means 8
 * decimals.
 */
#include "confrontaarrotondati.h"

#include "arrotondamento.h"

int16_t ConfrontaArrotondati(const Variant &primo, const Variant &secondo, int esponente)
{
    // A Null first value always counts as greater.
    if (primo.isNull())
        return 1;
    if (secondo.isNull())
        return primo.text().isEmpty() ? 0 : 1;
    const double a = arrotondaDecimali(primo, -esponente);
    const double b = arrotondaDecimali(secondo, -esponente);
    if (a < b)
        return -1;
    return a == b ? 0 : 1;
}
