/*
 * Lookups answer from the catalogue and trim the names they are given. A missing table or field
 * raises ElementoNonTrovato with that name, while the noexcept checks turn any exception into
 * false.
 */
#include "databasedao.h"

#include "errori.h"

CampoDao TabellaDao::Fields(const QString &nome) const
{
    const int i = m_tabella->indice(nome);
    if (i < 0)
        throw erroreDb(ErrDb::ElementoNonTrovato, nome);
    // Only a non-negative index reaches here, cast to size_t to pick the column.
    const ColonnaCatalogo &c = m_tabella->colonne()[static_cast<size_t>(i)];
    return CampoDao(c.nome, c.tipo);
}

TabellaDao DatabaseDao::TableDefs(const QString &tabella) const
{
    // A null catalogue is treated like an unknown table and raises the same error.
    auto t = m_catalogo ? m_catalogo->tabella(tabella.trimmed()) : nullptr;
    if (!t)
        throw erroreDb(ErrDb::ElementoNonTrovato, tabella);
    return TabellaDao(std::move(t));
}

bool DatabaseDao::EsisteTabella(const QString &tabella) const noexcept
{
    try {
        return HaTabella(tabella);
    } catch (...) {
        return false;
    }
}

bool DatabaseDao::EsisteCampo(const QString &tabella, const QString &campo) const noexcept
{
    try {
        return HaCampo(tabella, campo);
    } catch (...) {
        return false;
    }
}

bool DatabaseDao::HaTabella(const QString &tabella) const
{
    // A blank name answers false before the catalogue is asked.
    return !tabella.trimmed().isEmpty() && m_catalogo && m_catalogo->tabella(tabella.trimmed()) != nullptr;
}

bool DatabaseDao::HaCampo(const QString &tabella, const QString &campo) const
{
    const auto t = m_catalogo ? m_catalogo->tabella(tabella.trimmed()) : nullptr;
    // The field name is trimmed too, and a blank one answers false.
    return t && !campo.trimmed().isEmpty() && t->indice(campo.trimmed()) >= 0;
}
