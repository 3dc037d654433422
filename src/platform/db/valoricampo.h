#pragma once
// Field values between the engines' storage and the program's Variant, by the field's declared
// type: an amount may come as its ten-thousandths in a whole number or as decimal text, a date
// as an ISO text, a double as decimal text; Null comes as a null value. How a value goes to the
// engine is its dialect's.
#include "tipicampo.h"
#include "variant.h"

#include <QMetaType>
#include <QVariant>

class Dialetto;

// The stored value as the program sees it (Null kept). A column of unknown type is read by
// the type of the value itself.
Variant daMotore(const QVariant &v, TipoCampo tipo);

// The value to bind for a write of the field: Null, Empty or "" into a field that is not text
// store Null; otherwise the value converted to the field's type (errors 6 and 13 as the run-time
// raises them), an amount and a date in the form the dialect binds them.
QVariant versoMotore(const Variant &v, TipoCampo tipo, const Dialetto &dialetto);

// A typed null for the field, as the dialect types a bound Null.
QVariant nulloPer(TipoCampo tipo, const Dialetto &dialetto);

// The neutral value of a field type (0, "", the zero date), for reads of Null fields.
Variant neutro(TipoCampo tipo);
// The neutral value for a type code of the suite (2, 3, 4, 5, 6, 7, 8, 11); Empty for others.
Variant neutroCodice(int16_t codice);

// The field type suggested by a column's reported meta type, for computed columns.
TipoCampo tipoDaMeta(QMetaType m);
