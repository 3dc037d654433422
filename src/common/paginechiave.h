#pragma once
// A query read a page at a time by a key (key-set paging): its rows in the order of the key,
// each page the rows after the key of the last row read. The order and the terms "after this
// key" come from one description of the key, so the two cannot disagree and skip rows; and a
// page costs its own rows, not those before it: each page is one range of the key (the same
// leading columns and a greater next one), the narrowest first.
#include "gestrecordset.h"
#include "utilgenerali.h"
#include "variant.h"

#include <QString>
#include <cstdint>
#include <vector>

// One column of a key: its expression in the statement, by which its value is read too, and
// the type of its literal (UtilGenerali::SqlValore's: vbInteger and vbLong numbers, vbString text).
struct ColonnaChiave {
    QString espressione;
    int16_t tipo = vbString;
};

// A key, its columns in order. A column may be Null only on a row whose leading columns no
// other row shares (a line without levels, joined to none): a Null ends a key there.
class ChiavePagine {
public:
    explicit ChiavePagine(std::vector<ColonnaChiave> colonne = {});

    // The order of the key: "a, b, c".
    QString Ordine() const;
    // The key of the current row of the alias.
    std::vector<Variant> Valori(const GestRecordset &rs, const QString &alias) const;
    // How many leading columns of the key `ultima` a range after it may hold equal: one less
    // than its columns up to the first Null (-1 when the first is Null).
    int UgualiMassime(const std::vector<Variant> &ultima) const;
    // The terms (" and ...") of the rows after `ultima` whose first `uguali` columns equal its
    // own and whose next column is greater.
    QString Dopo(const std::vector<Variant> &ultima, int uguali) const;

private:
    std::vector<ColonnaChiave> m_colonne;
};

class PagineChiave {
public:
    // `campi` the columns, `daWhere` the FROM and WHERE of the query (its WHERE given), `righe`
    // the rows of a page, `tipo` the record set's (GestRecordset::Apri's).
    PagineChiave(GestRecordset &rs, QString alias, QString campi, QString daWhere, ChiavePagine chiave, int32_t righe,
                 int16_t tipo);

    // Opens the next page under the alias, its first row current; false, the alias closed, when
    // no row is left.
    bool Prossima();
    // The alias of the pages (the one the manager chose, when given empty).
    const QString &Alias() const { return m_alias; }

private:
    bool apri(const QString &termini);
    void fine();

    GestRecordset &m_rs;
    QString m_alias, m_campi, m_daWhere;
    ChiavePagine m_chiave;
    int32_t m_righe;
    int16_t m_tipo;
    std::vector<Variant> m_ultima; // the key of the last row read; empty before the first page
    int m_uguali = -1;             // the range the next page starts from
    bool m_finite = false;
};
