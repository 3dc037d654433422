#pragma once
// What the routes leave to Qt's driver, on the connection it opened: the caller's statements
// (a text sent as written, a change of schema) run as Qt runs them, each failure mapped by the
// route's own driver. Every route builds on it for that; none is this alone.
#include "errori.h"
#include "percorso.h"

class PercorsoQt : public Percorso {
public:
    using Percorso::Percorso;

    void eseguiQuery(QSqlQuery &q, bool scrive, const QString *sql) override;

protected:
    // What a statement's success or failure tells the route's transaction.
    virtual void dopoRiuscita(QSqlQuery &, bool) {}
    virtual void dopoGuasto(QSqlQuery &) {}
    // A command of the route's own.
    void eseguiInterno(const QString &sql);
    // A text of the route's own, of one or more statements.
    void eseguiControllo(const QString &sql);
    // The failure of a statement, and of the connection's own call, as the route's driver
    // reports it.
    virtual GuastoMotore guastoDi(const QSqlQuery &q) const = 0;
    virtual GuastoMotore guastoDb() const = 0;
    // Runs the text on the query, or raises the mapped error.
    void eseguiTesto(QSqlQuery &q, const QString &sql) const;
    // Raises the lost link when the route knows it is gone, before Qt's driver is asked anything
    // on it (it would only say, on the terminal, that the connection is closed).
    virtual void richiediCollegamento() const {}
};
