/*
 * Evaluates the dialect's scalar functions on Variant values and works out their result types.
 * funzioneJet looks a name up in the constant table kFunzioni, which gives each function's id and
 * its argument count range, and tipoFunzioneJet maps the argument types to a result type.
 * chiamaFunzioneJet runs the call in two passes: functions that handle Null themselves (IIf, Nz,
 * IsNull, the conversions, InStr, Format, DateAdd, DateDiff) answer first, then any Null argument
 * makes the result Null. Aggregates fall through to error 3085. Runtime errors are raised through
 * AppError::standard with ErrNum codes.
 */
#include "funzionijet.h"

#include "apperror.h"
#include "decimal.h"
#include "errori.h"
#include "formatojet.h"
#include "operatorijet.h"
#include "textcompare.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Each entry holds the id, the name (matched without regard to case) and the least and greatest
// argument count; for example InStr accepts 2 to 4 arguments, and Date and Now accept none.
constexpr FirmaJet kFunzioni[] = {
    {FnJet::Count, "Count", 1, 1}, {FnJet::Sum, "Sum", 1, 1}, {FnJet::Avg, "Avg", 1, 1}, {FnJet::Min, "Min", 1, 1},
    {FnJet::Max, "Max", 1, 1}, {FnJet::IIf, "IIf", 3, 3}, {FnJet::Nz, "Nz", 1, 2}, {FnJet::IsNull, "IsNull", 1, 1},
    {FnJet::Len, "Len", 1, 1}, {FnJet::Left, "Left", 2, 2}, {FnJet::Right, "Right", 2, 2}, {FnJet::Mid, "Mid", 2, 3},
    {FnJet::UCase, "UCase", 1, 1}, {FnJet::LCase, "LCase", 1, 1}, {FnJet::Trim, "Trim", 1, 1},
    {FnJet::LTrim, "LTrim", 1, 1}, {FnJet::RTrim, "RTrim", 1, 1}, {FnJet::Space, "Space", 1, 1},
    {FnJet::InStr, "InStr", 2, 4}, {FnJet::Val, "Val", 1, 1}, {FnJet::CStr, "CStr", 1, 1}, {FnJet::CLng, "CLng", 1, 1},
    {FnJet::CInt, "CInt", 1, 1}, {FnJet::CDbl, "CDbl", 1, 1}, {FnJet::CCur, "CCur", 1, 1}, {FnJet::Int, "Int", 1, 1},
    {FnJet::Fix, "Fix", 1, 1}, {FnJet::Abs, "Abs", 1, 1}, {FnJet::Sgn, "Sgn", 1, 1}, {FnJet::Round, "Round", 1, 2},
    {FnJet::Year, "Year", 1, 1}, {FnJet::Month, "Month", 1, 1}, {FnJet::Day, "Day", 1, 1}, {FnJet::Hour, "Hour", 1, 1},
    {FnJet::Minute, "Minute", 1, 1}, {FnJet::Second, "Second", 1, 1}, {FnJet::Weekday, "Weekday", 1, 1},
    {FnJet::DateSerial, "DateSerial", 3, 3}, {FnJet::DateAdd, "DateAdd", 3, 3}, {FnJet::DateDiff, "DateDiff", 3, 3},
    {FnJet::Date, "Date", 0, 0}, {FnJet::Now, "Now", 0, 0}, {FnJet::Format, "Format", 1, 2},
};

// Marked noreturn so callers can use it on paths that would otherwise need to return a value.
[[noreturn]] void errore(int32_t n) { throw AppError::standard(n); }

// Returns the same reference so a check can wrap an argument inline; a Null raises InvalidNull
// (94).
const Variant &richiesto(const Variant &v)
{
    if (v.isNull()) errore(ErrNum::InvalidNull);
    return v;
}

// Used for lengths and counts (Left, Right, Mid, Space, Round's decimals); a negative value raises
// InvalidCall (5) rather than being clamped.
int32_t nonNegativo(const Variant &v)
{
    const int32_t n = richiesto(v).toLong();
    if (n < 0) errore(ErrNum::InvalidCall);
    return n;
}

// Narrows a 64-bit intermediate to a 32-bit Long. DateDiff in seconds across about 70 years
// exceeds 2147483647 and raises Overflow here.
Variant intero(int64_t v)
{
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) errore(ErrNum::Overflow);
    return Variant(static_cast<int32_t>(v));
}

