#pragma once
// SQLite on the engine's own handle: the suite's statements and the record sets' reads kept
// prepared there with their literals bound (istruzionisqlite.h), the transaction's commands and
// the record sets' writes too. Qt's driver, on the same handle, opens the file and reads the
// catalogue.
#include "istruzionisqlite.h"
#include "percorsoqt.h"

class PercorsoSqlite : public PercorsoQt {
public:
    PercorsoSqlite(QString nomeQt, sqlite3 *handle);
    // Opens the file (3024 when there is none, 3343 when it is not a database) as a connection
    // of Qt's; its name.
    static QString apri(const QString &percorso, bool solaLettura);
    ~PercorsoSqlite() override;

    int esegui(const Traduzione &t) override;
    EsitoProprio esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive) override;
    // Looked at once in a transaction: the transaction holds the file from its start.
    bool schemaCambiatoDaAltri() override;
    int64_t totaleCambiate() const override { return m_letture->totaleCambiate(); }
    IstruzioniSqlite *istruzioniSqlite() override { return m_letture.get(); }

protected:
    void leggiRighe(const Traduzione &t, LettoreRighe &lettore) override;
    void preparaPropria(IstruzionePropria &istr) override;
    bool ricordaSenzaRighe() const override { return false; } // its schema is looked at as it is read
    void dimenticaIstruzioni() override;
    void eseguiTransazione(const QString &sql) override;

private:
    std::unique_ptr<IstruzioniSqlite> m_letture;
    // The schema version the catalogue follows; the transaction it was looked at in.
    int m_versioneSchema = 0;
    uint64_t m_transazioneSchema = 0;
};
