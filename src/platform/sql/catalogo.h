#pragma once
// What the database says about its tables: columns in their order, declared types, the
// primary key. The translator, the record sets and the existence checks read it.
#include "nomi.h"
#include "tipicampo.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct ColonnaCatalogo {
    QString nome;
    TipoCampo tipo = TipoCampo::Sconosciuto;
    bool nonNullo = false;
    // A row added without a value for it holds Null: no default, no trigger, no rule, not computed.
    // Unknown (false) unless the catalogue could tell.
    bool nullaSeTaciuta = false;
};

class TabellaCatalogo {
public:
    TabellaCatalogo(QString nome, std::vector<ColonnaCatalogo> colonne, std::vector<int> chiave);

    const QString &nome() const { return m_nome; }
    const std::vector<ColonnaCatalogo> &colonne() const { return m_colonne; }
    // Positions of the primary-key columns, in key order.
    const std::vector<int> &chiave() const { return m_chiave; }
    // Position of a column (letter case ignored), -1 when the table has none of that name.
    int indice(QStringView colonna) const;

private:
    QString m_nome;
    std::vector<ColonnaCatalogo> m_colonne;
    std::vector<int> m_chiave;
    std::unordered_map<QString, int, HashNome, UgualeNome> m_indice;
};

class Catalogo {
public:
    virtual ~Catalogo() = default;
    // The table of that name (letter case ignored); nullptr when the database has none.
    virtual std::shared_ptr<const TabellaCatalogo> tabella(QStringView nome) = 0;
    // A number that changes whenever the cached descriptions are dropped.
    virtual uint64_t versione() const { return 0; }
};

// The field type of a declared SQL type ("VARCHAR(20)", "citext", "numeric" ...).
TipoCampo tipoDaDichiarazione(QStringView dichiarato);
