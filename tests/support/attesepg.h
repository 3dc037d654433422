#pragma once
// What a test sees of a run held by another connection on PostgreSQL: the backend that waits
// for that connection's locks (of its transaction or of its session), and when the statement it
// waits in started, so that a test can tell the run has asked again after the wait for locks.
#include <QSqlDatabase>
#include <QString>

struct AttesaSuLock {
    int pid = 0;       // 0: nobody waits
    QString inizio;    // the waiting statement's start
};

// The first backend of the company's database that waits for the backend `pid`.
AttesaSuLock attesaSuLock(QSqlDatabase &osservatore, int pid);
