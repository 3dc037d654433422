/*
 * Runs SQL on Qt's own connection for every route. Each path first calls richiediCollegamento,
 * then executes, and raises the error the route's guastoDi maps. eseguiQuery also reports the
 * outcome to the transaction hooks.
 */
#include "percorsoqt.h"

#include "esecuzione.h"

void PercorsoQt::eseguiTesto(QSqlQuery &q, const QString &sql) const
{
    richiediCollegamento();
    if (!q.exec(sql))
        sollevaGuasto(guastoDi(q));
}

void PercorsoQt::eseguiInterno(const QString &sql)
{
    QSqlQuery q = nuovaQuery();
    eseguiTesto(q, sql);
}

void PercorsoQt::eseguiControllo(const QString &sql)
{
    QSqlQuery q(db()); // not forward-only: the driver then runs every statement of the text
    eseguiTesto(q, sql);
}

void PercorsoQt::eseguiQuery(QSqlQuery &q, bool scrive, const QString *sql)
{
    richiediCollegamento();
    if (sql ? q.exec(*sql) : q.exec()) {
        dopoRiuscita(q, scrive);
        return;
    }
    // The error is read before dopoGuasto runs, so the hook cannot change what is reported.
    const GuastoMotore g = guastoDi(q);
    dopoGuasto(q);
    sollevaGuasto(g);
}
