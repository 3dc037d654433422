#pragma once
// A sum of quantities or amounts that does not depend on the order of its terms: each term is
// taken as the decimal number it shows (15 significant digits, as everywhere a double is read
// as a number) and added exactly, so the levels of a line give the same total whatever order
// the database returns them in. The total is the double nearest to the exact sum.
#include "decimal.h"

#include <cmath>

class SommaEsatta {
public:
    SommaEsatta &operator+=(double termine)
    {
        if (!std::isfinite(termine) || std::fabs(termine) >= kMassimo) {
            // Beyond every quantity and amount a run takes: added as it is.
            m_fuoriScala += termine;
            return *this;
        }
        const DecimalNumber d = DecimalNumber::fromDouble(termine);
        if (d.exponent >= kEsponente) {
            m_somma += d.mantissa * pow10Int(d.exponent - kEsponente);
        } else if (d.exponent - kEsponente > -38) {
            m_somma += divideRounded(d.mantissa, pow10Int(kEsponente - d.exponent), RoundMode::HalfEven);
        }
        return *this;
    }

    double valore() const
    {
        DecimalNumber d;
        d.mantissa = m_somma;
        d.exponent = kEsponente;
        return d.toDouble() + m_fuoriScala;
    }

private:
    // Terms kept to 20 decimals; below 10^13 each (a run takes none beyond 9 x 10^12), a sum of
    // 10^5 of them stays within 128 bits.
    static constexpr int kEsponente = -20;
    static constexpr double kMassimo = 1e13;
    Int128 m_somma = 0;
    double m_fuoriScala = 0;
};
