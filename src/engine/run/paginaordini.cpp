#include "paginaordini.h"

#include <utility>

namespace {

ChiavePagine chiaveOrdini()
{
    return ChiavePagine({{QStringLiteral("OrdVenTest.Anno"), 2}, {QStringLiteral("OrdVenTest.NumRif"), 3}});
}

} // namespace

// A picked order no longer there has no key: it is not in the run.
PagineOrdini::PagineOrdini(GestRecordset &rs, QString alias, QString campi, QString daWhere, int32_t righe)
    : m_rs(rs), m_pagine(rs, std::move(alias), std::move(campi), daWhere + QStringLiteral(" and not (OrdVenTest.Anno is null)"),
                         chiaveOrdini(), righe, dbOpenDynaset)
{
}

bool PagineOrdini::Prossima() { return m_pagine.Prossima(); }

ChiaveOrdine PagineOrdini::Chiave() const
{
    const QString &a = m_pagine.Alias();
    return {m_rs.LeggiCampo(a, u"OrdVenTest.Anno").toInteger(), m_rs.LeggiCampo(a, u"OrdVenTest.NumRif").toLong()};
}