// Strips only the ASCII space, not tabs or newlines. The two ends move inward without crossing, so
// a string of spaces alone gives an empty result.
QString spazi(const QString &s, bool inizio, bool fine)
{
    qsizetype a = 0, b = s.size();
    if (inizio) while (a < b && s[a] == QLatin1Char(' ')) ++a;
    if (fine) while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

// Int and Fix: the whole part, toward -infinity or toward zero, in the value's own type.
Variant parteIntera(const Variant &v, bool versoZero)
{
    // Example: for -2.5, Fix (trunc) gives -2 and Int (floor) gives -3.
    const auto taglia = [&](double d) { return versoZero ? std::trunc(d) : std::floor(d); };
    switch (v.type()) {
    // Boolean, Integer and Long are already whole, so they are returned unchanged with their type.
    case Variant::Type::Boolean: case Variant::Type::Integer: case Variant::Type::Long: return v;
    case Variant::Type::Currency: {
        // Currency is rounded to zero decimals with the mode that matches the requested direction,
        // so it stays Currency.
        const RoundMode m = versoZero ? RoundMode::TowardZero : RoundMode::Down;
        return Variant(v.toCurrency().rounded(0, m));
    }
    // A date keeps its Date type; cutting the serial's fraction drops the time of day.
    case Variant::Type::Date: return Variant(Date::fromSerial(taglia(v.toDate().serial())));
    default: return Variant(taglia(v.toDouble()));
    }
}

Variant assoluto(const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Boolean: case Variant::Type::Integer: case Variant::Type::Long:
        // The absolute value is taken in 64 bits, so -2147483648 becomes 2147483648 and intero
        // raises Overflow instead of wrapping.
        return intero(std::abs(static_cast<int64_t>(v.toLong())));
    case Variant::Type::Currency: {
        const Currency c = v.toCurrency();
        return Variant(c.units() < 0 ? -c : c);
    }
    default: return Variant(std::fabs(v.toDouble()));
    }
}

// Whole-number types are returned unchanged. Both branches round half to even, so Round(2.5) gives
// 2 and Round(3.5) gives 4. For Currency, any request above 4 decimals is treated as 4.
Variant arrotonda(const Variant &v, int32_t decimali)
{
    switch (v.type()) {
    case Variant::Type::Boolean: case Variant::Type::Integer: case Variant::Type::Long: return v;
    case Variant::Type::Currency: return Variant(v.toCurrency().rounded(std::min(decimali, 4), RoundMode::HalfEven));
    default: return Variant(roundDecimals(v.toDouble(), decimali, RoundMode::HalfEven));
    }
}

// The result is a 16-bit Integer whichever part is asked for.
Variant parteData(FnJet f, const Variant &v)
{
    const QDateTime dt = v.toDate().toQDateTime();
    int n = 0;
    switch (f) {
    case FnJet::Year: n = dt.date().year(); break;
    case FnJet::Month: n = dt.date().month(); break;
    case FnJet::Day: n = dt.date().day(); break;
    case FnJet::Hour: n = dt.time().hour(); break;
    case FnJet::Minute: n = dt.time().minute(); break;
    case FnJet::Second: n = dt.time().second(); break;
    // Qt numbers Monday 1 through Sunday 7; % 7 + 1 maps Sunday 7 to 1, Monday 1 to 2 and Saturday
    // 6 to 7.
    default: n = dt.date().dayOfWeek() % 7 + 1; break; // Sunday is 1
    }
    return Variant(static_cast<int16_t>(n));
}

// Two-digit years are windowed: 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999 (25
// becomes 2025, 75 becomes 1975).
Variant dataSeriale(const Variant &a, const Variant &m, const Variant &g)
{
    int anno = a.toInteger();
    if (anno >= 0 && anno <= 29) anno += 2000;
    else if (anno >= 30 && anno <= 99) anno += 1900;
    if (anno < Date::MinYear || anno > Date::MaxYear) errore(ErrNum::InvalidCall);
    // Month and day may be out of range and carry over, because both are added to January 1 of the
    // year. DateSerial(2024, 14, 0) is Jan 1 2024 plus 13 months (Feb 1 2025) minus one day, which
    // is Jan 31 2025.
    const QDate d = QDate(anno, 1, 1).addMonths(m.toInteger() - 1).addDays(g.toInteger() - 1);
    // The year is checked a second time because the carried-over months and days can move the date
    // out of the supported range.
    if (!d.isValid() || d.year() < Date::MinYear || d.year() > Date::MaxYear) errore(ErrNum::InvalidCall);
    return Variant(Date::fromQDate(d));
}

