#pragma once
// PostgreSQL through libpq in pipeline mode, on the connection of Qt's own client (QPSQL): the
// suite's statements and the library's own prepared on the server and run with their values
// bound (istruzionipg.h), the transaction's commands held back to go with the next statement in
// one round trip. What the caller runs through Qt goes with the commands held back sent first,
// and in a transaction under a statement savepoint of its own, so that a failed statement
// undoes itself alone, as on the suite's Jet engine (the server would abort the transaction).
#include "apertura.h"
#include "istruzionipg.h"
#include "percorsopostgres.h"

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
    // Whether the open transaction reached the server (its BEGIN is no longer held back).
    bool transazioneInviata() const { return m_comandi.empty() || m_comandi.front() != "BEGIN"; }
    void svuota() { m_comandi.clear(); }

private:
    std::vector<QByteArray> m_comandi;
};

class PercorsoLibpq : public PercorsoPostgres {
public:
    // Opens a connection of Qt's own client to the server, the login bounded by `attesaS`, and
    // the route on it.
    static std::unique_ptr<PercorsoLibpq> apri(const ChiaviServer &server, int attesaS);
    PercorsoLibpq(QString nomeQt, pg_conn *c);

    int esegui(const Traduzione &t) override;
    EsitoProprio esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive) override;
    // The query takes its rows at once: Qt's client reads a forward-only query row by row, a
    // mode libpq would keep on for the library's next statement.
    QSqlQuery nuovaQuery() const override;
    void eseguiQuery(QSqlQuery &q, bool scrive, const QString *sql) override;
    // Qt's own client reads a result whole.
    std::shared_ptr<const TabellaCatalogo> tabella(const QString &nome) override { return tabellaDelServer(nome, false); }

protected:
    void iniziaLivello() override;
    void confermaLivello() override;
    void annullaLivello() override;
    // A transaction that never reached the server sends nothing.
    void annullaTransazione() override;
    void leggiRighe(const Traduzione &t, LettoreRighe &lettore) override;
    // Prepared on the server at its first run.
    std::unique_ptr<IstruzionePropria> preparaPropria(const QString &sql) override
    {
        return std::make_unique<IstruzionePropria>(sql);
    }
    void dimenticaIstruzioni() override { m_pg.svuota(); }
    GuastoMotore guastoDi(const QSqlQuery &q) const override;
    GuastoMotore guastoDb() const override;
    void richiediCollegamento() const override;

private:
    // The commands held back, sent.
    void inviaSospesi();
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
    // Per transaction level: whether a statement wrote since the level's statement savepoint was
    // set (a rollback to it would then undo more than the failed statement).
    enum class PuntoIstruzione : uint8_t { Pulito, Scritto };
    std::vector<PuntoIstruzione> m_puntoIstruzione;
};
