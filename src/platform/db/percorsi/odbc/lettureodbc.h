#pragma once
// The record sets' reads through ODBC on a statement handle of the library's own, on the
// connection of Qt's driver: the columns of a statement the server keeps are described once,
// and the rows go straight into the caller's cells. Qt's driver describes every column again on
// each run and hands each cell out through its own record; the cells here are the values it
// gives (the same types, Null typed as the column), so a record set reads the same either way.
#include "errori.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class LettureOdbc {
public:
    // `hdbc`: the ODBC connection handle of Qt's driver.
    explicit LettureOdbc(void *hdbc) : m_hdbc(hdbc) {}
    ~LettureOdbc();
    LettureOdbc(const LettureOdbc &) = delete;
    LettureOdbc &operator=(const LettureOdbc &) = delete;

    struct Colonna {
        QString nome;
        QMetaType meta; // as Qt's driver types the column
        short tipoSql = 0;
    };
    // Runs the text: `colonne` as described before (kept by the caller for a statement that
    // does not change), or empty to describe them. False with `guasto` set when it fails.
    bool esegui(const QString &sql, std::vector<Colonna> &colonne, GuastoMotore &guasto);
    // Then its rows: `riga` gives the cells of a new row. False with `guasto` on a failed fetch.
    bool righe(const std::vector<Colonna> &colonne, const std::function<QVariant *()> &riga, GuastoMotore &guasto);

private:
    bool pronto();
    QVariant cella(int i, const Colonna &c);
    QString testo(int i, bool largo, bool &nullo);
    GuastoMotore guasto() const;

    void *m_hdbc;
    void *m_stmt = nullptr;
    std::vector<char16_t> m_buffer;
};
