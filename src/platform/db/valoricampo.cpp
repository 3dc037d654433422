/*
 * Converts field values between the engine's QVariant and the program's Variant, by the field's
 * TipoCampo. daMotore reads a value in three steps. A fast path takes the stored value when its
 * type already matches; otherwise a conversion by field type runs; perValore, going by the
 * QVariant's own type, catches what neither handles. versoMotore binds the other way, using
 * nulloPer for typed nulls and the Dialetto for currency and dates. neutro and neutroCodice give
 * each type's zero value, and tipoDaMeta picks a field type from a column's metatype.
 */
#include "valoricampo.h"

#include "apperror.h"
#include "decimal.h"
#include "dialetto.h"
#include "letterali.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

// Values that fit 32 bits stay whole. 3000000000 becomes the double 3e9 rather than wrapping.
Variant numeroIntero(qlonglong n)
{
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
        return Variant(static_cast<int32_t>(n));
    return Variant(static_cast<double>(n));
}

Variant perValore(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::UShort:
        return numeroIntero(v.toLongLong());
    // A boolean becomes an int16 -1 or 0, not a Variant boolean.
    case QMetaType::Bool: return Variant(static_cast<int16_t>(v.toBool() ? -1 : 0));
    case QMetaType::Double: case QMetaType::Float: return Variant(v.toDouble());
    case QMetaType::QDate: return Variant(Date::fromQDate(v.toDate()));
    case QMetaType::QDateTime: return Variant(Date::fromQDateTime(v.toDateTime()));
    // Any other type is read as its text.
    default: return Variant(v.toString());
    }
}

// Only a stored double is taken directly. Anything else goes through its text, so ok is false for
// text that does not read as a number.
double comeDouble(const QVariant &v, bool &ok)
{
    if (v.typeId() == QMetaType::Double) {
        ok = true;
        return v.toDouble();
    }
    return v.toString().toDouble(&ok);
}

} // namespace

Variant daMotore(const QVariant &v, TipoCampo tipo)
{
    if (v.isNull())
        return Variant::null();
    const int id = v.typeId();
    // The common cases read straight from the stored value.
    switch (tipo) {
    case TipoCampo::Testo: case TipoCampo::Memo:
        // constData is read as the stored type only after typeId has confirmed that type.
        if (id == QMetaType::QString) return Variant(*static_cast<const QString *>(v.constData()));
        break;
    case TipoCampo::Lungo:
        if (id == QMetaType::LongLong) return numeroIntero(*static_cast<const qlonglong *>(v.constData()));
        if (id == QMetaType::Int) return Variant(static_cast<int32_t>(*static_cast<const int *>(v.constData())));
        break;
    case TipoCampo::Doppio:
        if (id == QMetaType::Double) return Variant(*static_cast<const double *>(v.constData()));
        break;
    case TipoCampo::Valuta:
        // an amount kept as its ten-thousandths
        if (id == QMetaType::LongLong) return Variant(Currency::fromUnits(*static_cast<const qlonglong *>(v.constData())));
        break;
    case TipoCampo::Data: case TipoCampo::DataOra:
        if (id == QMetaType::QString)
            if (const auto d = leggiDataIso(*static_cast<const QString *>(v.constData()))) return Variant(*d);
        break;
    default:
        break;
    }
    bool ok = true;
    switch (tipo) {
    case TipoCampo::Testo: case TipoCampo::Memo:
        return Variant(v.toString());
    case TipoCampo::Intero: {
        const qlonglong n = v.toLongLong(&ok);
        // A value outside the int16 range, such as 40000, is not narrowed: perValore gives it as
        // int32.
        if (ok && n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max())
            return Variant(static_cast<int16_t>(n));
        return perValore(v);
    }
    case TipoCampo::Lungo: {
        const qlonglong n = v.toLongLong(&ok);
        if (ok) return numeroIntero(n);
        return perValore(v);
    }
    case TipoCampo::Doppio: {
        const double d = comeDouble(v, ok);
        return ok ? Variant(d) : perValore(v);
    }
    case TipoCampo::Valuta:
        switch (v.typeId()) {
        // Whole values count ten-thousandths: 12345 is 1.2345.
        case QMetaType::Int: case QMetaType::LongLong: return Variant(Currency::fromUnits(v.toLongLong()));
        case QMetaType::Double: {
            // ten-thousandths that went in as a floating-point number
            const double d = std::nearbyint(v.toDouble());
            // The value is rounded to whole units first. Infinities, NaN and magnitudes past
            // 9.2e18, just under the int64 limit, fall back so the cast cannot overflow.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return perValore(v);
            return Variant(Currency::fromUnits(static_cast<int64_t>(d)));
        }
        default: {
            const QString t = v.toString();
            // Text that Currency::parse reads becomes currency. Text that reads only as an exact
            // decimal number raises Overflow, and any other text falls back to perValore.
            if (const auto c = Currency::parse(t)) return Variant(*c);
            // an exact number beyond the currency range: Jet overflows there
            if (DecimalNumber::fromString(t.toStdString())) throw AppError::standard(ErrNum::Overflow);
            return perValore(v);
        }
        }
    case TipoCampo::Data: case TipoCampo::DataOra:
        switch (v.typeId()) {
        case QMetaType::QDate: return Variant(Date::fromQDate(v.toDate()));
        case QMetaType::QDateTime: return Variant(Date::fromQDateTime(v.toDateTime()));
        default:
            // Text becomes a date only if leggiDataIso reads it; otherwise perValore returns it by
            // its own type.
            if (const auto d = leggiDataIso(v.toString())) return Variant(*d);
            return perValore(v);
        }
    case TipoCampo::Sconosciuto:
        break;
    }
    return perValore(v);
}

