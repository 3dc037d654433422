/*
 * Three locale-independent number readers. Each builds a plain C-locale text such as "-1234.5e3"
 * and converts it with std::from_chars, so the process locale never matters. parseNumber works out
 * the decimal and grouping signs from where "." and "," fall. parseItalianNumber accepts only "."
 * between thousands and "," before decimals. leadingNumber reads a prefix and never fails, giving
 * 0 when there is no number.
 */
#include "numparse.h"

#include <QList>

#include <algorithm>

#include <charconv>
#include <string>

namespace {

std::optional<double> toDouble(const std::string &s)
{
    double v = 0.0;
    // The whole text must be consumed; a value beyond a double's range sets an error code, so
    // "1e999" gives nullopt.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

std::optional<double> parseNumber(QStringView text)
{
    QStringView t = text.trimmed();
    if (!t.isEmpty()) {
        const QChar last = t.back();
        // Only one suffix is dropped: "5##" keeps "5#", which the final check of leftover
        // characters rejects.
        if (last == u'#' || last == u'!' || last == u'@' || last == u'%' || last == u'&')
            t.chop(1);
    }
    if (t.isEmpty())
        return std::nullopt;

    std::string out;
    qsizetype i = 0;
    // A "+" is left out of the built text, because from_chars does not take a leading plus sign.
    if (t[i] == u'-' || t[i] == u'+') {
        if (t[i] == u'-') out += '-';
        ++i;
    }
    // Mantissa: digits with separators; exponent after it.
    qsizetype mantEnd = i;
    while (mantEnd < t.size() && (isDigit(t[mantEnd]) || t[mantEnd] == u'.' || t[mantEnd] == u','))
        ++mantEnd;
    const QStringView mant = t.mid(i, mantEnd - i);
    if (mant.isEmpty())
        return std::nullopt;

    const qsizetype lastDot = mant.lastIndexOf(u'.');
    const qsizetype lastComma = mant.lastIndexOf(u',');
    QChar decimalSign;
    QChar groupSign;
    // With both signs present, the later one is decimal: in "1.234,5" the comma comes last, so ","
    // is decimal and "." groups.
    if (lastDot >= 0 && lastComma >= 0) {
        decimalSign = lastDot > lastComma ? QChar(u'.') : QChar(u',');
        groupSign = lastDot > lastComma ? QChar(u',') : QChar(u'.');
    } else if (lastComma >= 0) {
        decimalSign = u',';
        // Two or more commas can only be grouping ("1,234,567"). A single comma is always decimal,
        // so "1,234" reads as 1.234.
        if (mant.count(u',') > 1) { decimalSign = QChar(); groupSign = u','; }
    } else if (lastDot >= 0) {
        decimalSign = u'.';
        if (mant.count(u'.') > 1) { decimalSign = QChar(); groupSign = u'.'; }
    }
    // Grouped digits come in threes after the first group.
    if (!groupSign.isNull()) {
        // Only the integer part is checked for grouping. In "12,345.6" the groups are "12" and
        // "345"; "1234,567.8" fails because its first group has four digits.
        const qsizetype decPos = decimalSign.isNull() ? mant.size() : mant.lastIndexOf(decimalSign);
        const QStringView intPart = mant.left(decPos);
        const auto groups = intPart.split(groupSign);
        for (qsizetype g = 0; g < groups.size(); ++g) {
            if (groups[g].isEmpty() || (g > 0 && groups[g].size() != 3) || (g == 0 && groups[g].size() > 3))
                return std::nullopt;
        }
    }
    bool anyDigit = false;
    // Decimal signs become ".", grouping signs are dropped, and any other character rejects the
    // text.
    for (QChar c : mant) {
        if (isDigit(c)) { out += static_cast<char>(c.unicode()); anyDigit = true; }
        else if (c == decimalSign) out += '.';
        else if (c != groupSign) return std::nullopt;
    }
    // A mantissa of separators alone, such as ".", is no number.
    if (!anyDigit)
        return std::nullopt;
    i = mantEnd;
    // An exponent needs at least one digit, so "1e" and "1e-" fail.
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        out += 'e';
        ++i;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            if (t[i] == u'-') out += '-';
            ++i;
        }
        const qsizetype expStart = i;
        while (i < t.size() && isDigit(t[i])) out += static_cast<char>(t[i++].unicode());
        if (i == expStart)
            return std::nullopt;
    }
    // Anything left over, such as "12abc" or a blank inside the number, rejects the whole text.
    if (i != t.size())
        return std::nullopt;
    return toDouble(out);
}

std::optional<double> parseItalianNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    const bool sign = t.startsWith(u'-') || t.startsWith(u'+');
    const qsizetype comma = t.indexOf(u',');
    // The whole part runs from after the sign to the first comma. A second comma falls into the
    // decimals and fails the digit check there.
    const QStringView whole = t.mid(sign ? 1 : 0, comma < 0 ? -1 : comma - (sign ? 1 : 0));
    const QStringView decimals = comma < 0 ? QStringView() : t.mid(comma + 1);
    const auto onlyDigits = [](QStringView s) { return std::all_of(s.begin(), s.end(), isDigit); };
    // A lone "," or a bare sign has neither part, so it gives nullopt.
    if (!onlyDigits(decimals) || (whole.isEmpty() && decimals.isEmpty()))
        return std::nullopt;
    // the thousands grouped by ".": a first group of one to three digits, then groups of three
    const QList<QStringView> groups = whole.split(u'.');
    std::string out = t.startsWith(u'-') ? "-" : "";
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QStringView group = groups[g];
        // A single group may have any length ("12345"). Otherwise the first group has one to three
        // digits and each later group exactly three: "12.345.678" is accepted, while "1.5" fails
        // on its one-digit second group.
        const bool grouped = groups.size() == 1 || (g == 0 ? !group.isEmpty() && group.size() <= 3 : group.size() == 3);
        if (!grouped || !onlyDigits(group))
            return std::nullopt;
        out += group.toString().toStdString();
    }
    // An empty whole part, as in ",5" or "-,5", becomes "0", giving "0.5" or "-0.5".
    if (whole.isEmpty())
        out += '0';
    if (!decimals.isEmpty())
        out += '.' + decimals.toString().toStdString();
    return toDouble(out);
}

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    // Only blanks and tabs are skipped here, not other whitespace.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string out;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') out += '-';
        ++i;
    }
    bool anyDigit = false, seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) { out += static_cast<char>(c.unicode()); anyDigit = true; }
        else if ((c == u'.' || c == u',') && !seenPoint) { out += '.'; seenPoint = true; }
        else break;
    }
    if (!anyDigit)
        return 0.0;
    // A number ending at its decimal sign, such as "7, x", loses the point before conversion and
    // reads as 7.
    if (out.back() == '.') out.pop_back();
    // A digit run too long for a double gives 0 instead of failing.
    return toDouble(out).value_or(0.0);
}
