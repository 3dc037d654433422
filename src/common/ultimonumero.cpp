/*
 * Returns the next free number of a table column: the highest stored plus one. It looks among the
 * rows of the year or, when a reset year is set, among the years before it or from it on.
 */
#include "blocchi.h"

#include "apperror.h"

#include "connessionedb.h"
#include "contesto.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "utilgenerali.h"

#include <limits>

Variant UltimoNumero(int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera)
{
    // The highest number by Max, which passes over Null on every engine (a descending order
    // puts Null first on some).
    QString sql = QStringLiteral("Select Max(") + psCampo + QStringLiteral(") As UltimoNumero from ") + psTabella;
    if (pbAnnoAzzera) {
        const Variant parametro = ggMenuClient->LeggiParametro(QStringLiteral("Coge.AnnoAzzera"), QString());
        const int16_t annoAzzera = UtilGenerali::ValoreNonNullo(parametro, true, true).toInteger();
        // With Coge.AnnoAzzera at 0 no year filter is added, so the numbering runs over all years.
        if (annoAzzera != 0)
            sql += QStringLiteral(" where anno ") + (piAnno < annoAzzera ? QStringLiteral("<") : QStringLiteral(">=")) +
                   sqlEva::I(annoAzzera);
    } else {
        sql += QStringLiteral(" where anno = ") + sqlEva::I(piAnno);
    }
    GestRecordset rs;
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenSnapshot);
    const Variant ultimo = rs.ValoreCampo(alias, u"UltimoNumero");
    // A table with no rows to count gives 1.
    if (ultimo.isBlank())
        return Variant(int32_t{1});
    // The largest int32_t has no successor, so it raises an overflow rather than wrap.
    if (ultimo.toLong() == std::numeric_limits<int32_t>::max())
        throw AppError::standard(ErrNum::Overflow);
    return Variant(static_cast<int32_t>(ultimo.toLong() + 1));
}
