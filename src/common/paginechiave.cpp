/*
 * Pages a query by key: each page is a TOP-n select of the rows after the last key read, ordered
 * by the key's columns. ChiavePagine turns its one column list into the ORDER BY, the last row's
 * key values and the "after" terms. PagineChiave keeps that last key and the range to try next
 * across calls to Prossima, and reopens the same alias each time.
 */
#include "paginechiave.h"

#include "contesto.h"
#include "utilgenerali.h"

#include <algorithm>
#include <utility>

ChiavePagine::ChiavePagine(std::vector<ColonnaChiave> colonne) : m_colonne(std::move(colonne)) {}

QString ChiavePagine::Ordine() const
{
    QString s;
    for (const ColonnaChiave &c : m_colonne)
        s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + c.espressione;
    return s;
}

std::vector<Variant> ChiavePagine::Valori(const GestRecordset &rs, const QString &alias) const
{
    std::vector<Variant> valori;
    valori.reserve(m_colonne.size());
    for (const ColonnaChiave &c : m_colonne)
        valori.push_back(rs.ValoreCampo(alias, c.espressione));
    return valori;
}

// Example: key (a, b, c) with last values (1, 2, Null): the first Null is at index 2, which gives
// 1; with (1, 2, 3) it gives 2.
int ChiavePagine::UgualiMassime(const std::vector<Variant> &ultima) const
{
    const auto nullo = std::find_if(ultima.begin(), ultima.end(), [](const Variant &v) { return v.isNull(); });
    return static_cast<int>(nullo - ultima.begin()) - 1;
}

// Example: ultima (1, 2, 3) with uguali 1 gives " and a = 1 and b > 2".
QString ChiavePagine::Dopo(const std::vector<Variant> &ultima, int uguali) const
{
    QString s;
    for (int i = 0; i <= uguali; ++i) {
        const ColonnaChiave &c = m_colonne[static_cast<size_t>(i)];
        s += QStringLiteral(" and ") + c.espressione + (i < uguali ? QStringLiteral(" = ") : QStringLiteral(" > "))
             + UtilGenerali::SqlValore(ultima[static_cast<size_t>(i)], c.tipo);
    }
    return s;
}

// A page holds at least one row, whatever `righe` is given.
PagineChiave::PagineChiave(GestRecordset &rs, QString alias, QString campi, QString daWhere, ChiavePagine chiave,
                           int32_t righe, int16_t tipo)
    : m_rs(rs), m_alias(std::move(alias)), m_campi(std::move(campi)), m_daWhere(std::move(daWhere)),
      m_chiave(std::move(chiave)), m_righe(std::max(righe, 1)), m_tipo(tipo)
{
}

bool PagineChiave::apri(const QString &termini)
{
    // `daWhere` must already carry a WHERE, because the terms from Dopo begin with " and".
    m_alias = m_rs.Apri(*ggDbAzienda, gsNomeConn, m_alias,
                        QStringLiteral("Select TOP ") + QString::number(m_righe) + QStringLiteral(" ") + m_campi + m_daWhere
                            + termini + QStringLiteral(" Order by ") + m_chiave.Ordine(),
                        false, m_tipo);
    return !m_rs.NessunRecord(m_alias);
}

void PagineChiave::fine()
{
    m_finite = true;
    m_rs.Chiudi(m_alias);
}

bool PagineChiave::Prossima()
{
    if (m_finite)
        return false;
    const bool prima = m_ultima.empty();
    if (prima) {
        if (!apri(QString())) {
            fine();
            return false;
        }
    } else {
        // The narrowest range first; an empty one gives way to the next wider.
        for (;; --m_uguali) {
            if (m_uguali < 0) {
                fine();
                return false;
            }
            if (apri(m_chiave.Dopo(m_ultima, m_uguali)))
                break;
        }
    }
    const bool piena = m_rs.RecordCount(m_alias) >= m_righe;
    // The last row's key is read before the first row is made current again for the caller.
    m_rs.MoveLast(m_alias);
    m_ultima = m_chiave.Valori(m_rs, m_alias);
    m_rs.MoveFirst(m_alias);
    // A full page may end anywhere: the next one starts from the narrowest range after its last
    // key. A short one read its whole range: the next one starts from the range wider.
    if (piena)
        m_uguali = m_chiave.UgualiMassime(m_ultima);
    else
        m_uguali = prima ? -1 : std::min(m_uguali - 1, m_chiave.UgualiMassime(m_ultima));
    return true;
}
