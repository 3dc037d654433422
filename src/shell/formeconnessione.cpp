/*
 * Reduces the four connect-text forms to ODBC or database file.
 */
#include "formeconnessione.h"

bool EConnOdbc(const QString &testo)
{
    return formaConnessione(testo) != FormaConnessione::FileDb;
}

bool EDbOdbc(const QString &testo)
{
    return formaConnessione(testo) == FormaConnessione::FileDb;
}
