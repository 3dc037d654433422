#include "sqlrighe.h"

#include "marcatorirun.h"
#include "utilgenerali.h"

namespace {

QString testo(const QString &t) { return UtilGenerali::SqlValore(Variant(t), 8); }

} // namespace

QString SqlRigheDocumentoDellaRiga(const QString &psTabDett, const Variant &pvAnno, const Variant &pvNumRif,
                                   const Variant &pvRigLiv)
{
    const QString &l = psTabDett;
    return QStringLiteral("SELECT ") + l + QStringLiteral(".*") + QStringLiteral(" From ") + l + QStringLiteral(" WHERE") +
           QStringLiteral(" ") + l + QStringLiteral(".TipoProv=") + testo(QStringLiteral("O")) + QStringLiteral(" AND ") + l +
           QStringLiteral(".AnnoRifProv=") + UtilGenerali::SqlValore(pvAnno, 2) + QStringLiteral(" AND ") + l +
           QStringLiteral(".NumRifProv=") + UtilGenerali::SqlValore(pvNumRif, 3) + QStringLiteral(" AND ") + l +
           QStringLiteral(".RigaRifProv=") + UtilGenerali::SqlValore(pvRigLiv, 3) + QStringLiteral(" ORDER BY ") + l +
           QStringLiteral(".RigLiv");
}

QString SqlRigheMovimentoDellaRiga(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv)
{
    return QStringLiteral("SELECT MovMagDettApp.*") + QStringLiteral(" From MovMagDettApp") + QStringLiteral(" WHERE") +
           QStringLiteral(" MovMagDettApp.TipoProv=") + testo(QStringLiteral("O")) + QStringLiteral(" AND MovMagDettApp.AnnoRifProv=") +
           UtilGenerali::SqlValore(pvAnno, 2) + QStringLiteral(" AND MovMagDettApp.NumRifProv=") +
           UtilGenerali::SqlValore(pvNumRif, 3) + QStringLiteral(" AND MovMagDettApp.RigaRifProv=") +
           UtilGenerali::SqlValore(pvRigLiv, 3) + QStringLiteral(" ORDER BY MovMagDettApp.RigLiv");
}

QString SqlRigheAppNuove(const QString &psTabella)
{
    return QStringLiteral("Select * from ") + psTabella + QStringLiteral(" where Anno = -1");
}

QString SqlLivelliApertiDellaRiga(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv)
{
    return QStringLiteral("SELECT *") + QStringLiteral(" From OrdVenLiv") + QStringLiteral(" WHERE") +
           QStringLiteral(" OrdVenLiv.Anno=") + UtilGenerali::SqlValore(pvAnno, 2) + QStringLiteral(" AND OrdVenLiv.NumRif=") +
           UtilGenerali::SqlValore(pvNumRif, 3) + QStringLiteral(" AND OrdVenLiv.RigLiv=") + UtilGenerali::SqlValore(pvRigLiv, 3) +
           QStringLiteral(" AND (Ordvenliv.StatoRiga<>") + testo(QStringLiteral("E")) +
           QStringLiteral(" OR Ordvenliv.StatoRiga Is Null)");
}

QString SqlAzzeraMarcatoriLivelli(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv)
{
    return QStringLiteral("update OrdVenLiv") + QStringLiteral(" Set OrdVenLiv.FlagStato = ") + testo(MarcatoreRun::Libero()) +
           QStringLiteral(" WHERE") + QStringLiteral(" OrdVenLiv.Anno=") + UtilGenerali::SqlValore(pvAnno, 2) +
           QStringLiteral(" AND OrdVenLiv.NumRif=") + UtilGenerali::SqlValore(pvNumRif, 3) + QStringLiteral(" AND OrdVenLiv.RigLiv=") +
           UtilGenerali::SqlValore(pvRigLiv, 3);
}

QString SqlCollegaRaee(const QString &psTabDett, int16_t piAnno, int32_t plNumRif, int32_t plRigLiv, int32_t plRigLivRaee)
{
    return QStringLiteral("update ") + psTabDett + QStringLiteral(" Set RigLivRAEE = ") +
           UtilGenerali::SqlValore(Variant(plRigLivRaee), 3) + QStringLiteral(" WHERE Anno =") +
           UtilGenerali::SqlValore(Variant(piAnno), 2) + QStringLiteral(" AND NumRif = ") +
           UtilGenerali::SqlValore(Variant(plNumRif), 3) + QStringLiteral(" AND RigLiv = ") +
           UtilGenerali::SqlValore(Variant(plRigLiv), 3);
}
