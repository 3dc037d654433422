#pragma once
// The route through Qt's driver alone: statements as Qt runs them, transactions by their
// commands. On PostgreSQL (Qt's own client) each level of a transaction keeps a statement
// savepoint, so that a failed statement undoes itself alone, as on the suite's Jet engine.
// The other routes build on it for what they leave to Qt's driver.
#include "errori.h"
#include "percorso.h"

class PercorsoQt : public Percorso {
public:
    // `puntiIstruzione`: a savepoint before the statements of a transaction (PostgreSQL through
    // Qt's own client, whose failed statement aborts the whole transaction).
    PercorsoQt(QString nomeQt, MotoreDb motore, bool puntiIstruzione);

    int esegui(const Traduzione &t) override;
    void eseguiQuery(QSqlQuery &q, bool scrive, const QString *sql) override;
    EsitoProprio esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive) override;
    void impostaAttesaBlocchi(int ms) override;
    std::shared_ptr<const TabellaCatalogo> tabella(const QString &nome) override;
    bool nulleDallInserimento() const override { return motore() == MotoreDb::PostgreSQL; }
    bool verificaInTransazione() const override { return motore() == MotoreDb::SQLite; }
    bool clientePsql() const override { return m_punti; }
    // PostgreSQL: the backend's process and start, from pg_stat_activity.
    QString sessioneServer() override;
    std::optional<bool> sessioneAttiva(const QString &sessione) override;

protected:
    void iniziaLivello() override;
    void confermaLivello() override;
    void annullaLivello() override;
    void leggiRighe(const Traduzione &t, LettoreRighe &lettore) override;
    void preparaPropria(IstruzionePropria &istr) override;
    void dimenticaIstruzioni() override {}

    // Around a statement run through Qt: the commands held back go first (libpq); what a
    // statement's success or failure tells the transaction (ODBC).
    virtual void inviaSospesi() {}
    virtual void dopoRiuscita(QSqlQuery &, bool) {}
    virtual void dopoGuasto(QSqlQuery &) {}
    // A transaction's own command.
    virtual void eseguiTransazione(const QString &sql) { eseguiInterno(sql); }
    void eseguiInterno(const QString &sql);
    // A text of the library's own, of one or more statements.
    void eseguiControllo(const QString &sql);
    // The failure of a statement, and of the connection's own call, as Qt's driver reports it.
    virtual GuastoMotore guastoDi(const QSqlQuery &q) const;
    virtual GuastoMotore guastoDb() const;
    // Runs the text on the query, or raises the mapped error.
    void eseguiTesto(QSqlQuery &q, const QString &sql) const;

    static constexpr const char *kPuntoIstruzione = "evasord_istr";
    // Per transaction level with statement savepoints: whether a statement wrote since the
    // level's savepoint was set (a rollback to it would undo more than the failed statement).
    enum class PuntoIstruzione : uint8_t { Pulito, Scritto };
    std::vector<PuntoIstruzione> m_puntoIstruzione;

private:
    bool m_punti;
};
