#include "arrotondamento.h"

#include "utilgenerali.h"

double arrotondaDecimali(double valore, int decimali, const QString &modo)
{
    return UtilGenerali::ArrotondaValore(Variant(valore), modo, 1.0, -decimali);
}
