/*
 * Builds the literal texts through which values enter a statement, and reads date texts back into
 * Date values. letteraleTesto wraps a text in single quotes and doubles any quote inside it.
 * letteraleDouble writes a number with std::to_chars, and testoIso prints a date with snprintf.
 * leggiDataIso checks the fixed ISO positions directly and hands looser times to ora. leggiDataJet
 * tries ISO first, then month/day/year. Both readers end in costruisci, which checks every range
 * before it builds the Date.
 */
#include "letterali.h"

#include "apperror.h"

#include <charconv>
#include <cmath>

QString letteraleTesto(QStringView testo)
{
    // Two extra characters for the quotes; each doubled quote grows the text further, e.g. it's
    // becomes 'it''s'.
    QString s;
    s.reserve(testo.size() + 2);
    s.append(QLatin1Char('\''));
    for (const QChar c : testo) {
        // A NUL at any position makes the call throw, so a partly built literal is never returned.
        if (c.unicode() == 0)
            throw AppError(ErrNum::InvalidCall, QStringLiteral("Il testo contiene un carattere nullo e non può entrare in un'istruzione SQL"));
        if (c == QLatin1Char('\''))
            s.append(QLatin1Char('\''));
        s.append(c);
    }
    s.append(QLatin1Char('\''));
    return s;
}

QString letteraleDouble(double valore)
{
    // Infinity and NaN have no literal form, so they raise the overflow error.
    if (!std::isfinite(valore))
        throw AppError::standard(ErrNum::Overflow);
    char buf[64];
    // Without a format argument, to_chars gives the shortest text that reads back as the same
    // double, always with "." (0.1 gives "0.1", 1e300 gives "1e+300"); 64 bytes is more than any
    // double needs.
    const auto r = std::to_chars(buf, buf + sizeof buf, valore);
    return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}

QString testoIso(const Date &d, bool conOra)
{
    const QDateTime dt = d.toQDateTime();
    const QDate g = dt.date();
    char buf[32];
    // A date that carries a time of day always gets the time part, even when conOra is false.
    if (conOra || d.hasTime()) {
        const QTime t = dt.time();
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", g.year(), g.month(), g.day(), t.hour(), t.minute(),
                      t.second());
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", g.year(), g.month(), g.day());
    }
    return QString::fromLatin1(buf);
}

namespace {

bool cifre(QStringView s, qsizetype da, qsizetype n, int &v)
{
    // The n digits starting at da must lie inside s, otherwise the call fails and v is left
    // untouched.
    if (da + n > s.size()) return false;
    v = 0;
    for (qsizetype i = da; i < da + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9') return false;
        // Accumulated left to right: "2024" gives 2, 20, 202, 2024.
        v = v * 10 + (c - '0');
    }
    return true;
}

std::optional<Date> costruisci(int y, int m, int d, int hh, int mi, int ss)
{
    // QDate::isValid rejects days such as 31 April or 29 February outside leap years; hours,
    // minutes and seconds are capped here because the readers only check that they are digits.
    if (y < Date::MinYear || y > Date::MaxYear || !QDate::isValid(y, m, d) || hh > 23 || mi > 59 || ss > 59)
        return std::nullopt;
    return Date::fromYmd(y, m, d, hh, mi, ss);
}

// "hh:mm[:ss]" from position p to the end.
bool ora(QStringView s, qsizetype p, int &hh, int &mi, int &ss)
{
    hh = mi = ss = 0;
    // Nothing after p counts as midnight.
    if (p >= s.size()) return true;
    QStringView t = s.mid(p).trimmed();
    // Only digits and separators: a sign would move the date to another day.
    for (const QChar c : t)
        if (!c.isDigit() && c != QLatin1Char(':') && c != QLatin1Char('.')) return false;
    const auto parti = t.split(QLatin1Char(':'));
    // Two or three parts only: "10:30" or "10:30:15".
    if (parti.size() < 2 || parti.size() > 3) return false;
    bool ok1 = false, ok2 = false, ok3 = true;
    hh = parti[0].toInt(&ok1);
    mi = parti[1].toInt(&ok2);
    if (parti.size() == 3) {
        QStringView sec = parti[2];
        // Fractions of a second are dropped, not rounded: "10:30:15.9" gives 15.
        const qsizetype punto = sec.indexOf(QLatin1Char('.'));
        if (punto >= 0) sec = sec.left(punto);
        ss = sec.toInt(&ok3);
    }
    return ok1 && ok2 && ok3;
}

} // namespace


std::optional<Date> leggiDataIso(QStringView s)
{
    int y, m, d;
    // The date part sits at fixed positions: "2024-03-05" has '-' at 4 and 7 and digits everywhere
    // else.
    if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-') || !cifre(s, 0, 4, y) || !cifre(s, 5, 2, m) ||
        !cifre(s, 8, 2, d))
        return std::nullopt;
    int hh = 0, mi = 0, ss = 0;
    if (s.size() > 10) {
        // Only a space or 'T' may follow the date.
        if (s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T')) return std::nullopt;
        // The fast path takes exactly "hh:mm:ss" at 11..18, with either nothing after it or a '.'
        // whose digits are ignored. Any other shape (one-digit hours, no seconds, spaces) goes
        // through ora.
        if (s.size() >= 19 && s[13] == QLatin1Char(':') && s[16] == QLatin1Char(':') && cifre(s, 11, 2, hh) &&
            cifre(s, 14, 2, mi) && cifre(s, 17, 2, ss) && (s.size() == 19 || s[19] == QLatin1Char('.'))) {
            // the common case
        } else if (!ora(s, 11, hh, mi, ss)) {
            return std::nullopt;
        }
    }
    return costruisci(y, m, d, hh, mi, ss);
}

std::optional<Date> leggiDataJet(QStringView testo)
{
    // Blanks around the text are dropped before either form is tried.
    const QStringView s = testo.trimmed();
    if (auto d = leggiDataIso(s)) return d;
    // m/d/yyyy [time]
    const qsizetype spazio = s.indexOf(QLatin1Char(' '));
    // The date is everything before the first space; the rest is the time.
    const QStringView data = spazio < 0 ? s : s.left(spazio);
    const auto parti = data.split(QLatin1Char('/'));
    if (parti.size() != 3) return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int m = parti[0].toInt(&ok1), d = parti[1].toInt(&ok2);
    int y = parti[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return std::nullopt;
    // Years of one or two digits pivot at 30: "3/5/24" gives 5 March 2024, "3/5/45" gives 5 March
    // 1945.
    if (parti[2].size() <= 2) y += y < 30 ? 2000 : 1900;
    int hh = 0, mi = 0, ss = 0;
    // A time after the space must parse, or the whole text is refused.
    if (spazio >= 0 && !ora(s, spazio + 1, hh, mi, ss)) return std::nullopt;
    return costruisci(y, m, d, hh, mi, ss);
}
