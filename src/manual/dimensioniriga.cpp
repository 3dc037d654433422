// The picking form's side of the quantity from dimensions.
#include "controlloevamanu.h"

#include "contesto.h"
#include "dialoghi.h"
#include "letteralisql.h"
#include "utilgenerali.h"
#include "vistaevamanu.h"

// Selects every column of the single order line with this year, number and RigDet.
QString ControlloEvaManu::SqlRigaOrdine(int16_t anno, int32_t numRif, int32_t rigDet)
{
    return QStringLiteral("Select * from OrdVenDett") + QStringLiteral(" Where Anno = ") + sqlEva::I(anno) +
           QStringLiteral(" And NumRif = ") + sqlEva::L(numRif) + QStringLiteral(" And RigDet = ") +
           sqlEva::L(rigDet);
}

// The checks run in order: with the feature off no query is made, and a missing line gives
// nothing. A unit in none of the three ";"-delimited lists also gives nothing, before any
// dimension is read. The lists and divisor are copied from the form's members so the dialog can
// decide the dimension kind itself.
std::optional<DatiQtaDaDim> ControlloEvaManu::DatiQtaDaDimRiga(int16_t anno, int32_t numRif, int32_t rigDet)
{
    if (!mbQtaDaDimen)
        return std::nullopt;
    GestRecordset rs;
    try {
        const QString alias =
            rs.Apri(*ggDbAzienda, gsNomeConn, {}, SqlRigaOrdine(anno, numRif, rigDet), false, dbOpenSnapshot);
        if (rs.NessunRecord(alias))
            return std::nullopt;
        DatiQtaDaDim d;
        d.um = rs.LeggiCampo(alias, u"UM").text();
        d.umLineari = msUMLineari;
        d.umQuadre = msUMQuadre;
        d.umCubiche = msUMCubiche;
        if (!UMInLista(d.um, msUMQuadre) && !UMInLista(d.um, msUMCubiche) && !UMInLista(d.um, msUMLineari))
            return std::nullopt;
        // Each dimension passes through ValoreNonNullo before conversion to a number.
        d.lunghezza = UtilGenerali::ValoreNonNullo(rs.LeggiCampo(alias, u"Lunghezza")).toDouble();
        d.larghezza = UtilGenerali::ValoreNonNullo(rs.LeggiCampo(alias, u"Larghezza")).toDouble();
        d.altezza = UtilGenerali::ValoreNonNullo(rs.LeggiCampo(alias, u"Altezza")).toDouble();
        d.rapporto = mdQtaDimenRapp;
        return d;
    } catch (const AppError &e) {
        frmMsgCom::MsgErrfrm(e);
    }
    return std::nullopt;
}

// Hands the quantity to the window, which puts it in the current row as a typed value.
void ControlloEvaManu::AggQtaDaDim(double pdQta) { m_vista.ImpostaQtaDaEvaRigaCorrente(pdQta); }