// The intervals "y", "d" and "w" all reach the default branch and add days. Hour and week counts
// are multiplied in 64 bits so the product itself cannot wrap. addMonths keeps the day where it
// can and otherwise clamps it, so Jan 31 plus one month gives the last day of February.
Variant aggiungiData(IntervalloJet i, int32_t n, const Variant &v)
{
    const QDateTime dt = v.toDate().toQDateTime();
    QDateTime r;
    switch (i) {
    case IntervalloJet::Anno: r = dt.addYears(n); break;
    case IntervalloJet::Trimestre: r = dt.addMonths(3 * n); break;
    case IntervalloJet::Mese: r = dt.addMonths(n); break;
    case IntervalloJet::Settimana: r = dt.addDays(7LL * n); break;
    case IntervalloJet::Ora: r = dt.addSecs(3600LL * n); break;
    case IntervalloJet::Minuto: r = dt.addSecs(60LL * n); break;
    case IntervalloJet::Secondo: r = dt.addSecs(n); break;
    default: r = dt.addDays(n); break;
    }
    if (!r.isValid() || r.date().year() < Date::MinYear || r.date().year() > Date::MaxYear) errore(ErrNum::InvalidCall);
    return Variant(Date::fromQDateTime(r));
}

// Floor division: C++ truncates toward zero, so one is subtracted when there is a remainder and
// the signs differ. -7 / 2 truncates to -3, the remainder is -1, the signs differ, so the result
// is -4.
int64_t pavimento(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Counts the boundaries crossed between a and b, not whole units elapsed: Dec 31 2023 to Jan 1
// 2024 is 1 year. The result is negative when b precedes a. The secondi lambda builds an absolute
// second count from the Julian day and the time of day, ignoring time zones.
Variant differenzaDate(IntervalloJet i, const Variant &a, const Variant &b)
{
    const QDateTime x = a.toDate().toQDateTime(), y = b.toDate().toQDateTime();
    const QDate dx = x.date(), dy = y.date();
    const auto secondi = [](const QDateTime &t) { return t.date().toJulianDay() * 86400 + t.time().msecsSinceStartOfDay() / 1000; };
    switch (i) {
    case IntervalloJet::Anno: return intero(dy.year() - dx.year());
    case IntervalloJet::Trimestre:
        // (month - 1) / 3 gives the quarter 0 to 3. From November 2023 (quarter 3) to February
        // 2024 (quarter 0) the result is 1 * 4 + 0 - 3 = 1.
        return intero((dy.year() - dx.year()) * 4 + (dy.month() - 1) / 3 - (dx.month() - 1) / 3);
    case IntervalloJet::Mese: return intero((dy.year() - dx.year()) * 12 + dy.month() - dx.month());
    // "w" counts whole 7-day spans; the division truncates toward zero for either sign.
    case IntervalloJet::GiornoSettimana: return intero((dy.toJulianDay() - dx.toJulianDay()) / 7);
    case IntervalloJet::Settimana: {
        // Sundays passed: the Sunday that starts each date's week.
        const auto domenica = [](const QDate &d) { return d.toJulianDay() - d.dayOfWeek() % 7; };
        // Both values are Sundays, so their difference is an exact multiple of 7. Saturday to the
        // next day (Sunday) gives 1.
        return intero((domenica(dy) - domenica(dx)) / 7);
    }
    // Flooring the absolute seconds counts hour boundaries: 10:59 to 11:01 gives 1, while 11:01 to
    // 11:59 gives 0.
    case IntervalloJet::Ora: return intero(pavimento(secondi(y), 3600) - pavimento(secondi(x), 3600));
    case IntervalloJet::Minuto: return intero(pavimento(secondi(y), 60) - pavimento(secondi(x), 60));
    case IntervalloJet::Secondo: return intero(secondi(y) - secondi(x));
    // Covers "y" and "d": the plain difference in calendar days.
    default: return intero(dy.toJulianDay() - dx.toJulianDay());
    }
}

Variant cerca(const std::vector<Variant> &a)
{
    // Any Null argument, the start or the compare mode included, makes the result Null before
    // anything is read.
    for (const Variant &v : a)
        if (v.isNull()) return Variant::null();
    size_t k = 0;
    int32_t inizio = 1;
    // With three or four arguments the first is the 1-based start position, and the two texts
    // shift along by one.
    if (a.size() >= 3) {
        inizio = a[0].toLong();
        k = 1;
    }
    if (inizio < 1) errore(ErrNum::InvalidCall);
    const Variant &s1 = a[k], &s2 = a[k + 1];
    if (s1.isNull() || s2.isNull()) return Variant::null();
    // Only an explicit fourth argument of 0 selects an exact comparison; otherwise both texts are
    // folded before searching.
    const bool esatto = a.size() == 4 && a[3].toLong() == 0;
    const QString t1 = testoJet(s1), t2 = testoJet(s2);
    // An empty sought text answers the start position, even when that start lies beyond the end of
    // the text.
    if (t2.isEmpty()) return Variant(inizio);
    if (inizio > t1.size()) return Variant(static_cast<int32_t>(0));
    const qsizetype p = esatto ? t1.indexOf(t2, inizio - 1) : textFolded(t1).indexOf(textFolded(t2), inizio - 1);
    // indexOf answers -1 when the text is not found, so the result becomes 0. InStr(3, "abcabc",
    // "B") folds both texts, finds index 4 and answers 5.
    return Variant(static_cast<int32_t>(p + 1));
}

Variant formato(const std::vector<Variant> &a)
{
    if (a[0].isNull()) return Variant::null();
    // With no pattern argument an empty pattern is read; a pattern leggiFormatoJet refuses raises
    // a syntax error that quotes it, not a runtime error.
    const QString modello = a.size() > 1 ? testoJet(a[1]) : QString();
    const std::optional<FormatoJet> f = leggiFormatoJet(modello);
    if (!f) throw erroreSintassi(QStringLiteral("formato non gestito in Format: %1").arg(modello));
    return Variant(applicaFormatoJet(*f, a[0]));
}

} // namespace

