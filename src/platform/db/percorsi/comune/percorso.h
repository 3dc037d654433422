#pragma once
// How a connection talks to its database: its route. One class per route, each in its folder
// (sqlite/: SQLite on the engine's own handle; libpq/: PostgreSQL through libpq on the QPSQL
// connection; odbc/: PostgreSQL through ODBC with statements kept on the server), built on what
// they leave to Qt's driver (percorsoqt.h) and, for the two server routes, on what they share
// (percorsopostgres.h). A route runs the statements, reads the record sets' rows, reads the
// catalogue, maps its driver's failures and keeps the transaction with its own commands: the
// levels are counted here, what a level means on the server is the route's own. Nothing outside
// percorsi/ asks which route it is on.
#include "motoredb.h"
#include "nomi.h"
#include "tipicampo.h"

#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct Traduzione;
class Dialetto;
class TabellaCatalogo;
// What a record set derives once from a result's columns (its fields, base tables, write plans);
// the routes keep it with their statements.
struct FormaRecordset;

// A statement of the library's own, its values as "?", kept by the route while its statements
// last (see Percorso::generazione); a route keeps with it what it prepared.
class IstruzionePropria {
public:
    explicit IstruzionePropria(QString testo) : sql(std::move(testo)) {}
    virtual ~IstruzionePropria() = default;
    IstruzionePropria(const IstruzionePropria &) = delete;
    IstruzionePropria &operator=(const IstruzionePropria &) = delete;

    const QString sql;
};

// What such a statement gave: the rows it changed, and its first row when it returned one.
struct EsitoProprio {
    int modificate = 0;
    bool riga = false;
    std::vector<QVariant> valori;
};

// Where a read puts its rows: a record set.
class LettoreRighe {
public:
    // The result's `n` columns, named by `nome(i)` and typed by `meta(i)` (no type where the
    // engine gives a value's type with the value alone): described anew unless `forma`, kept by
    // the route with its statement, fits them; `forma` holds the description then. With n < 0
    // `forma` is taken as it is (a set without rows).
    virtual void colonne(int n, std::shared_ptr<FormaRecordset> &forma, const std::function<QString(int)> &nome,
                         const std::function<QMetaType(int)> &meta) = 0;
    // The cells of a new row, for the route to fill.
    virtual QVariant *riga() = 0;
    // The cell holds a text that the engine stored as bytes that are not one (an engine that
    // checks no encoding); here they are, so that the row is found again as it is stored.
    virtual void byteMemorizzati(QVariant *cella, QByteArray &&byte) = 0;
    virtual int righe() const = 0;
    virtual const std::shared_ptr<FormaRecordset> &forma() const = 0;

protected:
    ~LettoreRighe() = default;
};

