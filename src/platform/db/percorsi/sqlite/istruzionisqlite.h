#pragma once
// Statements on SQLite through the engine's own interface rather than Qt's driver: a statement
// is kept prepared by its text, and the literals it compares with (or assigns) are bound as
// values, so that a statement repeated with other keys (a run reads and writes with the same
// few statements for every order and line) is parsed, planned and described once. Values come
// out as Qt's driver gives them, so a record set reads the same cells either way.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "legaletterali.h"
#include "nomi.h"

struct sqlite3;
struct FormaRecordset;
struct sqlite3_stmt;

// A cell as Qt's SQLite driver gives it with high precision: a whole number as a 64-bit integer,
// a real as a double, a text as a text, a blob as bytes, Null as a Null text. A stored text whose
// bytes are not UTF-8 comes as the engine reads it, and its bytes in `grezzo` when given (else
// `grezzo` is left alone).
QVariant valoreColonna(sqlite3_stmt *s, int colonna, QByteArray *grezzo = nullptr);
// A column's name as Qt's driver names the field: as SQLite gives it, without double quotes.
QString nomeColonna(sqlite3_stmt *s, int colonna);
int numeroColonne(sqlite3_stmt *s);

class IstruzioniSqlite {
public:
    explicit IstruzioniSqlite(sqlite3 *db) : m_db(db) {}
    ~IstruzioniSqlite();
    IstruzioniSqlite(const IstruzioniSqlite &) = delete;
    IstruzioniSqlite &operator=(const IstruzioniSqlite &) = delete;

    struct Lettura {
        sqlite3_stmt *stmt = nullptr;
        // What the record sets derive once from the statement's columns.
        std::shared_ptr<FormaRecordset> forma;
        int ripreparazioni = 0; // the engine's count of its preparations again, when described
    };
    // The prepared statement of the text; raises the engine's error mapped as the library does.
    Lettura &prepara(const QString &sql);
    // Binds the values, then hands every row to `riga` (the statement positioned on it); the
    // statement is reset afterwards, whatever happens.
    template <typename F>
    void leggi(Lettura &l, const std::vector<ValoreLegato> &valori, F &&riga)
    {
        Azzera azzera{l.stmt};
        lega(l.stmt, valori);
        while (passo(l.stmt)) riga(l.stmt);
    }
    // As leggi, `descrivi` called after the first step, whatever it gave, with whether the
    // statement was prepared again since the last call (a change of schema, by this program or
    // another): only then are its columns those of the table as it is now.
    template <typename D, typename F>
    void leggi(Lettura &l, const std::vector<ValoreLegato> &valori, D &&descrivi, F &&riga)
    {
        Azzera azzera{l.stmt};
        lega(l.stmt, valori);
        bool altra = passo(l.stmt);
        descrivi(ripreparata(l));
        for (; altra; altra = passo(l.stmt)) riga(l.stmt);
    }
    // The database's schema version (its schema cookie), which every change of schema raises.
    int versioneSchema();
    // Runs a statement to its end, rows it gives ignored (a write: see legaLetterali); the rows
    // it inserted, changed or deleted.
    int esegui(const TestoLegato &t)
    {
        Lettura &l = prepara(t.sql);
        leggi(l, t.valori, [](sqlite3_stmt *) {});
        return righeCambiate();
    }
    void svuota();
    // A statement of the library's own (its values as "?"), prepared apart: its caller finalizes it.
    sqlite3_stmt *preparaTesto(const QString &sql);
    // Runs it with `valori` bound as Qt's driver binds them, to its end; the first row's first
    // `colonne` cells go to `riga` when it gives one. The rows it inserted, changed or deleted.
    int eseguiPropria(sqlite3_stmt *s, const std::vector<QVariant> &valori, int colonne, std::vector<QVariant> &riga);
    // Rows the connection has inserted, changed or deleted since it was opened.
    int64_t totaleCambiate() const;

private:
    int righeCambiate() const;
    bool ripreparata(Lettura &l);
    struct Azzera {
        sqlite3_stmt *s;
        ~Azzera();
    };
    void lega(sqlite3_stmt *s, const std::vector<ValoreLegato> &valori);
    static int legaVariante(sqlite3_stmt *s, int pos, const QVariant &v);
    bool passo(sqlite3_stmt *s);
    [[noreturn]] void guasto();

    sqlite3 *m_db;
    std::unordered_map<QString, Lettura, HashTesto> m_letture;
    sqlite3_stmt *m_versione = nullptr; // apart: read while a statement of the map is being stepped
};
