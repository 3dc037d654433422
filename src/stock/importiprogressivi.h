#pragma once
// The amounts of the product progressives (ArticoliProg) in exact decimal arithmetic: what the
// posting of a movement row adds to a stored value and the value it stores, and the share of an
// order line's value that a commitment moves. The check of an order before its conversion works
// with the same functions, so that an order it lets through is posted to the ten-thousandth,
// whatever the size of the stored values (no binary floating point on the way).
#include "currency.h"
#include "decimal.h"
#include "variant.h"

#include <cstdint>

// A value of a movement row (a floating-point field) as the posting adds it: the number the
// run-time shows for it (15 significant digits), exact from there on. Overflow (6) beyond any
// currency amount.
DecimalNumber ImportoRigaMovimento(double valore);

// A unit value times a quantity, each as the run-time shows it, exact: the issue valued at cost.
DecimalNumber ProdottoMovimento(double unitario, double qta);

// The progressive `valore` (ten-thousandths) with `movimento` added, rounded to the nearest at
// `decimali` decimals (halves away from zero), as the posting rounds a progressive value, then
// to four decimals (halves to even); in ten-thousandths, beyond the currency range when the sum
// is (the caller decides).
Int128 SommaProgressivo(Int128 valore, const DecimalNumber &movimento, int decimali);

// The same stored as a currency amount: overflow (6) beyond the range.
Currency SommaProgressivo(Currency valore, const DecimalNumber &movimento, int decimali);

// The value that moves with the quantity `qta` of a line ordered for `ordinata` whose whole value
// is `valore`: the whole value when the quantity is the ordered one or nothing was ordered, else
// its share to the ten-thousandth (halves to even), exact.
Currency QuotaImpegno(Currency qta, Currency ordinata, Currency valore);

// What a commitment moves of a line's values: the share above, net of VAT at `aliquota` where the
// values include it (`scorporo`), at `decimali` decimals.
Currency ValoreImpegno(Currency qta, Currency ordinata, Currency valore, bool scorporo, const Variant &aliquota,
                       int16_t decimali);
