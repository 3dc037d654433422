/*
 * Reads one currency's row from Monete through a snapshot record set, filling only the outputs
 * given and returning the decimals asked for.
 */
#include "monete.h"

#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "utilgenerali.h"

int32_t LeggiMoneta(const QString &codice, Variant *decImporti, Variant *decPrezzi, QString *operatore, QString *cee)
{
    GestRecordset rs;
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                  QStringLiteral("Select * from Monete") + QStringLiteral(" where moneta = ") +
                                      sqlEva::T(codice),
                                  false, dbOpenSnapshot);
    // Defaults kept when no row matches the code.
    int32_t prezzi = 2;
    int32_t importi = 2;
    QString oper = QStringLiteral("/");
    QString eu = QStringLiteral("N");
    if (!rs.NessunRecord(alias)) {
        prezzi = rs.LeggiCampo(alias, u"NumDec").toLong();
        importi = rs.LeggiCampo(alias, u"NumDecGest").toLong();
        oper = rs.LeggiCampo(alias, u"Operatore").text();
        eu = rs.LeggiCampo(alias, u"Cee").text();
    }
    // Closed before the outputs are filled, the values already copied into locals.
    rs.Chiudi(alias);

    if (operatore)
        *operatore = oper;
    if (cee)
        *cee = eu;
    // With the price output given, the result is the price decimals even when amounts are asked
    // too; with only decImporti, it is the amount decimals.
    if (decPrezzi) {
        *decPrezzi = Variant(prezzi);
        if (decImporti)
            *decImporti = Variant(importi);
        return prezzi;
    }
    if (decImporti) {
        *decImporti = Variant(importi);
        return importi;
    }
    return prezzi;
}
