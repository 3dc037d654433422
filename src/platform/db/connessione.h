#pragma once
// One open connection of a ConnessioneDb: its route (percorsi/), which holds the connection,
// runs the statements and keeps the transaction, and its catalogue and translator.
#include "catalogodb.h"
#include "motoredb.h"
#include "traduttoresql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>

class Percorso;

class Connessione {
public:
    Connessione(QString nome, std::unique_ptr<Percorso> percorso);
    ~Connessione();
    Connessione(const Connessione &) = delete;
    Connessione &operator=(const Connessione &) = delete;

    const QString &nome() const { return m_nome; }
    MotoreDb motore() const { return m_motore; }
    QSqlDatabase db() const;
    CatalogoDb &catalogo() { return *m_catalogo; }
    TraduttoreSql &traduttore() { return *m_traduttore; }
    Percorso &percorso() { return *m_percorso; }
    const Percorso &percorso() const { return *m_percorso; }

    // A statement in the suite's dialect, translated (or as written when `passante`), run; the
    // rows it inserted, changed or deleted.
    int esegui(const QString &sql, bool passante);
    // A query for a statement that the caller runs, decimals as text; run by eseguiIstruzione.
    QSqlQuery nuovaQuery() const;
    // Runs a statement of the caller's (the text, or the prepared query when `sql` is null), or
    // raises the mapped error; `scrive` tells a statement that may change rows. A statement that
    // fails inside a transaction leaves the rest of the transaction standing.
    void eseguiIstruzione(QSqlQuery &q, bool scrive, const QString *sql = nullptr);

    // Nested transactions (see Percorso).
    void inizia();
    void conferma();
    void annulla();
    int livello() const;
    // Rollbacks so far (a failed commit among them): what was written in an open transaction may
    // be gone once it changes.
    uint64_t annullamenti() const;
    // Outermost transactions begun so far: the one open now is known by its number.
    uint64_t transazioni() const;

    // How long a statement waits for another user's lock before it fails with 3260.
    void impostaAttesaBlocchi(int ms);

    void schemaCambiato();
    // Another program changed the schema: the catalogue, the translations made from it and the
    // descriptions kept of sets without rows are read anew (the statements follow by themselves).
    void schemaCambiatoAltrove();
    // Whether the schema changed since the catalogue was renewed last, where the route can tell
    // before a statement fails (Percorso::schemaCambiatoDaAltri).
    bool schemaCambiatoDaAltri();
    // Changes whenever the prepared statements are dropped (a change of schema).
    uint64_t generazione() const;

private:
    QString m_nome;
    MotoreDb m_motore;
    std::unique_ptr<CatalogoDb> m_catalogo;
    std::unique_ptr<TraduttoreSql> m_traduttore;
    std::unique_ptr<Percorso> m_percorso;
};
