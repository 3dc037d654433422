/*
 * Builds SQL on the FlagStato markers of OrdVenDett and OrdVenLiv for one order, keyed by Anno and
 * NumRif. OrdinePreso and OrdineAMeta ask whether any row matches, and LiberaOrdine writes "0"
 * back. Each statement joins the clause from chiaveOrdine, then " AND", then a term from Preso or
 * uguale. Those terms begin with a space so that the pieces join into valid SQL.
 */
#include "marcatorirun.h"

#include "connessionedb.h"
#include "contesto.h"
#include "letteralisql.h"

using namespace sqlEva;

namespace MarcatoreRun {

namespace {

// The clause starts with " Where", so callers put it straight after the table name and add more
// terms with " AND".
QString chiaveOrdine(int16_t anno, int32_t numRif)
{
    return QStringLiteral(" Where Anno = ") + I(Variant(anno)) + QStringLiteral(" AND NumRif = ") + L(Variant(numRif));
}

QString uguale(const QString &tabella, const QString &marcatore)
{
    return QStringLiteral(" ") + tabella + QStringLiteral(".FlagStato = ") + T(marcatore);
}

} // namespace

QString Libero() { return QStringLiteral("0"); }
QString Segnato() { return QStringLiteral("4"); }
QString RigaScritta() { return QStringLiteral("B"); }
QString LivelloTrasferito() { return QStringLiteral("D"); }

// A row is taken only when its FlagStato is not "0", not empty and not Null, so a row never marked
// (Null or '') reads as free, the same as "0".
QString Preso(const QString &tabella)
{
    return QStringLiteral(" ") + tabella + QStringLiteral(".FlagStato <> ") + T(Libero())
           + QStringLiteral(" AND ") + tabella + QStringLiteral(".FlagStato <> ''")
           + QStringLiteral(" AND not(") + tabella + QStringLiteral(".FlagStato is null)");
}

bool OrdinePreso(int16_t anno, int32_t numRif)
{
    const QString chiave = chiaveOrdine(anno, numRif);
    // The lines are asked first, and because || short-circuits, the levels are queried only when
    // no line matches.
    return CiSonoRighe(QStringLiteral("from OrdVenDett") + chiave + QStringLiteral(" AND") + Preso(QStringLiteral("OrdVenDett")))
           || CiSonoRighe(QStringLiteral("from OrdVenLiv") + chiave + QStringLiteral(" AND") + Preso(QStringLiteral("OrdVenLiv")));
}

bool OrdineAMeta(int16_t anno, int32_t numRif)
{
    const QString chiave = chiaveOrdine(anno, numRif);
    return CiSonoRighe(QStringLiteral("from OrdVenDett") + chiave + QStringLiteral(" AND")
                       + uguale(QStringLiteral("OrdVenDett"), RigaScritta()))
           || CiSonoRighe(QStringLiteral("from OrdVenLiv") + chiave + QStringLiteral(" AND")
                          + uguale(QStringLiteral("OrdVenLiv"), LivelloTrasferito()));
}

void LiberaOrdine(int16_t anno, int32_t numRif, bool soloSegnati, bool livelli)
{
    const QString chiave = chiaveOrdine(anno, numRif);
    // With soloSegnati only rows still at "4" go back to "0", so rows already at "B" or "D" keep
    // their marker; without it every taken row is freed. The levels are touched only when livelli
    // is set.
    const auto libera = [&](const QString &tabella) {
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update ") + tabella + QStringLiteral(" Set FlagStato = ") + T(Libero())
                                            + chiave + QStringLiteral(" AND")
                                            + (soloSegnati ? uguale(tabella, Segnato()) : Preso(tabella)));
    };
    libera(QStringLiteral("OrdVenDett"));
    if (livelli)
        libera(QStringLiteral("OrdVenLiv"));
}

} // namespace MarcatoreRun
