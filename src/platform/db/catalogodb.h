#pragma once
// The catalogue read from an open connection.
#include "catalogo.h"

#include <functional>

// The catalogue of an open connection, read table by table on first use and kept until the
// next schema change made through the connection (or an explicit refresh).
class CatalogoDb : public Catalogo {
public:
    // `leggi`: the table as the connection's route reads it from the engine's catalogue.
    using Lettura = std::function<std::shared_ptr<const TabellaCatalogo>(const QString &nome)>;
    explicit CatalogoDb(Lettura leggi);
    std::shared_ptr<const TabellaCatalogo> tabella(QStringView nome) override;
    uint64_t versione() const override { return m_versione; }
    void svuota();

private:
    Lettura m_leggi;
    uint64_t m_versione = 1;
    std::unordered_map<QString, std::shared_ptr<const TabellaCatalogo>, HashNome, UgualeNome> m_tabelle;
};
