/*
 * Reads and deletes the expense rows that a document's payment terms add. SpesaAddebitoPagamento
 * joins Pagamenti to Spese and returns the terms' expense only when its charge type is R or T.
 * AddebitiDelPagamento counts that expense's rows in the given expense table and sums their
 * amounts. TogliAddebitiPagamento deletes those rows. The last two build their filter with
 * righeSpesa, so they select the same rows for one year, reference number and expense.
 */
#include "addebitipagamento.h"

#include "connessionedb.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <cmath>

namespace {

// The document's rows of one expense.
QString righeSpesa(int16_t anno, int32_t numRif, const QString &spesa)
{
    // The filter starts with a space and carries its own Where, so it is appended straight after
    // the table name.
    return QStringLiteral(" Where Anno = ") + sqlEva::I(anno) + QStringLiteral(" And NumRif = ") +
           sqlEva::L(numRif) + QStringLiteral(" And Spesa = ") +
           sqlEva::T(spesa);
}

} // namespace

QString SpesaAddebitoPagamento(const QString &psPagamento)
{
    QString spesa;
    if (psPagamento.trimmed().isEmpty())
        return spesa;
    GestRecordset rs;
    const QString p = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                              QStringLiteral("Select Spese.Spesa, Spese.TipoAddebito From Pagamenti Inner Join Spese") +
                                  QStringLiteral(" On Pagamenti.Spesa = Spese.Spesa Where Pagamenti.Pagamento = ") +
                                  sqlEva::T(psPagamento),
                              false, dbOpenSnapshot);
    if (!rs.NessunRecord(p)) {
        const QString tipo = rs.LeggiCampo(p, u"Spese.TipoAddebito").text();
        if (textEquals(tipo, u"R") || textEquals(tipo, u"T"))
            spesa = rs.LeggiCampo(p, u"Spese.Spesa").text();
    }
    rs.Chiudi(p);
    return spesa;
}

AddebitiPagamento AddebitiDelPagamento(const QString &psTabSpese, int16_t piAnno, int32_t plNumRif,
                                       const QString &psSpesa)
{
    AddebitiPagamento a;
    a.spesa = psSpesa;
    if (a.spesa.isEmpty())
        return a;
    GestRecordset rs;
    const QString r = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                              QStringLiteral("Select Importo From ") + psTabSpese + righeSpesa(piAnno, plNumRif, a.spesa),
                              false, dbOpenSnapshot);
    // No rows leaves righe at 0 and importo at zero, with spesa still set.
    for (; !rs.Eof(r); rs.MoveNext(r)) {
        ++a.righe;
        // The sign is dropped before summing, so rows of -2.00 and 3.00 give 5.00.
        a.importo += Currency::fromDouble(std::fabs(UtilGenerali::ValoreNumerico(rs.LeggiCampo(r, u"Importo"), true)));
    }
    rs.Chiudi(r);
    return a;
}

void TogliAddebitiPagamento(const QString &psTabSpese, int16_t piAnno, int32_t plNumRif, const QString &psSpesa)
{
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete From ") + psTabSpese + righeSpesa(piAnno, plNumRif, psSpesa));
}
