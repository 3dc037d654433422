#pragma once
// The literal forms the program's statements put values in: text, date, 16-bit and 32-bit
// numbers, each through the database library for the company connection's engine. Every library
// above the shell writes its literals through these, none of its own.
#include "utilgenerali.h"
#include "variant.h"

#include <QString>
#include <cstdint>
#include <functional>

class GestRecordset;

namespace sqlEva {

inline QString T(const Variant &testo) { return UtilGenerali::SqlValore(testo, vbString); }
inline QString D(const Variant &data) { return UtilGenerali::SqlValore(data, vbDate); }
inline QString I(const Variant &numero) { return UtilGenerali::SqlValore(numero, vbInteger); }
inline QString L(const Variant &numero) { return UtilGenerali::SqlValore(numero, vbLong); }

// A selection of the table that no row meets: the record set into which new rows are added.
inline QString SenzaRighe(const QString &tabella) { return QStringLiteral("Select * from ") + tabella + QStringLiteral(" Where 0=1"); }

// Whether a text or date criterion is given.
inline bool testoDato(const QString &testo) { return !UtilGenerali::Vuoto(Variant(testo), vbString, 1, false); }
inline bool dataData(const Variant &data) { return !UtilGenerali::Vuoto(data, vbDate, 1, false); }

// Whether the company database has a row in `daWhere` ("from OrdVenDett Where ..."): the
// database is asked for one row at most.
bool CiSonoRighe(const QString &daWhere);
// Whether a whole query ("Select ... from ... Where ...") gives a row.
bool DaRighe(const QString &sql);
// Walks the rows of a query on the company database, `riga` called on each with the record set
// and its alias.
void PerRiga(const QString &sql, const std::function<void(GestRecordset &, const QString &)> &riga);

} // namespace sqlEva
