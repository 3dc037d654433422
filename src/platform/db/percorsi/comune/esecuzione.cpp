#include "esecuzione.h"

#include <QDateTime>

QString testoLibpq(QString m)
{
    // "ERROR:  " and the details on lines of their own; the ODBC driver gives the first line
    // with one space.
    m = m.trimmed();
    if (m.startsWith(QLatin1String("ERROR:  "))) m.remove(6, 1);
    const qsizetype riga = m.indexOf(QLatin1Char('\n'));
    if (riga >= 0) m.truncate(riga);
    return m;
}

GuastoMotore guastoQt(const QSqlError &e, TabellaGuasti tabella, bool primaRiga)
{
    QString m = e.databaseText().trimmed();
    // The ODBC driver adds its own trailer after the server's text.
    const qsizetype fine = m.indexOf(QLatin1String(";\nError while"));
    if (fine >= 0) m.truncate(fine);
    if (primaRiga) m = testoLibpq(m);
    if (m.isEmpty()) m = e.driverText();
    GuastoMotore g;
    g.tabella = tabella;
    g.messaggio = m;
    return g;
}

void sollevaGuasto(const GuastoMotore &g)
{
    throw erroreMotore(g);
}

bool valoreLegatoNullo(const QVariant &v)
{
    if (v.isNull() || v.data_ptr().is_null)
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return v.toTime().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    default: return false;
    }
}
