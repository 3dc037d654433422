/*
 * Asks the company database whether queries give rows, or walks their rows. Each record set is
 * closed before returning.
 */
#include "letteralisql.h"

#include "connessionedb.h"
#include "contesto.h"
#include "gestrecordset.h"

namespace sqlEva {

// Selecting one constant row at most keeps the answer small; daWhere must begin with its from
// clause.
bool CiSonoRighe(const QString &daWhere) { return DaRighe(QStringLiteral("Select Top 1 0 As Riga ") + daWhere); }

bool DaRighe(const QString &sql)
{
    GestRecordset letto;
    const QString alias = letto.Apri(*ggDbAzienda, gsNomeConn, {}, sql, false, dbOpenSnapshot);
    const bool trovato = !letto.NessunRecord(alias);
    letto.Chiudi(alias);
    return trovato;
}

void PerRiga(const QString &sql, const std::function<void(GestRecordset &, const QString &)> &riga)
{
    GestRecordset rs;
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, {}, sql);
    for (; !rs.Eof(alias); rs.MoveNext(alias))
        riga(rs, alias);
    rs.Chiudi(alias);
}

} // namespace sqlEva
