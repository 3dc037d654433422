/*
 * Reads result sets through a statement handle of its own on the connection m_hdbc, without Qt's
 * driver. esegui runs a text and describes its columns, righe then fetches every row into the
 * cells the caller's riga callback hands out, and cella converts each column by the Qt type
 * metaOdbc gave it. The handle is allocated lazily by pronto and freed by the destructor; the
 * cursor is closed after the last row and on every failure, so each esegui starts from a closed
 * statement.
 */
#include "lettureodbc.h"

#include "guastiodbc.h"
#include "guastipostgres.h"

#include <QDateTime>
#include <sql.h>
#include <sqlext.h>

namespace {

// The type Qt's ODBC driver gives a column of the ODBC type (the server's are signed).
QMetaType metaOdbc(SQLSMALLINT t)
{
    // Decimal and floating types are marked Double, but cella reads them as text.
    switch (t) {
    case SQL_DECIMAL: case SQL_NUMERIC: case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE:
        return QMetaType(QMetaType::Double);
    case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIT: case SQL_TINYINT:
        return QMetaType(QMetaType::Int);
    case SQL_BIGINT:
        return QMetaType(QMetaType::LongLong);
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
        return QMetaType(QMetaType::QByteArray);
    case SQL_DATE: case SQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case SQL_TIME: case SQL_TYPE_TIME:
        return QMetaType(QMetaType::QTime);
    case SQL_TIMESTAMP: case SQL_TYPE_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    default:
        return QMetaType(QMetaType::QString);
    }
}

} // namespace

LettureOdbc::~LettureOdbc()
{
    if (m_stmt) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

bool LettureOdbc::pronto()
{
    // Allocated once and reused; after a failed allocation m_stmt is reset so the next call tries
    // again.
    if (!m_stmt && !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &m_stmt))) {
        m_stmt = nullptr;
        return false;
    }
    return true;
}

GuastoMotore LettureOdbc::guasto() const { return guastoOdbc(m_stmt); }

bool LettureOdbc::esegui(const QString &sql, std::vector<Colonna> &colonne, GuastoMotore &g)
{
    if (!pronto()) {
        // No handle means no diagnostic record, so this failure has its own message and no
        // SQLSTATE.
        g.tabella = &numeroPostgres;
        g.messaggio = QStringLiteral("istruzione ODBC non disponibile");
        return false;
    }
    SQLFreeStmt(m_stmt, SQL_CLOSE); // what a caller left unread
    const SQLRETURN r = SQLExecDirectW(m_stmt, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16())),
                                       static_cast<SQLINTEGER>(sql.size()));
    SQLSMALLINT n = 0;
    // SQL_NO_DATA from the execution (a statement that touched no row) counts as success, with no
    // result columns.
    if ((!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) || !SQL_SUCCEEDED(SQLNumResultCols(m_stmt, &n))) {
        g = guasto();
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        return false;
    }
    // Only the count is compared: a vector the caller kept from an earlier query with as many
    // columns keeps its names and types undescribed.
    if (static_cast<size_t>(n) == colonne.size()) return true;
    colonne.assign(static_cast<size_t>(n), Colonna{});
    for (SQLSMALLINT i = 0; i < n; ++i) {
        SQLWCHAR nome[256];
        SQLSMALLINT lung = 0, tipo = 0, decimali = 0, nullabile = 0;
        SQLULEN dimensione = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(m_stmt, static_cast<SQLUSMALLINT>(i + 1), nome, 256, &lung, &tipo, &dimensione,
                                           &decimali, &nullabile))) {
            // Cleared so that a half-filled description is never reused by the count check above.
            colonne.clear();
            g = guasto();
            SQLFreeStmt(m_stmt, SQL_CLOSE);
            return false;
        }
        Colonna &c = colonne[static_cast<size_t>(i)];
        // lung is the name's full length even when cut, hence the clamp to the 255 characters the
        // buffer holds.
        c.nome = QString::fromUtf16(reinterpret_cast<const char16_t *>(nome), std::min<SQLSMALLINT>(lung, 255));
        c.tipoSql = tipo;
        c.meta = metaOdbc(tipo);
    }
    return true;
}

bool LettureOdbc::righe(const std::vector<Colonna> &colonne, const std::function<QVariant *()> &riga, GuastoMotore &g)
{
    const size_t n = colonne.size();
    for (;;) {
        const SQLRETURN f = SQLFetch(m_stmt);
        if (f == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(f)) {
            g = guasto();
            SQLFreeStmt(m_stmt, SQL_CLOSE);
            return false;
        }
        QVariant *celle = riga();
        for (size_t i = 0; i < n; ++i) celle[i] = cella(static_cast<int>(i), colonne[i]);
    }
    // All rows read: the cursor is closed for the next esegui.
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    return true;
}