QVariant nulloPer(TipoCampo tipo, const Dialetto &dialetto)
{
    switch (tipo) {
    // Null is bound with a type: Intero and Lungo both as Int, Doppio as Double, currency and
    // dates as the dialect binds them, and everything else as a null string.
    case TipoCampo::Intero: case TipoCampo::Lungo: return QVariant(QMetaType(QMetaType::Int));
    case TipoCampo::Doppio: return QVariant(QMetaType(QMetaType::Double));
    case TipoCampo::Valuta: case TipoCampo::Data: case TipoCampo::DataOra: return QVariant(dialetto.tipoLegato(tipo));
    default: return QVariant(QMetaType(QMetaType::QString));
    }
}

QVariant versoMotore(const Variant &v, TipoCampo tipo, const Dialetto &dialetto)
{
    if (v.isNull())
        return nulloPer(tipo, dialetto);
    // A text that was never given a value (Empty, a Null text read with LeggiCampo) is bound as
    // Null: a field copied from a Null one stays Null, and the statements that look for it with
    // Is Null find it. A text given as "" stores the empty text.
    if (eTesto(tipo) || tipo == TipoCampo::Sconosciuto)
        return QVariant(v.text());
    // Past the text case, a blank value of a typed field is bound as that field's typed null.
    if (v.isBlank())
        return nulloPer(tipo, dialetto);
    switch (tipo) {
    case TipoCampo::Intero: return QVariant(static_cast<int>(v.toInteger()));
    case TipoCampo::Lungo: return QVariant(static_cast<int>(v.toLong()));
    case TipoCampo::Doppio: return QVariant(v.toDouble());
    case TipoCampo::Valuta: return dialetto.valutaLegata(v.toCurrency());
    // Data drops the time part; DataOra keeps it.
    case TipoCampo::Data: return dialetto.dataLegata(v.toDate().dateOnly(), false);
    case TipoCampo::DataOra: return dialetto.dataLegata(v.toDate(), true);
    default: return QVariant(v.text());
    }
}

Variant neutro(TipoCampo tipo)
{
    // The value an empty field of each type holds: "" for text, a zero of the matching width for
    // numbers, zero currency and Date(). Sconosciuto gives a default Variant.
    switch (tipo) {
    case TipoCampo::Testo: case TipoCampo::Memo: return Variant(QString());
    case TipoCampo::Intero: return Variant(static_cast<int16_t>(0));
    case TipoCampo::Lungo: return Variant(static_cast<int32_t>(0));
    case TipoCampo::Doppio: return Variant(0.0);
    case TipoCampo::Valuta: return Variant(Currency());
    case TipoCampo::Data: case TipoCampo::DataOra: return Variant(Date());
    case TipoCampo::Sconosciuto: break;
    }
    return Variant();
}

Variant neutroCodice(int16_t codice)
{
    switch (codice) {
    case 2: return Variant(static_cast<int16_t>(0));
    case 3: return Variant(static_cast<int32_t>(0));
    case 4: case 5: return Variant(0.0);
    case 6: return Variant(Currency());
    case 7: return Variant(Date());
    case 8: return Variant(QString());
    // Code 11 gives a Variant false, unlike perValore's int16 -1/0. Codes not listed give a
    // default Variant.
    case 11: return Variant(false);
    default: return Variant();
    }
}

TipoCampo tipoDaMeta(QMetaType m)
{
    switch (m.id()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::UShort: case QMetaType::ULongLong:
        // Every integer metatype maps to Lungo, never Intero. Strings and any unlisted type give
        // Sconosciuto, which daMotore reads through perValore.
        return TipoCampo::Lungo;
    case QMetaType::Double: case QMetaType::Float: return TipoCampo::Doppio;
    case QMetaType::QDate: return TipoCampo::Data;
    case QMetaType::QDateTime: return TipoCampo::DataOra;
    default: return TipoCampo::Sconosciuto;
    }
}
