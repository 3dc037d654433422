/*
 * Takes or only checks a sales order's lock (year, number) in LockGest under this program's
 * Gestione code, and returns BloccaRecord's outcome as an integer.
 */
#include "bloccoordine.h"

#include "blocchi.h"
#include "codiciblocco.h"

int16_t BloccaOrdine(int16_t piAnno, int32_t plNumRif, bool pbSoloVerifica, QString &psChiave, const QString &psDescr,
                     QString &psUtenteLock)
{
    QString gestione = CodiceBlocco::Gestione(), varie, statoLock;
    return BloccaRecord(QStringLiteral("0"), CodiceBlocco::Ordine(), piAnno, plNumRif, true, false, psChiave, psDescr,
                        psUtenteLock, gestione, varie, pbSoloVerifica, QString(), 0, 0, 0, statoLock)
        .toInteger();
}
