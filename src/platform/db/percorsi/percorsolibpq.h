#pragma once
// PostgreSQL through libpq in pipeline mode, on the connection of Qt's own client (QPSQL): the
// suite's statements and the library's own prepared on the server and run with their values
// bound (istruzionipg.h), the transaction's commands held back to go with the next statement in
// one round trip. What the caller runs through Qt goes through the plain route, the commands
// held back first.
#include "istruzionipg.h"
#include "percorsoqt.h"

// The transaction as the server has not seen it yet: the commands held back (a begin, the
// savepoints of levels) to go with the next statement; a level that sent nothing leaves
// nothing to undo or commit.
class SospesiLibpq {
public:
    void inizia(int livello);
    // Whether the level `livello` (the innermost) reached the server; when it did not, its
    // commands are taken back.
    bool ritira(int livello);
    void aggiungi(QByteArray comando) { m_comandi.push_back(std::move(comando)); }
    std::vector<QByteArray> prendi()
    {
        std::vector<QByteArray> c;
        c.swap(m_comandi);
        return c;
    }
    bool vuoti() const { return m_comandi.empty(); }
    void svuota() { m_comandi.clear(); }

private:
    std::vector<QByteArray> m_comandi;
};

class PercorsoLibpq : public PercorsoQt {
public:
    // Opens a connection of Qt's own client with the keys of an ODBC connect text (SERVER, PORT,
    // DATABASE, UID, PWD, SSLMODE), the login bounded by `attesaS`; its name, or "" when the
    // text names no server.
    static QString apri(const QString &testoConnessione, int attesaS);
    PercorsoLibpq(QString nomeQt, pg_conn *c);

    using PercorsoQt::esegui;
    int esegui(const Traduzione &t) override;
    EsitoProprio esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive) override;
    // The query takes its rows at once: Qt's client reads a forward-only query row by row, a
    // mode libpq would keep on for the library's next statement.
    QSqlQuery nuovaQuery() const override;
    bool viaLibpq() const override { return true; }

protected:
    void iniziaLivello() override;
    void confermaLivello() override;
    void annullaLivello() override;
    void leggiRighe(const Traduzione &t, LettoreRighe &lettore) override;
    void preparaPropria(IstruzionePropria &) override {} // prepared on the server at its first run
    void dimenticaIstruzioni() override { m_pg.svuota(); }
    void inviaSospesi() override;

private:
    // What goes before and after a statement: the commands held back and, in a transaction,
    // the statement savepoint (undoing a failed statement alone).
    struct Invio {
        std::vector<QByteArray> prima, dopo;
        bool protetta = false;
    };
    Invio invio(bool scrive);
    void annullaIstruzione(const Invio &invio, const IstruzioniPg::Esito &e);
    // A statement prepared on the server, run; prepared once more when another program changed
    // the result under it (`rifatta`).
    IstruzioniPg::Esito eseguiPreparata(IstruzioniPg::Istruzione &ist, const QString &sql,
                                        const std::vector<ParametroPg> &valori, const Invio &invio, bool &rifatta);
    // A translated statement, its literals bound (legaLetterali); `istr` gives the statement,
    // whose description the record sets keep.
    RisultatoPg eseguiLegato(const QString &sqlTradotto, bool argomenti, bool scrive, IstruzioniPg::Istruzione **istr = nullptr);

    IstruzioniPg m_pg;
    SospesiLibpq m_sospesi;
};
