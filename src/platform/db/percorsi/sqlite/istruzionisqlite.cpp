/*
 * Caches prepared SQLite statements by their SQL text, binds values to them, steps them and
 * converts each cell into a QVariant. `prepara` looks a text up in `m_letture` and prepares it
 * only on a miss, through `preparaTesto`. `leggi` in the header, `eseguiPropria` and
 * `versioneSchema` each bind, step through `passo` and leave an `Azzera` on the stack that resets
 * the statement when the scope ends. Any result code other than a row or the end goes to `guasto`,
 * which throws using the connection's last error. The cache and the separate schema-version
 * statement are finalized by `svuota` and the destructor.
 */
#include "istruzionisqlite.h"

#include "errori.h"
#include "esecuzione.h"
#include "handlesqlite.h"

#include <QStringDecoder>
#include <sqlite3.h>

namespace {

// A text bound as UTF-16, its length in bytes; a Null text as the empty one (the caller binds
// Null itself where Null is meant).
int legaTesto(sqlite3_stmt *s, int pos, const QString &t, void (*durata)(void *))
{
    // `u""` gives a valid pointer for a null QString. With a length of 0 bytes the bound value is
    // the empty text.
    const void *dati = t.isNull() ? static_cast<const void *>(u"") : static_cast<const void *>(t.utf16());
    // The length is in bytes, not characters: "abc" is bound as 3 × 2 = 6 bytes of UTF-16.
    return sqlite3_bind_text16(s, pos, dati, static_cast<int>(t.size() * qsizetype(sizeof(QChar))), durata);
}

} // namespace

QVariant valoreColonna(sqlite3_stmt *s, int colonna, QByteArray *grezzo)
{
    // Dispatches on the storage class SQLite gives this cell in the current row, so one column can
    // return different QVariant types from row to row.
    switch (sqlite3_column_type(s, colonna)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(s, colonna)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, colonna));
    case SQLITE_NULL:
        // A null QVariant of type QString, not an invalid QVariant.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, colonna)),
                                   sqlite3_column_bytes(s, colonna)));
    default: {
        // SQLite's own UTF-8 form of the cell. `n` is its length in bytes, without the terminator.
        const auto *u = reinterpret_cast<const char *>(sqlite3_column_text(s, colonna));
        const qsizetype n = sqlite3_column_bytes(s, colonna);
        // Counts the leading bytes below 0x80. When every byte is below 0x80, Latin-1 and UTF-8
        // decode them alike, so the decoder can be skipped.
        qsizetype ascii = 0;
        while (ascii < n && static_cast<unsigned char>(u[ascii]) < 0x80) ++ascii;
        if (ascii == n)
            return QVariant(n ? QString::fromLatin1(u, n) : QStringLiteral("")); // "" is not Null
        // `ConvertInitialBom` keeps a leading byte-order mark as a character instead of dropping
        // it, so the text comes back with the same characters it was stored with.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString testo = utf8.decode(QByteArrayView(u, n));
        if (!utf8.hasError())
            return QVariant(std::move(testo));
        // Another program stored bytes that are not a text: they are kept, so that the row can
        // be found again as it is stored.
        if (grezzo) *grezzo = QByteArray(u, n);
        // The bytes are not valid UTF-8, so SQLite's own conversion to UTF-16 is used instead.
        // `grezzo` has already copied the original bytes.
        const auto *p = static_cast<const QChar *>(sqlite3_column_text16(s, colonna));
        return QVariant(QString(p, sqlite3_column_bytes16(s, colonna) / qsizetype(sizeof(QChar))));
    }
    }
}

QString nomeColonna(sqlite3_stmt *s, int colonna)
{
    QString nome(static_cast<const QChar *>(sqlite3_column_name16(s, colonna)));
    // Removes every double quote in the name, not only the outer pair.
    nome.remove(QLatin1Char('"'));
    return nome;
}

int numeroColonne(sqlite3_stmt *s) { return sqlite3_column_count(s); }

IstruzioniSqlite::Lettura &IstruzioniSqlite::prepara(const QString &sql)
{
    // References into an unordered_map stay valid when the map grows. After `svuota`, though,
    // every cached `Lettura` is finalized and erased.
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
    // `-1` makes SQLite read up to the terminator of the temporary UTF-8 copy, which lives until
    // the end of this statement.
    const int r = sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (r != SQLITE_OK || !s) {
        if (s) sqlite3_finalize(s);
        // SQLite reports `SQLITE_OK` with a null statement when the text holds only whitespace or
        // comments.
        if (r == SQLITE_OK) // nothing but blanks or a comment: no columns, no rows
            throw erroreSintassi(QStringLiteral("istruzione vuota"));
        guasto();
    }
    return s;
}