class Percorso {
public:
    // On the connection of Qt's named `nomeQt`, which the route opened (apripercorso.h).
    Percorso(QString nomeQt, MotoreDb motore);
    // Closes the connection once the route's statements are gone (chiudi first).
    virtual ~Percorso();
    Percorso(const Percorso &) = delete;
    Percorso &operator=(const Percorso &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_nomeQt, false); }
    MotoreDb motore() const { return m_motore; }
    // Called when the route finds that another program changed the schema.
    void quandoSchemaAltrove(std::function<void()> f) { m_altrove = std::move(f); }

    // Nested transactions: the outermost level is a real transaction, inner levels savepoints,
    // each begun, committed and undone by the route's own commands. A commit or a rollback with
    // nothing open does nothing.
    void inizia();
    void conferma();
    void annulla();
    // Before the connection closes: an open transaction undone by the route's own commands (one
    // that never reached the server sends nothing). A failure is not raised: the engine drops
    // what a closed connection held.
    void chiudi();
    int livello() const { return m_livello; }
    uint64_t annullamenti() const { return m_annullamenti; }
    uint64_t transazioni() const { return m_transazioni; }

    // A translated statement of the suite (no change of schema, not a bare command), run; the
    // rows it inserted, changed or deleted.
    virtual int esegui(const Traduzione &t) = 0;
    // A query for a statement that the caller runs, decimals as text.
    virtual QSqlQuery nuovaQuery() const;
    // Runs a statement of the caller's (the text, or the prepared query when `sql` is null), or
    // raises the mapped error; `scrive` tells a statement that may change rows. A statement that
    // fails inside a transaction leaves the rest of the transaction standing, as on the suite's
    // Jet engine.
    virtual void eseguiQuery(QSqlQuery &q, bool scrive, const QString *sql) = 0;
    // A record set's read of a translated SELECT.
    void leggi(const Traduzione &t, LettoreRighe &lettore);
    // The kept statement of a text of the library's own, and its run with `valori`; `colonne`:
    // the first row's cells wanted (0: none).
    IstruzionePropria &propria(const QString &sql);
    virtual EsitoProprio esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive) = 0;
    // The same for a statement that only reads.
    EsitoProprio leggiPropria(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne);
    // Whether the row that the check `istr` looks for with `valori` is there, held as a write
    // would hold it (the check of a change that writes nothing).
    virtual bool verifica(IstruzionePropria &istr, const std::vector<QVariant> &valori);

    virtual void impostaAttesaBlocchi(int ms) = 0;
    // The table `nome` (any case) as the engine's catalogue describes it; null when there is none.
    virtual std::shared_ptr<const TabellaCatalogo> tabella(const QString &nome) = 0;
    // The engine's SQL, for the statements the library writes itself.
    const Dialetto &dialetto() const;
    // Whether an insert of a record set's row returns, with the row, whether the fields left to
    // the table are Null as the catalogue said; otherwise the schema's version tells whether the
    // table is still as described.
    virtual bool nulleDallInserimento() const = 0;
    // This program changed the schema: the kept statements go.
    void schemaCambiato();
    // Another program did: the descriptions kept of sets without rows go.
    void schemaCambiatoAltrove();
    // Whether the schema changed under the connection since it was looked at last, where the
    // route can tell before a statement fails; the connection is told.
    virtual bool schemaCambiatoDaAltri() { return false; }
    // Changes whenever the kept statements are dropped (a change of schema).
    uint64_t generazione() const { return m_generazione; }
    // The server's session of the connection, "process:digest of its start" ("" without a
    // server, or when it cannot be read); whether a session so named is still alive (nothing
    // known without a server, for a name not of this form, or when the server cannot be asked).
    virtual QString sessioneServer() { return {}; }
    virtual std::optional<bool> sessioneAttiva(const QString &) { return std::nullopt; }
    // Where the connection stands, for a row read now: 0 when nothing can be told; otherwise the
    // same number only while the transaction open now stays open with nothing written or
    // undone since, where a transaction holds the whole database from its start (no other user
    // can have touched the row then).
    uint64_t segnoLettura() const;
    bool intattaDa(uint64_t segno) const { return segno != 0 && segno == segnoLettura(); }
    // Whether a value bound for a write stores what a cell read holds: the same type and value
    // (a currency compared as an amount; a date and time never, as the drivers give it in
    // another zone).
    virtual bool stessoValore(const QVariant &scritto, const QVariant &letto, TipoCampo tipo) const;
    // The savepoint of the nested level `livello` (2 for the first level inside the
    // transaction), as every route names it.
    static QString puntoLivello(int livello) { return QStringLiteral("sp%1").arg(livello); }

protected:
    virtual void iniziaLivello() = 0;
    virtual void confermaLivello() = 0;
    virtual void annullaLivello() = 0;
    // The whole transaction undone, whatever its level.
    virtual void annullaTransazione()
    {
        m_livello = 1;
        annullaLivello();
    }
    virtual void leggiRighe(const Traduzione &t, LettoreRighe &lettore) = 0;
    // Whether a set that never has a row is described once and then opened without the server.
    virtual bool ricordaSenzaRighe() const { return true; }
    // Rows the connection has changed since it opened, where an open transaction holds the whole
    // database from its start; -1 elsewhere.
    virtual int64_t righeCambiate() const { return -1; }
    // The statement of `sql`, prepared as the route runs it.
    virtual std::unique_ptr<IstruzionePropria> preparaPropria(const QString &sql) = 0;
    virtual void dimenticaIstruzioni() = 0;
    void altrove() const
    {
        if (m_altrove) m_altrove();
    }
    // Undoes the innermost nested level by the route's `comando`: back to its savepoint, which
    // is then released.
    template <typename F>
    void annullaPuntoLivello(F &&comando)
    {
        const QString sp = puntoLivello(m_livello);
        --m_livello;
        comando(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        comando(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    }

    int m_livello = 0;
    uint64_t m_annullamenti = 0;
    uint64_t m_transazioni = 0;

private:
    QString m_nomeQt;
    MotoreDb m_motore;
    uint64_t m_generazione = 1;
    std::function<void()> m_altrove;
    std::unordered_map<QString, std::unique_ptr<IstruzionePropria>, HashTesto> m_proprie;
    std::unordered_map<QString, std::shared_ptr<FormaRecordset>, HashTesto> m_senzaRighe;
};
