/*
 * Builds the name lookup of a catalogue table's columns and maps declared SQL type text to field
 * types.
 */
#include "catalogo.h"

TabellaCatalogo::TabellaCatalogo(QString nome, std::vector<ColonnaCatalogo> colonne, std::vector<int> chiave)
    : m_nome(std::move(nome)), m_colonne(std::move(colonne)), m_chiave(std::move(chiave))
{
    // emplace does not overwrite, so if two columns share a name under the map's comparison, the
    // first position is kept.
    for (int i = 0; i < static_cast<int>(m_colonne.size()); ++i)
        m_indice.emplace(m_colonne[static_cast<size_t>(i)].nome, i);
}

int TabellaCatalogo::indice(QStringView colonna) const
{
    const auto it = m_indice.find(colonna);
    return it == m_indice.end() ? -1 : it->second;
}

// Matches prefixes of the lowercased, trimmed text, so the order of the tests matters: "datetime"
// comes before "date", and "currency_e4" before "currency". Plain "int" must match exactly, so
// "interval" reads as Sconosciuto, and "timestamp with time zone" reads as DataOra.
TipoCampo tipoDaDichiarazione(QStringView d)
{
    const QString t = d.trimmed().toString().toLower();
    const auto inizia = [&](const char *p) { return t.startsWith(QLatin1String(p)); };
    if (inizia("varchar") || inizia("character varying") || inizia("char") || inizia("citext") || inizia("nvarchar"))
        return TipoCampo::Testo;
    if (inizia("text") || inizia("memo") || inizia("clob"))
        return TipoCampo::Memo;
    if (inizia("smallint") || inizia("int2") || inizia("bool"))
        return TipoCampo::Intero;
    if (inizia("integer") || inizia("int4") || t == QLatin1String("int") || inizia("bigint") || inizia("int8"))
        return TipoCampo::Lungo;
    if (inizia("double") || inizia("float") || inizia("real"))
        return TipoCampo::Doppio;
    // SQLite's currency is an INTEGER of ten-thousandths ("CURRENCY_E4"); a plain "CURRENCY"
    // column of an older file holds floating-point amounts and reads as such.
    if (inizia("currency_e4") || inizia("numeric") || inizia("decimal") || inizia("money"))
        return TipoCampo::Valuta;
    if (inizia("currency"))
        return TipoCampo::Doppio;
    if (inizia("datetime") || inizia("timestamp"))
        return TipoCampo::DataOra;
    if (inizia("date"))
        return TipoCampo::Data;
    return TipoCampo::Sconosciuto;
}
