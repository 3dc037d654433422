#pragma once
// The catalogue read from an open connection.
#include "catalogo.h"
#include "motoredb.h"

#include <QSqlDatabase>

// The catalogue of an open connection, read table by table on first use and kept until the
// next schema change made through the connection (or an explicit refresh).
class CatalogoDb : public Catalogo {
public:
    CatalogoDb(QSqlDatabase db, MotoreDb motore);
    std::shared_ptr<const TabellaCatalogo> tabella(QStringView nome) override;
    uint64_t versione() const override { return m_versione; }
    void svuota();

private:
    std::shared_ptr<const TabellaCatalogo> leggi(const QString &nome);
    std::shared_ptr<const TabellaCatalogo> leggiSqlite(const QString &nome);
    std::shared_ptr<const TabellaCatalogo> leggiPostgres(const QString &nome);

    QSqlDatabase m_db;
    MotoreDb m_motore;
    uint64_t m_versione = 1;
    std::unordered_map<QString, std::shared_ptr<const TabellaCatalogo>, HashNome, UgualeNome> m_tabelle;
};
