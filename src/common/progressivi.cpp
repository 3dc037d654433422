/*
 * Sums an article's yearly warehouse progressives for one year, and optionally for one warehouse
 * and levels. From those sums it derives the stock on hand and the quantity available. It returns
 * one of them and hands the others back through the pointers that are given.
 */
#include "datimagazzino.h"

#include "arrotondamento.h"
#include "connessionedb.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "textcompare.h"
#include "utilgenerali.h"

namespace {

// A sum as read: a sum over no rows is Null and counts as 0.
double somma(const GestRecordset &rs, const QString &alias, QStringView campo)
{
    return UtilGenerali::ValoreNumerico(rs.ValoreCampo(alias, campo));
}

double quantita(double valore)
{
    return arrotondaDecimali(valore, giNumDecQta);
}

} // namespace

Variant LeggiProgArticolo(const QString &articolo, int16_t anno, const std::optional<Variant> &magazzino,
                          const Variant &livello1, const Variant &livello2, Variant *disponibile, Variant *giacenza,
                          Variant *ordinato, const std::optional<QString> &tipo)
{
    // Without an explicit `tipo`, asking for the available quantity makes it the result; otherwise
    // the stock is returned.
    const QString tipoLettura = tipo ? *tipo : (disponibile ? QStringLiteral("D") : QStringLiteral("G"));
    QString sql = QStringLiteral("Select sum(QtaIniziale) As SumQtaIniziale") +
                  QStringLiteral(", sum(QtaCarico) As SumQtaCarico") +
                  QStringLiteral(", sum(QtaSCarico) As SumQtaSCarico") +
                  QStringLiteral(", sum(QtaOrdFor) As SumQtaOrdFor") +
                  QStringLiteral(", sum(QtaImpCli) As SumQtaImpCli") + QStringLiteral(" from ArticoliProg") +
                  QStringLiteral(" Where Anno = ") + sqlEva::I(anno) +
                  QStringLiteral(" and Articolo = ") + sqlEva::T(articolo);
    // An empty warehouse code sums all warehouses, as an absent one does; Null levels likewise sum
    // every level.
    if (magazzino && !UtilGenerali::Vuoto(Variant(magazzino->text())))
        sql += QStringLiteral(" and Magazzino = ") + sqlEva::T(*magazzino);
    if (!livello1.isNull())
        sql += QStringLiteral(" and Livello1 = ") + sqlEva::T(livello1);
    if (!livello2.isNull())
        sql += QStringLiteral(" and Livello2 = ") + sqlEva::T(livello2);

    GestRecordset rs;
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenSnapshot);
    const double iniziale = somma(rs, alias, u"SumQtaIniziale");
    const double carico = somma(rs, alias, u"SumQtaCarico");
    const double scarico = somma(rs, alias, u"SumQtaScarico");
    const double ordFor = somma(rs, alias, u"SumQtaOrdFor");
    const double impCli = somma(rs, alias, u"SumQtaImpCli");
    rs.Chiudi(alias);

    // Example: initial 10, loaded 5, unloaded 3, on order from suppliers 4, committed to customers
    // 6: stock 12, available 10.
    const Variant disp(quantita(iniziale + carico - scarico + ordFor - impCli));
    const Variant giac(quantita(iniziale + carico - scarico));
    if (disponibile)
        *disponibile = disp;
    if (giacenza)
        *giacenza = giac;
    if (ordinato)
        *ordinato = Variant(arrotondaDecimali(ordFor, 0));
    // Any `tipo` other than "D" returns the stock.
    return textEquals(tipoLettura, u"D") ? disp : giac;
}
