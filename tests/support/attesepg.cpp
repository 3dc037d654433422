#include "attesepg.h"

#include <QSqlQuery>

AttesaSuLock attesaSuLock(QSqlDatabase &osservatore, int pid)
{
    QSqlQuery q(osservatore);
    if (!q.exec(QStringLiteral("SELECT pid, query_start::text FROM pg_stat_activity WHERE datname = current_database() AND "
                               "%1 = ANY(pg_blocking_pids(pid))")
                    .arg(pid)) ||
        !q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toString()};
}