int IstruzioniSqlite::eseguiPropria(sqlite3_stmt *s, const std::vector<QVariant> &valori, int colonne, std::vector<QVariant> &riga)
{
    // Declared before any binding, so even when `guasto` throws, the statement is reset and its
    // bindings cleared.
    Azzera azzera{s};
    for (size_t k = 0; k < valori.size(); ++k)
        if (legaVariante(s, static_cast<int>(k) + 1, valori[k]) != SQLITE_OK) guasto();
    // Only the first row's cells are copied. The remaining rows are stepped through and discarded
    // so the statement runs to completion before the change count is read.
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
    // Switches on the stored type. Types not listed reach the default case and are bound as their
    // `toString()` text.
    switch (v.typeId()) {
    case QMetaType::QString: {
        const auto *t = static_cast<const QString *>(v.constData());
        if (t->isNull()) return sqlite3_bind_null(s, pos);
        // `SQLITE_STATIC`: SQLite keeps the pointer to the QString inside `v` without copying, so
        // `v` must stay alive until the statement has been stepped and reset.
        return legaTesto(s, pos, *t, SQLITE_STATIC);
    }
    case QMetaType::QByteArray: {
        const auto *b = static_cast<const QByteArray *>(v.constData());
        if (b->isNull()) return sqlite3_bind_null(s, pos);
        return sqlite3_bind_blob(s, pos, b->constData(), static_cast<int>(b->size()), SQLITE_STATIC);
    }
    case QMetaType::Int: case QMetaType::Bool: return sqlite3_bind_int(s, pos, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(s, pos, v.toDouble());
    // `UInt` values above INT_MAX would not fit `sqlite3_bind_int`, so they are bound as 64-bit.
    case QMetaType::UInt: case QMetaType::LongLong: return sqlite3_bind_int64(s, pos, v.toLongLong());
    // `SQLITE_TRANSIENT`, because the converted string is a temporary that dies when this line
    // ends. SQLite copies it.
    default: return legaTesto(s, pos, v.toString(), SQLITE_TRANSIENT);
    }
}

int IstruzioniSqlite::righeCambiate() const { return sqlite3_changes(m_db); }

int64_t IstruzioniSqlite::totaleCambiate() const { return sqlite3_total_changes64(m_db); }

IstruzioniSqlite::~IstruzioniSqlite()
{
    // Finalizes the cached statements first. `m_versione` may still be null here, and finalizing
    // null does nothing.
    svuota();
    sqlite3_finalize(m_versione);
}

bool IstruzioniSqlite::ripreparata(Lettura &l)
{
    // The last argument, 0, leaves SQLite's counter as it is. Each change is detected by comparing
    // against `ripreparazioni`: with 0 stored and the counter at 1, the result is true once, then
    // false.
    const int n = sqlite3_stmt_status(l.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (n == l.ripreparazioni) return false;
    l.ripreparazioni = n;
    return true;
}

int IstruzioniSqlite::versioneSchema()
{
    // Prepared once, on first use, and kept outside `m_letture`, so it can be stepped while a
    // cached statement is still in the middle of its rows.
    if (!m_versione &&
        sqlite3_prepare_v3(m_db, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &m_versione, nullptr) != SQLITE_OK)
        guasto();
    Azzera azzera{m_versione};
    // With no row, the result is 0.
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
    // The reset makes the statement runnable again. Clearing the bindings drops any
    // `SQLITE_STATIC` pointer to a caller's value.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

void IstruzioniSqlite::lega(sqlite3_stmt *s, const std::vector<ValoreLegato> &valori)
{
    for (size_t k = 0; k < valori.size(); ++k) {
        const ValoreLegato &v = valori[k];
        const int pos = static_cast<int>(k) + 1;
        // Positions are 1-based. Text is copied by SQLite and numbers are bound as 64-bit
        // integers.
        const int r = v.testo ? legaTesto(s, pos, v.stringa, SQLITE_TRANSIENT) : sqlite3_bind_int64(s, pos, v.numero);
        if (r != SQLITE_OK) guasto();
    }
}

bool IstruzioniSqlite::passo(sqlite3_stmt *s)
{
    const int r = sqlite3_step(s);
    if (r == SQLITE_ROW) return true;
    if (r == SQLITE_DONE) return false;
    // `guasto` never returns, so no value is needed after it.
    guasto();
}

void IstruzioniSqlite::guasto()
{
    GuastoMotore g;
    g.tabella = &numeroSqlite;
    // The extended code, such as `SQLITE_BUSY_SNAPSHOT`, is more specific than the primary code.
    // `numeroSqlite` maps it to the library's errors.
    g.codice = sqlite3_extended_errcode(m_db);
    g.messaggio = QString(static_cast<const QChar *>(sqlite3_errmsg16(m_db))).trimmed();
    sollevaGuasto(g);
}
