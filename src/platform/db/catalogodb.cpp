/*
 * Reads each table through the given function on first request and caches whatever it returns;
 * svuota drops all of them and raises the version.
 */
#include "catalogodb.h"

CatalogoDb::CatalogoDb(Lettura leggi) : m_leggi(std::move(leggi)) {}

void CatalogoDb::svuota()
{
    m_tabelle.clear();
    ++m_versione;
}

std::shared_ptr<const TabellaCatalogo> CatalogoDb::tabella(QStringView nome)
{
    if (nome.isEmpty())
        return nullptr;
    auto it = m_tabelle.find(nome);
    if (it == m_tabelle.end())
        it = m_tabelle.emplace(nome.toString(), m_leggi(nome.toString())).first;
    return it->second;
}
