/*
 * Turns ODBC failures into GuastoMotore values: guastoQt with the PostgreSQL number table builds
 * the failure from the text, then the SQLSTATE is read from the first diagnostic record of the
 * statement or connection handle and replaces whatever statoSql held. The void* overload builds
 * the text itself from the same record, for handles Qt never saw. conCollegamento runs after any
 * of these and relabels a failure as 08S01 when the driver reports its connection dead.
 */
#include "guastiodbc.h"

#include "esecuzione.h"
#include "guastipostgres.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <QVariant>
#include <algorithm>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace {

// SQLSTATE of the first diagnostic record of an ODBC handle; "" when there is none.
QString statoOdbc(SQLSMALLINT tipo, const QVariant &handle)
{
    // Only a value of handle size is read as a handle; an empty variant or a handle of another
    // type gives "".
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(SQLHANDLE))
        return {};
    const SQLHANDLE h = *static_cast<const SQLHANDLE *>(handle.constData());
    if (!h)
        return {};
    SQLWCHAR stato[6] = {};
    SQLINTEGER nativo = 0;
    // Only the SQLSTATE is wanted, so the message buffer is tiny; the truncated text makes the
    // call return SQL_SUCCESS_WITH_INFO, which SQL_SUCCEEDED still accepts.
    SQLWCHAR msg[8];
    SQLSMALLINT lung = 0;
    const SQLRETURN r = SQLGetDiagRecW(tipo, h, 1, stato, &nativo, msg, 8, &lung);
    if (!SQL_SUCCEEDED(r))
        return {};
    QString s;
    // Five characters at most, stopping early at a terminator.
    for (int i = 0; i < 5 && stato[i]; ++i) s.append(QChar(static_cast<char16_t>(stato[i])));
    return s;
}

} // namespace

GuastoMotore guastoOdbc(const QSqlQuery &q)
{
    GuastoMotore g = guastoQt(q.lastError(), &numeroPostgres);
    if (q.result()) g.statoSql = statoOdbc(SQL_HANDLE_STMT, q.result()->handle());
    return g;
}

GuastoMotore guastoOdbc(const QSqlDatabase &db)
{
    GuastoMotore g = guastoQt(db.lastError(), &numeroPostgres);
    if (db.driver()) g.statoSql = statoOdbc(SQL_HANDLE_DBC, db.driver()->handle());
    return g;
}

GuastoMotore guastoOdbc(void *stmt)
{
    // The first diagnostic record's text, as Qt's driver gives it for its own handles.
    SQLWCHAR stato[6] = {};
    SQLINTEGER numero = 0;
    std::vector<SQLWCHAR> msg(SQL_MAX_MESSAGE_LENGTH + 1);
    SQLSMALLINT lung = 0;
    QString testo;
    // lung counts characters of the whole message; when it was cut, the count is clamped to the
    // buffer less its terminator.
    if (SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, stato, &numero, msg.data(), static_cast<SQLSMALLINT>(msg.size()), &lung)))
        testo = QString::fromUtf16(reinterpret_cast<const char16_t *>(msg.data()), std::min<qsizetype>(lung, static_cast<qsizetype>(msg.size()) - 1));
    GuastoMotore g = guastoQt(QSqlError(QStringLiteral("Unable to execute statement"), testo, QSqlError::StatementError),
                              &numeroPostgres);
    // Wrapped in a QVariant so statoOdbc's size check accepts the raw handle.
    g.statoSql = statoOdbc(SQL_HANDLE_STMT, QVariant::fromValue<SQLHANDLE>(stmt));
    return g;
}

GuastoMotore conCollegamento(GuastoMotore g, void *hdbc)
{
    // A connection-class state (08…) already says the link failed, and without a connection handle
    // there is nothing to ask.
    if (g.statoSql.startsWith(QLatin1String("08")) || !hdbc)
        return g;
    SQLUINTEGER morta = SQL_CD_FALSE;
    // If the attribute cannot be read, the failure stays as it was.
    if (SQL_SUCCEEDED(SQLGetConnectAttr(static_cast<SQLHDBC>(hdbc), SQL_ATTR_CONNECTION_DEAD, &morta, 0, nullptr)) &&
        morta == SQL_CD_TRUE)
        g.statoSql = QStringLiteral("08S01");
    return g;
}
