/*
 * Rounds through ArrotondaValore with step 1.0 and the decimal count negated; the double overload
 * wraps its value in a Variant.
 */
#include "arrotondamento.h"

#include "utilgenerali.h"

double arrotondaDecimali(double valore, int decimali, const QString &modo)
{
    return arrotondaDecimali(Variant(valore), decimali, modo);
}

double arrotondaDecimali(const Variant &valore, int decimali, const QString &modo)
{
    return UtilGenerali::ArrotondaValore(valore, modo, 1.0, -decimali);
}
