/*
 * Builds the SQL text of the line conversion's keyed reads and updates, with each value passed
 * through the sqlEva literal helpers; nothing here opens or executes anything.
 */
#include "sqlrighe.h"

#include "letteralisql.h"
#include "marcatorirun.h"
#include "utilgenerali.h"

namespace {

} // namespace

// The rows are matched by their provenance columns: TipoProv "O", and the year, reference and
// RigLiv of the order line in AnnoRifProv, NumRifProv and RigaRifProv. psTabDett serves both as
// the table name and as the column prefix. Sorting by RigLiv makes the last row read the highest
// level written.
QString SqlRigheDocumentoDellaRiga(const QString &psTabDett, const Variant &pvAnno, const Variant &pvNumRif,
                                   const Variant &pvRigLiv)
{
    const QString &l = psTabDett;
    return QStringLiteral("SELECT ") + l + QStringLiteral(".*") + QStringLiteral(" From ") + l + QStringLiteral(" WHERE") +
           QStringLiteral(" ") + l + QStringLiteral(".TipoProv=") + sqlEva::T(QStringLiteral("O")) + QStringLiteral(" AND ") + l +
           QStringLiteral(".AnnoRifProv=") + sqlEva::I(pvAnno) + QStringLiteral(" AND ") + l +
           QStringLiteral(".NumRifProv=") + sqlEva::L(pvNumRif) + QStringLiteral(" AND ") + l +
           QStringLiteral(".RigaRifProv=") + sqlEva::L(pvRigLiv) + QStringLiteral(" ORDER BY ") + l +
           QStringLiteral(".RigLiv");
}

// Same selection and order as SqlRigheDocumentoDellaRiga, but on the fixed table MovMagDettApp.
QString SqlRigheMovimentoDellaRiga(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv)
{
    return QStringLiteral("SELECT MovMagDettApp.*") + QStringLiteral(" From MovMagDettApp") + QStringLiteral(" WHERE") +
           QStringLiteral(" MovMagDettApp.TipoProv=") + sqlEva::T(QStringLiteral("O")) + QStringLiteral(" AND MovMagDettApp.AnnoRifProv=") +
           sqlEva::I(pvAnno) + QStringLiteral(" AND MovMagDettApp.NumRifProv=") +
           sqlEva::L(pvNumRif) + QStringLiteral(" AND MovMagDettApp.RigaRifProv=") +
           sqlEva::L(pvRigLiv) + QStringLiteral(" ORDER BY MovMagDettApp.RigLiv");
}

QString SqlRigheAppNuove(const QString &psTabella)
{
    // Anno = -1 is there only to open the set empty, with its columns ready for AddNew.
    return QStringLiteral("Select * from ") + psTabella + QStringLiteral(" where Anno = -1");
}

QString SqlLivelliApertiDellaRiga(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv)
{
    // The IS NULL branch is needed because StatoRiga <> 'E' is not true for a null state, so
    // without it a level never given a state would not count as open.
    return QStringLiteral("SELECT *") + QStringLiteral(" From OrdVenLiv") + QStringLiteral(" WHERE") +
           QStringLiteral(" OrdVenLiv.Anno=") + sqlEva::I(pvAnno) + QStringLiteral(" AND OrdVenLiv.NumRif=") +
           sqlEva::L(pvNumRif) + QStringLiteral(" AND OrdVenLiv.RigLiv=") + sqlEva::L(pvRigLiv) +
           QStringLiteral(" AND (Ordvenliv.StatoRiga<>") + sqlEva::T(QStringLiteral("E")) +
           QStringLiteral(" OR Ordvenliv.StatoRiga Is Null)");
}

QString SqlAzzeraMarcatoriLivelli(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv)
{
    // Resets FlagStato on every level of the line, whatever the level's state.
    return QStringLiteral("update OrdVenLiv") + QStringLiteral(" Set OrdVenLiv.FlagStato = ") + sqlEva::T(MarcatoreRun::Libero()) +
           QStringLiteral(" WHERE") + QStringLiteral(" OrdVenLiv.Anno=") + sqlEva::I(pvAnno) +
           QStringLiteral(" AND OrdVenLiv.NumRif=") + sqlEva::L(pvNumRif) + QStringLiteral(" AND OrdVenLiv.RigLiv=") +
           sqlEva::L(pvRigLiv);
}

QString SqlCollegaRaee(const QString &psTabDett, int16_t piAnno, int32_t plNumRif, int32_t plRigLiv, int32_t plRigLivRaee)
{
    // Updates the single row of psTabDett keyed by Anno, NumRif and RigLiv.
    return QStringLiteral("update ") + psTabDett + QStringLiteral(" Set RigLivRAEE = ") +
           sqlEva::L(plRigLivRaee) + QStringLiteral(" WHERE Anno =") +
           sqlEva::I(piAnno) + QStringLiteral(" AND NumRif = ") +
           sqlEva::L(plNumRif) + QStringLiteral(" AND RigLiv = ") +
           sqlEva::L(plRigLiv);
}
