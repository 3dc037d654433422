#pragma once
// The bank-charge and stamp-duty rows that a document's payment terms gave it: the rows of the
// terms' expense when that expense is charged per instalment (Spese.TipoAddebito "R" or "T").
// A document whose total is zero or below has no instalment to charge: its closing takes them
// away.
#include "currency.h"

#include <QString>
#include <cstdint>

struct AddebitiPagamento {
    QString spesa;       // the terms' expense code; empty when the terms charge nothing
    int32_t righe = 0;   // the document's rows of it
    Currency importo;    // the sum of their amounts, each taken without its sign
};

// The expense of the payment terms when it is charged per instalment; "" when none. Errors reach
// the caller.
QString SpesaAddebitoPagamento(const QString &psPagamento);
// The document's rows of that expense, read from psTabSpese; errors reach the caller.
AddebitiPagamento AddebitiDelPagamento(const QString &psTabSpese, int16_t piAnno, int32_t plNumRif,
                                       const QString &psSpesa);
// Deletes the document's rows of the expense psSpesa; errors reach the caller.
void TogliAddebitiPagamento(const QString &psTabSpese, int16_t piAnno, int32_t plNumRif, const QString &psSpesa);
