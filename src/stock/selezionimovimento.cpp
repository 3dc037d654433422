/*
 * Builds and opens the queries that read one stock movement: its header joined with its causal,
 * its rows joined with their article, and an empty set with the shape of those rows.
 * eRigaDettaglio chooses between the detail table and the level table for both SQL builders.
 * ApriTestataCausale runs its query only when the caller's alias is blank. The alias it writes
 * back is what marks the header as open for later calls. Errors are shown and returned as a number
 * rather than thrown.
 */
#include "selezionimovimento.h"

#include "connessionedb.h"
#include "contesto.h"
#include "letteralisql.h"
#include "testoerrore.h"
#include "textcompare.h"
#include "transazioni.h"
#include "utilgenerali.h"

// Only "D", compared by textEquals, selects the detail table; any other type, the empty one
// included, is treated as a level row.
bool eRigaDettaglio(const QString &psTipoRiga)
{
    return textEquals(psTipoRiga, u"D");
}

int32_t ApriTestataCausale(int16_t piAnnoRegMov, int32_t plNumRegMov, GestRecordset &pgRec, QString &psAliasTes)
{
    try {
        // A caller that already holds an alias gets 0 back with no new query, so the same alias
        // variable can be passed on every call.
        if (psAliasTes.trimmed().isEmpty()) {
            const QString sql =
                QStringLiteral("Select MovMagTes.*,MagCausali.* from ") +
                QStringLiteral(" MovMagTes INNER JOIN MagCausali") +
                QStringLiteral(" ON MovMagTes.MagCausale = MagCausali.MagCausale") +
                QStringLiteral(" Where MovMagTes.anno = ") + sqlEva::I(piAnnoRegMov) +
                QStringLiteral(" And MovMagTes.numreg = ") + sqlEva::L(plNumRegMov);
            // The alias returned by Apri is written into the caller's variable, which is how later
            // calls, and this function's own check, find the open header.
            psAliasTes = pgRec.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenDynaset);
        }
        return 0;
    } catch (const AppError &e) {
        TestoErrore(e);
        return UtilGenerali::NumeroErrore(e);
    }
}

// The SELECT for one movement's rows. Detail rows read every field of the detail table. Level rows
// read every field of the level table plus the detail's Articolo. Both kinds add the article's
// group and account fields from Articoli, and are filtered on year and registration number.
QString SqlRigheMovimento(int16_t piAnnoRegMov, int32_t plNumRegMov, const QString &psTipoRiga,
                          const QString &psTabDett, const QString &psTabLiv, const std::optional<Variant> &pvFlagStato)
{
    const QString &d = psTabDett;
    const QString &l = psTabLiv;
    const bool dettaglio = eRigaDettaglio(psTipoRiga);
    QString sql;
    if (dettaglio) {
        sql = QStringLiteral("Select ") + d + QStringLiteral(".*");
    } else {
        sql = QStringLiteral("Select ") + l + QStringLiteral(".*, ") + d + QStringLiteral(".Articolo");
        // ListDaAgg and ListDaAggClie are selected only when EsisteCampo reports them on the
        // detail table.
        if (EsisteCampo(Variant(d), Variant(QStringLiteral("ListDaAgg"))))
            sql += QStringLiteral(", ") + d + QStringLiteral(".ListDaAgg");
        if (EsisteCampo(Variant(d), Variant(QStringLiteral("ListDaAggClie"))))
            sql += QStringLiteral(", ") + d + QStringLiteral(".ListDaAggClie");
    }
    sql += QStringLiteral(", Articoli.LivGruppo1, Articoli.ArtMag, Articoli.FlagLivLis") +
           QStringLiteral(", Articoli.GruppoForAb, Articoli.MastroForAb, Articoli.ContoForAb") +
           QStringLiteral(" from ");
    if (dettaglio)
        sql += QStringLiteral(" ") + d + QStringLiteral(" Inner Join Articoli");
    else
        sql += QStringLiteral(" (") + l + QStringLiteral(" Inner Join ") + d + QStringLiteral(" ON (") + d +
               QStringLiteral(".NumReg = ") + l + QStringLiteral(".NumReg)") + QStringLiteral(" AND (") + d +
               QStringLiteral(".Anno = ") + l + QStringLiteral(".Anno)") + QStringLiteral(" AND (") + d +
               QStringLiteral(".RigLiv = ") + l + QStringLiteral(".RigLiv)") + QStringLiteral(") Inner Join Articoli");
    // The filter uses the detail table's columns for level rows too; both tables carry the same
    // year and registration values through the join.
    sql += QStringLiteral(" ON (") + d + QStringLiteral(".Articolo = Articoli.Articolo)") + QStringLiteral(" Where ") +
           d + QStringLiteral(".Anno = ") + sqlEva::I(piAnnoRegMov) +
           QStringLiteral(" AND ") + d + QStringLiteral(".NumReg = ") +
           sqlEva::L(plNumRegMov);
    // An absent optional adds no state filter, while a present one, Null included, adds FlagStato
    // equal to its quoted literal.
    if (pvFlagStato)
        sql += QStringLiteral(" AND ") + d + QStringLiteral(".FlagStato = ") + sqlEva::T(*pvFlagStato);
    return sql;
}

// Gives the columns of the row table with Anno = -1 as its only filter, so it returns no rows
// unless some row has year -1.
QString SqlRigheApp(const QString &psTipoRiga, const QString &psTabDett, const QString &psTabLiv)
{
    if (eRigaDettaglio(psTipoRiga))
        return QStringLiteral("Select ") + psTabDett + QStringLiteral(".* from") + QStringLiteral(" ") + psTabDett +
               QStringLiteral(" Where ") + psTabDett + QStringLiteral(".Anno = -1");
    return QStringLiteral("Select ") + psTabLiv + QStringLiteral(".* from ") + QStringLiteral(" ") + psTabLiv +
           QStringLiteral(" Where ") + psTabLiv + QStringLiteral(".Anno = -1");
}