const FirmaJet *funzioneJet(QStringView nome)
{
    // A linear scan; the first name that matches wins.
    for (const FirmaJet &f : kFunzioni)
        if (nome.compare(QLatin1String(f.nome), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Relies on the enumeration order: Count through Max come first.
bool aggregata(FnJet f) { return f <= FnJet::Max; }

std::optional<IntervalloJet> intervalloJet(QStringView t)
{
    struct Voce { const char *testo; IntervalloJet i; };
    // Each text is compared whole, so "yyyy" and "y" cannot shadow each other. "y" is the day of
    // the year and "w" the weekday.
    static const Voce voci[] = {{"yyyy", IntervalloJet::Anno}, {"q", IntervalloJet::Trimestre}, {"m", IntervalloJet::Mese},
                                {"y", IntervalloJet::GiornoAnno}, {"d", IntervalloJet::Giorno},
                                {"w", IntervalloJet::GiornoSettimana}, {"ww", IntervalloJet::Settimana},
                                {"h", IntervalloJet::Ora}, {"n", IntervalloJet::Minuto}, {"s", IntervalloJet::Secondo}};
    for (const Voce &v : voci)
        if (t.compare(QLatin1String(v.testo), Qt::CaseInsensitive) == 0) return v.i;
    return std::nullopt;
}

TipoJet tipoFunzioneJet(FnJet f, const std::vector<TipoJet> &a)
{
    // Ignoto stands in for the first type when the call has no arguments (Date, Now).
    const TipoJet primo = a.empty() ? TipoJet::Ignoto : a[0];
    switch (f) {
    case FnJet::Count: return TipoJet::Lungo;
    case FnJet::Sum:
        // Whole numbers sum beyond 32 bits: the engine's own type tells.
        return primo == TipoJet::Valuta || primo == TipoJet::Doppio ? primo : TipoJet::Ignoto;
    // Currency averages stay Currency and an unknown type stays unknown; every other average is a
    // Double.
    case FnJet::Avg: return primo == TipoJet::Valuta ? TipoJet::Valuta : primo == TipoJet::Ignoto ? primo : TipoJet::Doppio;
    case FnJet::Min: case FnJet::Max: return primo;
    // Indexes a[1] and a[2] directly, so the argument count must already have been checked against
    // kFunzioni.
    case FnJet::IIf: return tipoComune(a[1], a[2]);
    // With one argument, a literal Null yields Long, since the Empty that Nz then answers becomes
    // 0 in a number.
    case FnJet::Nz: return a.size() == 2 ? tipoComune(a[0], a[1]) : primo == TipoJet::Null ? TipoJet::Lungo : primo;
    case FnJet::IsNull: return TipoJet::Logico;
    case FnJet::Len: case FnJet::InStr: case FnJet::CLng: case FnJet::DateDiff: return TipoJet::Lungo;
    case FnJet::Left: case FnJet::Right: case FnJet::Mid: case FnJet::UCase: case FnJet::LCase: case FnJet::Trim:
    case FnJet::LTrim: case FnJet::RTrim: case FnJet::Space: case FnJet::CStr: case FnJet::Format:
        return TipoJet::Testo;
    case FnJet::Val: case FnJet::CDbl: return TipoJet::Doppio;
    case FnJet::CInt: case FnJet::Sgn: case FnJet::Year: case FnJet::Month: case FnJet::Day: case FnJet::Hour:
    case FnJet::Minute: case FnJet::Second: case FnJet::Weekday:
        return TipoJet::Intero;
    case FnJet::CCur: return TipoJet::Valuta;
    case FnJet::Int: case FnJet::Fix:
        if (primo == TipoJet::Logico) return TipoJet::Intero;
        return primo == TipoJet::Testo ? TipoJet::Doppio : primo;
    case FnJet::Abs:
        // Matches assoluto, which returns these types through intero as a 32-bit Long.
        if (primo == TipoJet::Logico || primo == TipoJet::Intero) return TipoJet::Lungo;
        return primo == TipoJet::Testo || primo == TipoJet::Data ? TipoJet::Doppio : primo;
    case FnJet::Round:
        if (primo == TipoJet::Logico) return TipoJet::Intero;
        return primo == TipoJet::Testo || primo == TipoJet::Data ? TipoJet::Doppio : primo;
    case FnJet::DateSerial: case FnJet::DateAdd: case FnJet::Date: case FnJet::Now: return TipoJet::Data;
    }
    // Every enumerator has a case above, so this line is reached only for a value outside the
    // enumeration.
    return TipoJet::Ignoto;
}

Variant chiamaFunzioneJet(FnJet f, const std::vector<Variant> &a)
{
    switch (f) {
    // Both branches have already been evaluated by the caller; only the choice is made here, and a
    // Null condition raises 94.
    case FnJet::IIf: return richiesto(a[0]).toBool() ? a[1] : a[2];
    case FnJet::Nz:
        if (!a[0].isNull()) return a[0];
        return a.size() == 2 ? a[1] : Variant(); // Empty: 0 to a number, "" to a text
    case FnJet::IsNull: return Variant(a[0].isNull());
    case FnJet::Val: return Variant(valJet(testoJet(richiesto(a[0]))));
    case FnJet::CStr: return Variant(testoJet(richiesto(a[0])));
    case FnJet::CLng: return Variant(richiesto(a[0]).toLong());
    case FnJet::CInt: return Variant(richiesto(a[0]).toInteger());
    case FnJet::CDbl: return Variant(richiesto(a[0]).toDouble());
    case FnJet::CCur: return Variant(richiesto(a[0]).toCurrency());
    case FnJet::Date: return Variant(Date::today());
    case FnJet::Now: return Variant(Date::now());
    case FnJet::InStr: return cerca(a);
    case FnJet::Format: return formato(a);
    // The interval is checked before the dates, so a bad interval text raises InvalidCall even
    // when a date is Null.
    case FnJet::DateAdd: case FnJet::DateDiff: {
        const auto i = intervalloJet(testoJet(richiesto(a[0])));
        if (!i) errore(ErrNum::InvalidCall);
        if (a[1].isNull() || a[2].isNull()) return Variant::null();
        return f == FnJet::DateAdd ? aggiungiData(*i, a[1].toLong(), a[2]) : differenzaDate(*i, a[1], a[2]);
    }
    default: break;
    }
    // From here on, any Null argument gives a Null result.
    for (const Variant &v : a)
        if (v.isNull()) return Variant::null();
    switch (f) {
    // Counts UTF-16 code units, the length of the QString.
    case FnJet::Len: return Variant(static_cast<int32_t>(testoJet(a[0]).size()));
    case FnJet::Left: return Variant(testoJet(a[0]).left(nonNegativo(a[1])));
    case FnJet::Right: return Variant(testoJet(a[0]).right(nonNegativo(a[1])));
    case FnJet::Mid: {
        // Mid's start is 1-based and must be at least 1; it becomes a 0-based offset for
        // QString::mid.
        const int32_t inizio = a[1].toLong();
        if (inizio < 1) errore(ErrNum::InvalidCall);
        const QString t = testoJet(a[0]);
        return Variant(a.size() == 3 ? t.mid(inizio - 1, nonNegativo(a[2])) : t.mid(inizio - 1));
    }
    case FnJet::UCase: return Variant(testoJet(a[0]).toUpper());
    case FnJet::LCase: return Variant(testoJet(a[0]).toLower());
    case FnJet::Trim: return Variant(spazi(testoJet(a[0]), true, true));
    case FnJet::LTrim: return Variant(spazi(testoJet(a[0]), true, false));
    case FnJet::RTrim: return Variant(spazi(testoJet(a[0]), false, true));
    case FnJet::Space: {
        // The cap is 1 << 24, that is 16777216 spaces.
        const int32_t n = nonNegativo(a[0]);
        if (n > (1 << 24)) errore(7); // out of memory, rather than taking it all
        return Variant(QString(n, QLatin1Char(' ')));
    }
    case FnJet::Int: return parteIntera(a[0], false);
    case FnJet::Fix: return parteIntera(a[0], true);
    case FnJet::Abs: return assoluto(a[0]);
    case FnJet::Sgn: {
        const Variant &v = a[0];
        const int s = v.type() == Variant::Type::Currency ? (v.toCurrency().units() > 0) - (v.toCurrency().units() < 0)
                                                          : (v.toDouble() > 0) - (v.toDouble() < 0);
        return Variant(static_cast<int16_t>(s));
    }
    // The decimals default to 0; a negative count raises 5.
    case FnJet::Round: return arrotonda(a[0], a.size() == 2 ? nonNegativo(a[1]) : 0);
    case FnJet::Year: case FnJet::Month: case FnJet::Day: case FnJet::Hour: case FnJet::Minute: case FnJet::Second:
    case FnJet::Weekday:
        return parteData(f, a[0]);
    case FnJet::DateSerial: return dataSeriale(a[0], a[1], a[2]);
    default: break;
    }
    // Only the aggregates Count to Max reach this line, because every other function has returned
    // above.
    throw erroreDb(3085, QStringLiteral("funzione aggregata fuori posto"));
}

double valJet(QStringView testo)
{
    std::string s;
    s.reserve(static_cast<size_t>(testo.size()));
    // Whitespace is skipped anywhere, not only at the start, so "1 2 3" reads as 123. Characters
    // outside ASCII become 0x7f, which ends the digit scan.
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\n' || u == '\r') continue;
        s.push_back(u < 128 ? static_cast<char>(u) : '\x7f');
    }
    size_t i = 0;
    std::string n;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.push_back(s[i++]);
    bool cifre = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { n.push_back(s[i++]); cifre = true; }
    if (i < s.size() && s[i] == '.') {
        n.push_back(s[i++]);
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { n.push_back(s[i++]); cifre = true; }
    }
    // A sign or a point without digits reads as 0.
    if (!cifre) return 0.0;
    // An exponent marker of e or d in either case counts only when a digit follows (after an
    // optional sign), and d is written as e. " 1 2.5d2x" becomes "12.5e2", which is 1250, while
    // "1e+" reads as 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t k = i + 1;
        std::string e = "e";
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) e.push_back(s[k++]);
        if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            while (k < s.size() && s[k] >= '0' && s[k] <= '9') e.push_back(s[k++]);
            n += e;
        }
    }
    // from_chars: the process locale's decimal sign must not matter
    double v = 0.0;
    // from_chars does not accept a leading '+', so it is skipped. n is not empty here because
    // cifre is true.
    const char *p = n.c_str() + (n[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(p, n.c_str() + n.size(), v);
    // "1e999" sets result_out_of_range and raises Overflow rather than answering infinity.
    if (r.ec == std::errc::result_out_of_range || !std::isfinite(v)) errore(ErrNum::Overflow);
    return v;
}
