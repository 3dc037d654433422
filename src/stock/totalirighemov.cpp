/*
 * Returns the total quantity ("Q") or total value ("V") of one movement's detail rows, summed by
 * the database over MovMagDett plus the given suffix. Any other mode gives 0 without a query. An
 * error is shown to the user and also gives 0.
 */
#include "totalirighemov.h"

#include "apperror.h"
#include "contesto.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "textcompare.h"
#include "utilgenerali.h"

Variant TotaliRigheMov(const QString &psModo, int16_t piAnno, int32_t plNumReg, const QString &psSuffisso)
{
    const bool quantita = textEquals(psModo, u"Q");
    // The mode is matched by textEquals; for example "X" returns an Int16 0 and no query is run.
    if (!quantita && !textEquals(psModo, u"V"))
        return Variant(int16_t{0});
    try {
        GestRecordset rs;
        const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                      QStringLiteral("Select sum(Qta) as TotQta") + QStringLiteral(", Sum(ValTotale) as TotVal") +
                                          QStringLiteral(" From MovMagDett") + psSuffisso + QStringLiteral(" Where Anno = ") +
                                          sqlEva::I(piAnno) + QStringLiteral(" And NumReg = ") +
                                          sqlEva::L(plNumReg),
                                      false, dbOpenSnapshot);
        // A movement without rows sums to Null: nothing to share out.
        const Variant totale = rs.ValoreCampo(alias, quantita ? u"TotQta" : u"TotVal");
        // The alias is closed before the value is converted, so the record set does not stay open
        // on the normal path.
        rs.Chiudi(alias);
        // ValoreNumerico turns the Null total of a movement without rows into a plain number.
        return Variant(UtilGenerali::ValoreNumerico(totale));
    } catch (const AppError &e) {
        frmMsgCom::MsgErrfrm(e);
        return Variant(int16_t{0});
    }
}
