#pragma once
// SQLite on the engine's own handle: the suite's statements and the record sets' reads kept
// prepared there with their literals bound (istruzionisqlite.h), the record sets' writes, and
// the transaction's commands. Qt's driver, on the same handle, opens the file and reads the
// catalogue.
#include "istruzionisqlite.h"
#include "percorsoqt.h"

class PercorsoSqlite : public PercorsoQt {
public:
    PercorsoSqlite(QString nomeQt, sqlite3 *handle);
    // Opens the file (3024 when there is none or it is a folder or a pipe, 3343 when it is not a
    // database) as a connection of Qt's, and the route on it. Read-only, the file and what lies
    // beside it are left as they are, bytes and times.
    static std::unique_ptr<PercorsoSqlite> apri(const QString &percorso, bool solaLettura);
    ~PercorsoSqlite() override;

    int esegui(const Traduzione &t) override;
    EsitoProprio esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive) override;
    void impostaAttesaBlocchi(int ms) override;
    std::shared_ptr<const TabellaCatalogo> tabella(const QString &nome) override;
    // The schema's version tells whether a table is still as described.
    bool nulleDallInserimento() const override { return false; }
    // Outside a transaction the check takes one of its own, which holds the file as a write
    // would: another user's write is waited for (3260 when it does not end in time).
    bool verifica(IstruzionePropria &istr, const std::vector<QVariant> &valori) override;
    // Looked at once in a transaction: the transaction holds the file from its start.
    bool schemaCambiatoDaAltri() override;

protected:
    // The outermost level is BEGIN IMMEDIATE: a writer holds the file from its first statement
    // (another writer waits there, not at its first write).
    void iniziaLivello() override;
    void confermaLivello() override;
    void annullaLivello() override;
    void leggiRighe(const Traduzione &t, LettoreRighe &lettore) override;
    std::unique_ptr<IstruzionePropria> preparaPropria(const QString &sql) override;
    bool ricordaSenzaRighe() const override { return false; } // its schema is looked at as it is read
    // A transaction holds the file from its BEGIN IMMEDIATE.
    int64_t righeCambiate() const override { return m_letture->totaleCambiate(); }
    void dimenticaIstruzioni() override;
    GuastoMotore guastoDi(const QSqlQuery &q) const override;
    GuastoMotore guastoDb() const override;

private:
    friend class ProvaPercorsoSqlite; // the library's tests, on the statements kept prepared

    // A command of the transaction: the same few texts again and again, kept prepared.
    void comando(const QString &sql);

    std::unique_ptr<IstruzioniSqlite> m_letture;
    // The schema version the catalogue follows; the transaction it was looked at in.
    int m_versioneSchema = 0;
    uint64_t m_transazioneSchema = 0;
};
