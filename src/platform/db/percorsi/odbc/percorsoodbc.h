#pragma once
// PostgreSQL through Qt's ODBC driver: the library's statements named on the server from their
// second run and run by EXECUTE with their literals written in (the driver still sends text),
// the record sets' reads on a statement handle of the library's own (lettureodbc.h), the
// transaction kept by the driver with its statement-level rollback.
#include "errori.h"
#include "lettureodbc.h"
#include "nomi.h"
#include "percorsopostgres.h"

#include <unordered_set>

// The transaction as this route knows it: no statement ran yet (the driver may leave a
// transaction whose first statement failed aborted, and it holds nothing), one that writes did,
// the server lost it (its commit fails); per nested level, whether its savepoint is the
// transaction's start (not sent).
class TransazioneOdbc {
public:
    void inizia()
    {
        m_vuota = true;
        m_scritta = false;
        m_persa = false;
        m_virtuali.clear();
    }
    bool vuota() const { return m_vuota; }
    bool scritta() const { return m_scritta; }
    bool persa() const { return m_persa; }
    void eseguita(bool scrive)
    {
        m_vuota = false;
        m_scritta = m_scritta || scrive;
    }
    // Begun again on the server: it holds nothing.
    void ricominciata()
    {
        m_vuota = true;
        m_scritta = false;
    }
    void perduta()
    {
        m_persa = true;
        m_vuota = true;
    }
    // A nested level; whether it stands on the server (false: it began with the transaction).
    void livello() { m_virtuali.push_back(m_vuota); }
    bool livelloVirtuale() const { return m_virtuali.back(); }
    void chiudiLivello() { m_virtuali.pop_back(); }

private:
    bool m_vuota = false;
    bool m_scritta = false;
    bool m_persa = false;
    std::vector<bool> m_virtuali;
};

class PercorsoOdbc : public PercorsoPostgres {
public:
    // `hdbc`: the driver's connection handle, on which the record sets read.
    PercorsoOdbc(QString nomeQt, void *hdbc);
    // Opens a connection of Qt's ODBC driver by the connect text (`opzioniPqDate`: it gives
    // libpq's options itself), the login bounded by `attesaS`, and the route on it. The server
    // must be PostgreSQL.
    static std::unique_ptr<PercorsoOdbc> apri(const QString &testoConnessione, bool opzioniPqDate, int attesaS);
    ~PercorsoOdbc() override;

    int esegui(const Traduzione &t) override;
    // Run by Qt's driver, its values bound.
    EsitoProprio esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive) override;
    // Read row by row.
    std::shared_ptr<const TabellaCatalogo> tabella(const QString &nome) override { return tabellaDelServer(nome, true); }
    // The driver gives a double as text, in the server's exact shortest form.
    bool stessoValore(const QVariant &scritto, const QVariant &letto, TipoCampo tipo) const override;

protected:
    void iniziaLivello() override;
    void confermaLivello() override;
    void annullaLivello() override;
    void leggiRighe(const Traduzione &t, LettoreRighe &lettore) override;
    // Prepared by Qt's driver, run with its values bound.
    std::unique_ptr<IstruzionePropria> preparaPropria(const QString &sql) override;
    void dimenticaIstruzioni() override { dimentica(); }
    void dopoRiuscita(QSqlQuery &q, bool scrive) override;
    void dopoGuasto(QSqlQuery &q) override;
    GuastoMotore guastoDi(const QSqlQuery &q) const override;
    GuastoMotore guastoDb() const override;

private:
    // A statement the server keeps, and what the record sets keep of its result (its columns,
    // their description).
    struct Preparata {
        QString nome;
        bool testuale = false; // the server cannot prepare it: sent as written
        std::vector<LettureOdbc::Colonna> colonne;
        std::shared_ptr<FormaRecordset> forma;
    };
    // The text that runs the statement (its EXECUTE, or the text itself) and the statement kept
    // for it (null when it goes as written).
    QString testo(const QString &sqlTradotto, bool argomenti, Preparata **preparata);
    // The server's prepared statements of the library's own are dropped (a change of schema, too
    // many); or the one whose result another program changed (its schema), named again when it
    // runs next, the catalogue read anew.
    void dimentica();
    void dimentica(Preparata &p);
    // The transaction rolled back and begun again (it held nothing); after a failed statement,
    // the transaction checked to still hold what it wrote.
    void ricomincia();
    // Closes the innermost nested level when it has nothing on the server (it began with the
    // transaction, or the server lost the transaction); false, and left open, otherwise.
    bool chiusoSenzaServer();

    void *m_hdbc; // the driver's connection handle
    int m_contatore = 0;
    std::unordered_map<QString, Preparata, HashTesto> m_preparate;
    std::unordered_set<QString, HashTesto> m_viste; // run once, as written
    std::unique_ptr<LettureOdbc> m_letture;
    TransazioneOdbc m_transazione;
};