QString LettureOdbc::testo(int i, bool largo, bool &nullo)
{
    // A text as long as the buffer comes in pieces, each call giving what is left.
    if (m_buffer.size() < 1024) m_buffer.resize(1024);
    QString out;
    nullo = false;
    const SQLSMALLINT tipoC = largo ? SQL_C_WCHAR : SQL_C_CHAR;
    const SQLLEN unita = largo ? static_cast<SQLLEN>(sizeof(SQLWCHAR)) : 1;
    // Capacity in bytes, e.g. 1024 char16_t give 2048 bytes for either width.
    const SQLLEN capienza = static_cast<SQLLEN>(m_buffer.size() * sizeof(char16_t));
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN r = SQLGetData(m_stmt, static_cast<SQLUSMALLINT>(i + 1), tipoC, m_buffer.data(), capienza, &ind);
        if (r == SQL_NO_DATA) break;
        // A failed call ends the read with the pieces gathered so far.
        if (!SQL_SUCCEEDED(r)) break;
        if (ind == SQL_NULL_DATA) {
            nullo = true;
            return {};
        }
        // What came this time: all of it, or the buffer less its terminator.
        const SQLLEN pieno = capienza - unita;
        // With 2048 bytes, a wide piece that does not fit is 2046 bytes (1023 characters) and a
        // narrow one 2047; a piece that fits is exactly ind bytes.
        const SQLLEN byte = (ind == SQL_NO_TOTAL || ind > pieno) ? pieno - (pieno % unita) : ind;
        const QStringView largoPezzo(m_buffer.data(), static_cast<qsizetype>(byte / unita));
        const QLatin1StringView strettoPezzo(reinterpret_cast<const char *>(m_buffer.data()), static_cast<qsizetype>(byte));
        // Whole in one piece (nearly always): a string of its own size, as a cell is kept for
        // as long as its set; appending would leave room to grow in each.
        if (r == SQL_SUCCESS && out.isNull()) return largo ? largoPezzo.toString() : QString(strettoPezzo);
        if (largo)
            out.append(largoPezzo);
        else
            out.append(strettoPezzo);
        if (r == SQL_SUCCESS) break;
    }
    // Nothing came: an empty string that is not null, so it is not taken for a null cell.
    if (out.isNull()) return QLatin1String("");
    out.squeeze();
    return out;
}

QVariant LettureOdbc::cella(int i, const Colonna &c)
{
    const SQLUSMALLINT col = static_cast<SQLUSMALLINT>(i + 1);
    SQLLEN ind = 0;
    switch (c.meta.id()) {
    case QMetaType::Int: {
        SQLINTEGER v = 0;
        // A failed read or a null gives a null QVariant of the column's type, as in every case
        // below.
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, SQL_C_SLONG, &v, 0, &ind)) || ind == SQL_NULL_DATA) return QVariant(c.meta);
        return QVariant(static_cast<int>(v));
    }
    case QMetaType::LongLong: {
        SQLBIGINT v = 0;
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, SQL_C_SBIGINT, &v, 0, &ind)) || ind == SQL_NULL_DATA) return QVariant(c.meta);
        return QVariant(static_cast<qlonglong>(v));
    }
    case QMetaType::Double: {
        // The exact digits, as Qt's driver reads a number with high precision.
        bool nullo = false;
        QString t = testo(i, false, nullo);
        return nullo ? QVariant(c.meta) : QVariant(std::move(t));
    }
    case QMetaType::QDate: {
        SQL_DATE_STRUCT d{};
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, SQL_C_DATE, &d, 0, &ind)) || ind == SQL_NULL_DATA) return QVariant(c.meta);
        return QVariant(QDate(d.year, d.month, d.day));
    }
    case QMetaType::QTime: {
        SQL_TIME_STRUCT t{};
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, SQL_C_TIME, &t, 0, &ind)) || ind == SQL_NULL_DATA) return QVariant(c.meta);
        return QVariant(QTime(t.hour, t.minute, t.second));
    }
    case QMetaType::QDateTime: {
        SQL_TIMESTAMP_STRUCT t{};
        // fraction is in nanoseconds: 123456789 divided by 1000000 gives 123 milliseconds.
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, SQL_C_TIMESTAMP, &t, 0, &ind)) || ind == SQL_NULL_DATA) return QVariant(c.meta);
        // The time as stored, in no zone: one the program's zone skips (its summer hour) stays.
        return QVariant(QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, static_cast<int>(t.fraction / 1000000)),
                                  Qt::UTC));
    }
    case QMetaType::QByteArray: {
        QByteArray b;
        // Binary data has no terminator, so each full piece is all 4096 bytes: 10000 bytes come as
        // 4096, 4096 and a last 1808 returned with SQL_SUCCESS.
        char pezzo[4096];
        for (;;) {
            const SQLRETURN r = SQLGetData(m_stmt, col, SQL_C_BINARY, pezzo, sizeof pezzo, &ind);
            if (!SQL_SUCCEEDED(r) || ind == SQL_NULL_DATA) break;
            b.append(pezzo, (ind == SQL_NO_TOTAL || ind > static_cast<SQLLEN>(sizeof pezzo)) ? static_cast<qsizetype>(sizeof pezzo) : static_cast<qsizetype>(ind));
            if (r == SQL_SUCCESS) break;
        }
        // Only the indicator decides null; a failed piece leaves the bytes read before it.
        return ind == SQL_NULL_DATA ? QVariant(c.meta) : QVariant(b);
    }
    default: {
        bool nullo = false;
        // Every other type is read as wide characters.
        QString t = testo(i, true, nullo);
        return nullo ? QVariant(c.meta) : QVariant(std::move(t));
    }
    }
}
