#include "istruzionisqlite.h"

#include "errori.h"
#include "esecuzione.h"

#include <QStringDecoder>
#include <sqlite3.h>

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

// A text bound as UTF-16, its length in bytes; a Null text as the empty one (the caller binds
// Null itself where Null is meant).
int legaTesto(sqlite3_stmt *s, int pos, const QString &t, void (*durata)(void *))
{
    const void *dati = t.isNull() ? static_cast<const void *>(u"") : static_cast<const void *>(t.utf16());
    return sqlite3_bind_text16(s, pos, dati, static_cast<int>(t.size() * qsizetype(sizeof(QChar))), durata);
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

QVariant valoreColonna(sqlite3_stmt *s, int colonna, QByteArray *grezzo)
{
    switch (sqlite3_column_type(s, colonna)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(s, colonna)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, colonna));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, colonna)),
                                   sqlite3_column_bytes(s, colonna)));
    default: {
        const auto *u = reinterpret_cast<const char *>(sqlite3_column_text(s, colonna));
        const qsizetype n = sqlite3_column_bytes(s, colonna);
        qsizetype ascii = 0;
        while (ascii < n && static_cast<unsigned char>(u[ascii]) < 0x80) ++ascii;
        if (ascii == n)
            return QVariant(n ? QString::fromLatin1(u, n) : QStringLiteral("")); // "" is not Null
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString testo = utf8.decode(QByteArrayView(u, n));
        if (!utf8.hasError())
            return QVariant(std::move(testo));
        // Another program stored bytes that are not a text: they are kept, so that the row can
        // be found again as it is stored.
        if (grezzo) *grezzo = QByteArray(u, n);
        const auto *p = static_cast<const QChar *>(sqlite3_column_text16(s, colonna));
        return QVariant(QString(p, sqlite3_column_bytes16(s, colonna) / qsizetype(sizeof(QChar))));
    }
    }
}

QString nomeColonna(sqlite3_stmt *s, int colonna)
{
    QString nome(static_cast<const QChar *>(sqlite3_column_name16(s, colonna)));
    nome.remove(QLatin1Char('"'));
    return nome;
}

int numeroColonne(sqlite3_stmt *s) { return sqlite3_column_count(s); }

IstruzioniSqlite::Lettura &IstruzioniSqlite::prepara(const QString &sql)
{
    const auto it = m_letture.find(sql);
    if (it != m_letture.end())
        return it->second;
    // The texts of a program are few; a bound keeps one that builds texts without end in check.
    if (m_letture.size() >= 512)
        svuota();
    Lettura l;
    l.stmt = preparaTesto(sql);
    return m_letture.emplace(sql, std::move(l)).first->second;
}

sqlite3_stmt *IstruzioniSqlite::preparaTesto(const QString &sql)
{
    sqlite3_stmt *s = nullptr;
    const int r = sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (r != SQLITE_OK || !s) {
        if (s) sqlite3_finalize(s);
        if (r == SQLITE_OK) // nothing but blanks or a comment: no columns, no rows
            throw erroreSintassi(QStringLiteral("istruzione vuota"));
        guasto();
    }
    return s;
}

int IstruzioniSqlite::eseguiPropria(sqlite3_stmt *s, const std::vector<QVariant> &valori, int colonne, std::vector<QVariant> &riga)
{
    Azzera azzera{s};
    for (size_t k = 0; k < valori.size(); ++k)
        if (legaVariante(s, static_cast<int>(k) + 1, valori[k]) != SQLITE_OK) guasto();
    if (passo(s)) {
        riga.reserve(static_cast<size_t>(colonne));
        for (int k = 0; k < colonne; ++k) riga.push_back(valoreColonna(s, k));
        while (passo(s)) {}
    }
    return righeCambiate();
}

int IstruzioniSqlite::legaVariante(sqlite3_stmt *s, int pos, const QVariant &v)
{
    // As Qt's driver binds them, so that a row holds the same values either way: a Null text or
    // byte array is Null, a whole number is an integer, a text a text (values outlive the step).
    if (v.isNull()) return sqlite3_bind_null(s, pos);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const auto *t = static_cast<const QString *>(v.constData());
        if (t->isNull()) return sqlite3_bind_null(s, pos);
        return legaTesto(s, pos, *t, SQLITE_STATIC);
    }
    case QMetaType::QByteArray: {
        const auto *b = static_cast<const QByteArray *>(v.constData());
        if (b->isNull()) return sqlite3_bind_null(s, pos);
        return sqlite3_bind_blob(s, pos, b->constData(), static_cast<int>(b->size()), SQLITE_STATIC);
    }
    case QMetaType::Int: case QMetaType::Bool: return sqlite3_bind_int(s, pos, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(s, pos, v.toDouble());
    case QMetaType::UInt: case QMetaType::LongLong: return sqlite3_bind_int64(s, pos, v.toLongLong());
    default: return legaTesto(s, pos, v.toString(), SQLITE_TRANSIENT);
    }
}

int IstruzioniSqlite::righeCambiate() const { return sqlite3_changes(m_db); }

int64_t IstruzioniSqlite::totaleCambiate() const { return sqlite3_total_changes64(m_db); }

IstruzioniSqlite::~IstruzioniSqlite()
{
    svuota();
    sqlite3_finalize(m_versione);
}

bool IstruzioniSqlite::ripreparata(Lettura &l)
{
    const int n = sqlite3_stmt_status(l.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (n == l.ripreparazioni) return false;
    l.ripreparazioni = n;
    return true;
}

int IstruzioniSqlite::versioneSchema()
{
    if (!m_versione &&
        sqlite3_prepare_v3(m_db, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &m_versione, nullptr) != SQLITE_OK)
        guasto();
    Azzera azzera{m_versione};
    if (!passo(m_versione)) return 0;
    return sqlite3_column_int(m_versione, 0);
}

void IstruzioniSqlite::svuota()
{
    for (auto &[testo, l] : m_letture) sqlite3_finalize(l.stmt);
    m_letture.clear();
}

IstruzioniSqlite::Azzera::~Azzera()
{
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

void IstruzioniSqlite::lega(sqlite3_stmt *s, const std::vector<ValoreLegato> &valori)
{
    for (size_t k = 0; k < valori.size(); ++k) {
        const ValoreLegato &v = valori[k];
        const int pos = static_cast<int>(k) + 1;
        const int r = v.testo ? legaTesto(s, pos, v.stringa, SQLITE_TRANSIENT) : sqlite3_bind_int64(s, pos, v.numero);
        if (r != SQLITE_OK) guasto();
    }
}

bool IstruzioniSqlite::passo(sqlite3_stmt *s)
{
    const int r = sqlite3_step(s);
    if (r == SQLITE_ROW) return true;
    if (r == SQLITE_DONE) return false;
    guasto();
}

void IstruzioniSqlite::guasto()
{
    GuastoMotore g;
    g.motore = MotoreDb::SQLite;
    g.codiceSqlite = sqlite3_extended_errcode(m_db);
    g.messaggio = QString(static_cast<const QChar *>(sqlite3_errmsg16(m_db))).trimmed();
    sollevaGuasto(g);
}
