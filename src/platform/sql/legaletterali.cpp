#include "legaletterali.h"

namespace {

// Digits with a decimal point and/or an exponent, as SQL writes a decimal number.
bool decimaleSemplice(QStringView t)
{
    qsizetype k = 0, cifre = 0;
    while (k < t.size() && t[k].isDigit()) ++k, ++cifre;
    if (k < t.size() && t[k] == QLatin1Char('.'))
        for (++k; k < t.size() && t[k].isDigit(); ++k) ++cifre;
    if (cifre == 0) return false;
    if (k < t.size() && (t[k] == QLatin1Char('e') || t[k] == QLatin1Char('E'))) {
        ++k;
        if (k < t.size() && (t[k] == QLatin1Char('+') || t[k] == QLatin1Char('-'))) ++k;
        const qsizetype esponente = k;
        while (k < t.size() && t[k].isDigit()) ++k;
        if (k == esponente) return false;
    }
    return k == t.size();
}

bool inizioNome(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool dentroNome(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Where the quoted part that opens at `i` ends (the index of its closing character), a doubled
// closing character standing for itself; -1 when it is not closed.
qsizetype fineQuotata(QStringView sql, qsizetype i, QChar chiusura, QString *contenuto)
{
    bool doppie = false;
    for (qsizetype j = i + 1; j < sql.size(); ++j) {
        if (sql[j] != chiusura) continue;
        if (chiusura != QLatin1Char(']') && j + 1 < sql.size() && sql[j + 1] == chiusura) {
            doppie = true;
            ++j;
            continue;
        }
        if (contenuto) {
            *contenuto = sql.mid(i + 1, j - i - 1).toString();
            if (doppie) contenuto->replace(QString(2, chiusura), QString(chiusura));
        }
        return j;
    }
    return -1;
}

} // namespace

QString numeraSegnaposto(const QString &sql, int quanti)
{
    if (quanti == 0) return sql;
    QString t;
    t.reserve(sql.size() + 2 * quanti);
    int k = 0;
    QChar apice;
    for (const QChar c : sql) {
        if (!apice.isNull()) {
            if (c == apice) apice = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            apice = c;
        } else if (c == QLatin1Char('?')) {
            t += QLatin1Char('$') + QString::number(++k);
            continue;
        }
        t += c;
    }
    return t;
}

namespace {

// The scan of legaLetterali: the text is copied in spans, up to each literal that becomes a
// parameter. Each step reads one token at `i` and moves past it.
class Legatura {
public:
    Legatura(QStringView sql, bool argomenti, bool decimali) : m_sql(sql), m_n(sql.size()), m_argomenti(argomenti), m_decimali(decimali) {}
    // False when the statement goes as written (a quote not closed, parameters or comments of
    // its own).
    bool scorri();
    TestoLegato &risultato() { return m_out; }
    qsizetype copiato() const { return m_copiato; }

private:
    QChar at(qsizetype k) const { return k < m_n ? m_sql[k] : QChar(); }
    bool lega(bool numero) const
    {
        return m_dopoConfronto || (m_argomenti && m_dopoSeparatore && !(numero && m_profonditaBy == m_profondita));
    }
    void parametro(qsizetype da, qsizetype a)
    {
        m_out.sql.append(m_sql.mid(m_copiato, da - m_copiato));
        m_out.sql += QLatin1Char('?');
        m_copiato = a;
    }
    void dopoValore() { m_dopoConfronto = m_dopoSeparatore = false; }
    bool testo(qsizetype &i);
    bool quotato(qsizetype &i);
    void nome(qsizetype &i);
    bool segno(qsizetype i) const
    {
        return m_sql[i] == QLatin1Char('-') && lega(true) &&
               (at(i + 1).isDigit() || (at(i + 1) == QLatin1Char('.') && at(i + 2).isDigit()));
    }
    bool inizioNumero(qsizetype i) const
    {
        return segno(i) || m_sql[i].isDigit() || (m_sql[i] == QLatin1Char('.') && at(i + 1).isDigit());
    }
    void numero(qsizetype &i);
    void operatore(qsizetype &i);

    QStringView m_sql;
    qsizetype m_n;
    bool m_argomenti;
    bool m_decimali;
    TestoLegato m_out;
    qsizetype m_copiato = 0;
    bool m_dopoConfronto = false;
    bool m_dopoSeparatore = false; // after "(" or ","
    int m_profondita = 0;
    int m_profonditaBy = -1; // the depth of an ORDER BY or GROUP BY list, whose numbers are positions
};

bool Legatura::scorri()
{
    qsizetype i = 0;
    while (i < m_n) {
        const QChar c = m_sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            if (!testo(i)) return false;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            if (!quotato(i)) return false;
        } else if (inizioNome(c)) {
            nome(i);
        } else if (inizioNumero(i)) {
            numero(i);
        } else if (c == QLatin1Char(':') && at(i + 1) == QLatin1Char(':')) {
            // PostgreSQL's cast ("::") is an operator, not a parameter.
            i += 2;
            dopoValore();
        } else if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$') ||
                   (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) ||
                   (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*'))) {
            return false; // parameters or comments of its own
        } else {
            operatore(i);
        }
    }
    return true;
}

bool Legatura::testo(qsizetype &i)
{
    QString valore;
    const qsizetype fine = fineQuotata(m_sql, i, QLatin1Char('\''), &valore);
    if (fine < 0) return false;
    if (lega(false)) {
        parametro(i, fine + 1);
        m_out.valori.push_back({true, 0, std::move(valore)});
    }
    i = fine + 1;
    dopoValore();
    return true;
}

bool Legatura::quotato(qsizetype &i)
{
    const QChar c = m_sql[i];
    const qsizetype fine = fineQuotata(m_sql, i, c == QLatin1Char('[') ? QLatin1Char(']') : c, nullptr);
    if (fine < 0) return false;
    i = fine + 1;
    dopoValore();
    return true;
}

void Legatura::nome(qsizetype &i)
{
    qsizetype j = i + 1;
    while (j < m_n && dentroNome(m_sql[j])) ++j;
    const QStringView parola = m_sql.mid(i, j - i);
    if (parola.compare(QLatin1String("BY"), Qt::CaseInsensitive) == 0) {
        m_profonditaBy = m_profondita;
    } else if (m_profonditaBy == m_profondita) {
        for (const char *fine : {"LIMIT", "HAVING", "UNION", "INTERSECT", "EXCEPT", "WINDOW"})
            if (parola.compare(QLatin1String(fine), Qt::CaseInsensitive) == 0) m_profonditaBy = -1;
    }
    i = j;
    dopoValore();
}

// A number, or a sign where a value may be bound right before a number: the signed number is
// the value.
void Legatura::numero(qsizetype &i)
{
    const bool conSegno = segno(i);
    const qsizetype inizio = conSegno ? i + 1 : i;
    qsizetype j = inizio;
    while (j < m_n && m_sql[j].isDigit()) ++j;
    const bool semplice = !(at(j) == QLatin1Char('.') || dentroNome(at(j)));
    if (!semplice) {
        // A decimal or an exponent: copied as it stands.
        while (j < m_n && (dentroNome(m_sql[j]) || m_sql[j] == QLatin1Char('.') ||
                           ((m_sql[j] == QLatin1Char('+') || m_sql[j] == QLatin1Char('-')) &&
                            (m_sql[j - 1] == QLatin1Char('e') || m_sql[j - 1] == QLatin1Char('E')))))
            ++j;
    }
    // The number's own magnitude must be a whole number of 64 bits, as the engines type it; a
    // cast right after it would apply before the sign.
    bool ok = false;
    const qint64 v = semplice ? m_sql.mid(inizio, j - inizio).toLongLong(&ok) : 0;
    const bool cast = at(j) == QLatin1Char(':') && at(j + 1) == QLatin1Char(':');
    if (lega(true) && ok && !(conSegno && cast)) {
        parametro(i, j);
        m_out.valori.push_back({false, conSegno ? -v : v, {}});
    } else if (lega(true) && !semplice && m_decimali && !cast && decimaleSemplice(m_sql.mid(inizio, j - inizio))) {
        parametro(i, j);
        m_out.valori.push_back({false, 0, m_sql.mid(i, j - i).toString(), true});
    } else if (conSegno) {
        j = i + 1; // the sign alone; the number follows as it stands
    }
    i = j;
    dopoValore();
}

void Legatura::operatore(qsizetype &i)
{
    const QChar c = m_sql[i];
    // Operators: "=", "==", "<", "<=", "<>", ">", ">=", "!=" compare; "<<", ">>" shift.
    const QChar d = at(i + 1);
    qsizetype lunghezza = 1;
    bool confronto = false;
    if (c == QLatin1Char('=')) {
        confronto = true;
        lunghezza = d == QLatin1Char('=') ? 2 : 1;
    } else if (c == QLatin1Char('<')) {
        confronto = d != QLatin1Char('<');
        lunghezza = (d == QLatin1Char('=') || d == QLatin1Char('>') || d == QLatin1Char('<')) ? 2 : 1;
    } else if (c == QLatin1Char('>')) {
        confronto = d != QLatin1Char('>');
        lunghezza = (d == QLatin1Char('=') || d == QLatin1Char('>')) ? 2 : 1;
    } else if (c == QLatin1Char('!') && d == QLatin1Char('=')) {
        confronto = true;
        lunghezza = 2;
    }
    if (c == QLatin1Char('(')) {
        ++m_profondita;
    } else if (c == QLatin1Char(')')) {
        if (m_profonditaBy == m_profondita) m_profonditaBy = -1;
        --m_profondita;
    }
    i += lunghezza;
    m_dopoConfronto = confronto;
    m_dopoSeparatore = c == QLatin1Char('(') || c == QLatin1Char(',');
}

} // namespace

TestoLegato legaLetterali(QStringView sql, bool argomenti, bool decimali)
{
    const auto intero = [&] {
        TestoLegato t;
        t.sql = sql.toString();
        return t;
    };
    Legatura l(sql, argomenti, decimali);
    if (!l.scorri()) return intero();
    TestoLegato out = std::move(l.risultato());
    const qsizetype copiato = l.copiato();
    if (out.valori.empty()) return intero();
    out.sql.append(sql.mid(copiato));
    return out;
}
