/*
 * Recomputes the issue values (ValScaricoLire and ValScarico) of a year's movement detail rows
 * from their level rows. sqlDettagli selects the detail rows whose article has a LivGruppo1,
 * optionally narrowed to one registration and to a range of articles. For each of those rows,
 * sqlLivelli sums the level rows with the same year, registration and RigLiv. The average cost per
 * unit is then written back into the detail row. A progress display is started with the row count,
 * advanced on each row and ended when the loop finishes.
 */
#include "valoriscarico.h"

#include "arrotondamento.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "utilgenerali.h"

namespace {

const QString kTitolo = QStringLiteral("Aggiornamento valori scarico");

QString sqlDettagli(int16_t anno, int32_t numReg, const QString &da, const QString &a)
{
    // The row's whole key is read, so that the row can be written back.
    QString sql = QStringLiteral("Select MovMagDett.Anno, MovMagDett.Articolo, MovMagDett.NumReg, MovMagDett.RigLiv,"
                                 "MovMagDett.ValScaricoLire,MovMagDett.ValScarico") +
                  QStringLiteral(" FROM (MovMagDett INNER JOIN Articoli") +
                  QStringLiteral(" ON MovMagDett.Articolo = Articoli.Articolo)") + QStringLiteral(" INNER JOIN MovMagTes") +
                  QStringLiteral(" ON MovMagDett.NumReg = MovMagTes.NumReg") +
                  QStringLiteral(" AND MovMagDett.Anno = MovMagTes.Anno") + QStringLiteral(" Where MovMagDett.Anno = ") +
                  sqlEva::I(anno) + QStringLiteral(" AND Articoli.LivGruppo1 Is Not Null");
    // A registration of -1 means every registration of the year.
    if (numReg != -1)
        sql += QStringLiteral(" and MovMagDett.NumReg = ") + sqlEva::L(numReg);
    // Blank bounds leave that end of the article range open; bounds are trimmed before sqlEva::T
    // quotes them.
    if (!da.trimmed().isEmpty())
        sql += QStringLiteral(" and MovMagDett.Articolo >= ") + sqlEva::T(da.trimmed());
    if (!a.trimmed().isEmpty())
        sql += QStringLiteral(" and MovMagDett.Articolo <= ") + sqlEva::T(a.trimmed());
    return sql;
}

QString sqlLivelli(int16_t anno, const Variant &numReg, const Variant &rigLiv)
{
    // When QtaAggMag is positive, a level row's cost is weighted by its quantity; otherwise it
    // counts once. For example, rows of 2 at 10 and 3 at 12 give Costo 56 and QtaTot 5.
    return QStringLiteral("Select sum(iif (QtaAggMag > 0,ValScaricoLire * QtaAggMag,ValScaricoLire)) as CostoLire") +
           QStringLiteral(", sum(iif (QtaAggMag > 0,ValScarico * QtaAggMag,ValScarico)) as Costo ") +
           QStringLiteral(", sum(QtaAggMag) as QtaTot ") + QStringLiteral(" from MovMagLiv") +
           QStringLiteral(" Where Anno = ") + sqlEva::I(anno) +
           QStringLiteral(" AND NumReg = ") + sqlEva::L(numReg) + QStringLiteral(" AND RigLiv = ") +
           sqlEva::L(rigLiv);
}

} // namespace

void AggValoriScarico(AvanzamentoElab &pgAvanzamento, int16_t piAnno, int32_t plNumReg, const QString &psArticoloDa,
                      const QString &psArticoloA)
{
    GestRecordset rs;
    const QString dett = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                 sqlDettagli(piAnno, plNumReg, psArticoloDa, psArticoloA), false, dbOpenDynaset);
    pgAvanzamento.Avvia(rs.RecordCount(dett), kTitolo, 0, true, true, Variant(), kTitolo, 2, true);
    for (; !rs.Eof(dett); rs.MoveNext(dett)) {
        pgAvanzamento.Avanza(Variant(rs.AbsolutePosition(dett) + 1), Variant(), false);
        const QString liv =
            rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                    sqlLivelli(piAnno, rs.ValoreCampo(dett, u"MovMagDett.NumReg"), rs.ValoreCampo(dett, u"MovMagDett.RigLiv")),
                    false, dbOpenSnapshot);
        const Variant qtaTot = rs.ValoreCampo(liv, u"QtaTot");
        const Variant costoLire = rs.ValoreCampo(liv, u"CostoLire");
        const Variant costo = rs.ValoreCampo(liv, u"Costo");
        rs.Chiudi(liv);
        // No level rows (the sums are Null): the row's own issue values stand.
        if (qtaTot.isNull())
            continue;
        const double qta = UtilGenerali::ValoreNumerico(qtaTot);
        double valLire = UtilGenerali::ValoreNumerico(costoLire);
        double val = UtilGenerali::ValoreNumerico(costo);
        // The sums are divided only when the quantity is nonzero; with a zero quantity the raw
        // sums are written. For example, 56 over 5 gives 11.2, rounded to giNumDecPrzEuro
        // decimals.
        if (qta != 0) {
            valLire = arrotondaDecimali(valLire / qta, giNumDecPrzLire);
            val = arrotondaDecimali(val / qta, giNumDecPrzEuro);
        }
        // The current detail row of the dynaset is edited and updated in place before the loop
        // moves to the next row.
        rs.Edit(dett);
        rs.ScriviCampo(dett, u"ValScaricoLire", Variant(valLire));
        rs.ScriviCampo(dett, u"ValScarico", Variant(val));
        rs.Update(dett);
    }
    rs.Chiudi(dett);
    // The progress display is ended only after the detail set is closed; an error thrown inside
    // the loop skips both steps.
    pgAvanzamento.Termina(true);
}
