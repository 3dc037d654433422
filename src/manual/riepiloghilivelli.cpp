/*
 * Keeps the staged rows of one line consistent after one of them is saved. Each function reads or
 * sums the line's rows in OrdVenEvaDett for the current user and order, then writes the rows that
 * follow. The helper qtaDellaLinea gives the sum of a line's non-summary rows (its levels, or the
 * single row of a line without levels), and all three functions use it. Writes go through
 * ggDbAzienda on gsNomeConn, and an AppError raised inside their try blocks is shown with a hint
 * to open the level view instead of propagating.
 */
#include "riepiloghilivelli.h"

#include "apperror.h"
#include "confrontaarrotondati.h"
#include "connessionedb.h"
#include "contesto.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "textcompare.h"
#include "utilgenerali.h"

using namespace sqlEva;

// sqlprelievo stages summary rows under this same Livello1, so the tests here match the rows it
// inserts.
QString LivelloRiepilogo() { return QStringLiteral("*liv"); }

namespace {

const QString kRiepilogo = LivelloRiepilogo();
const QString kControlla = QStringLiteral("\r\n") + QStringLiteral("Passare alla visualizzazione livelli per controllare");

// Filters the staging to the current user and the row's order; callers add the RigLiv and Livello1
// conditions.
QString dellaRiga(const RigaCorpo &r)
{
    return QStringLiteral(" Where Utente = ") + T(Variant(ggMenuClient->NomeUtente())) + QStringLiteral(" And Anno = ") +
           I(Variant(r.anno)) + QStringLiteral(" And NumRif = ") + L(Variant(r.numRif));
}

// The quantity to fulfil of the line's staged rows, its summary row left out.
double qtaDellaLinea(const RigaCorpo &r)
{
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {},
                              QStringLiteral("Select Sum(QtaDaEva) As Totale from OrdVenEvaDett") + dellaRiga(r) +
                                  QStringLiteral(" And RigLiv = ") + L(Variant(r.rigLiv)) + QStringLiteral(" And Livello1 <> ") +
                                  T(Variant(kRiepilogo)));
    // No record gives 0, so a line with no rows left counts as nothing to fulfil.
    return rs.NessunRecord(a) ? 0.0 : UtilGenerali::ValoreNumerico(rs.ValoreCampo(a, u"Totale"), true);
}

} // namespace

namespace riepiloghi {

void AggLivDaDetRiep(const RigaCorpo &r)
{
    // Only a summary row drives its levels; a level row or a line without levels returns here.
    if (!textEquals(r.livello1, kRiepilogo))
        return;
    try {
        // A summary row showing what its levels hold already was saved for another of its cells:
        // the levels stay as they were picked.
        const Variant qta(UtilGenerali::ValoreNumerico(r.qtaDaEva, true));
        // For example, a summary saved at 5 over levels holding 2 and 3 is equal to their sum, so
        // nothing is written.
        if (ConfrontaArrotondati(qta, Variant(qtaDellaLinea(r)), -8) == 0)
            return;
        // Any non-zero value opens every level fully, not only the sum: a summary typed 4 over
        // levels open for 3 and 4 gives them 3 and 4, and AggRiepDaLiv then shows 7 on the
        // summary.
        const bool zero = ConfrontaArrotondati(qta, Variant(0.0), -8) == 0;
        // The line's rows by its key (RigLiv): the display order RigDet need not be unique.
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update OrdVenEvaDett Set ") +
                                            (zero ? QStringLiteral(" QtaDaEva = 0")
                                                  : QStringLiteral(" QtaDaEva = Qta - IIf(Qtaevasa Is Null,0,Qtaevasa)")) +
                                            dellaRiga(r) + QStringLiteral(" And RigLiv = ") + L(Variant(r.rigLiv)) +
                                            QStringLiteral(" And Livello1 <> ") + T(Variant(kRiepilogo)));
    } catch (const AppError &e) {
        frmMsgCom::MsgErrfrm(e, QString(), kControlla);
    }
}

bool AggRiepDaLiv(const RigaCorpo &r)
{
    // A blank Livello1 marks a line staged without levels, which has no summary row to update.
    if (r.livello1.trimmed().isEmpty())
        return false;
    const bool riepilogo = textEquals(r.livello1, kRiepilogo);
    try {
        const double somma = qtaDellaLinea(r);
        // When the saved row is the summary itself and already equals the sum, there is no write
        // and no refresh.
        if (riepilogo && ConfrontaArrotondati(Variant(UtilGenerali::ValoreNumerico(r.qtaDaEva, true)), Variant(somma), -8) == 0)
            return false;
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update OrdVenEvaDett Set QtaDaEva = ") +
                                            UtilGenerali::SqlValore(Variant(somma), vbDouble) + dellaRiga(r) +
                                            QStringLiteral(" And RigLiv = ") + L(Variant(r.rigLiv)) +
                                            QStringLiteral(" And Livello1 = ") + T(Variant(kRiepilogo)));
    } catch (const AppError &e) {
        frmMsgCom::MsgErrfrm(e, QString(), kControlla);
        return false;
    }
    // Saving a level row still rewrites the summary, but the function returns false.
    return riepilogo;
}

bool AggQtaRAEE(const RigaCorpo &r)
{
    // An empty link, or a value not above 0, means the line has no fee line.
    const int32_t linkata = UtilGenerali::Vuoto(r.rigLivRAEE, vbString, 1, false) ? 0 : UtilGenerali::ValoreLong(r.rigLivRAEE, true);
    if (linkata <= 0)
        return false;
    try {
        const double qta = qtaDellaLinea(r);
        // The update has no Livello1 filter, so every staged row of the fee line takes the same
        // quantity and flag.
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Update OrdVenEvaDett Set ") + QStringLiteral(" QtaDaEva = ") +
                                            UtilGenerali::SqlValore(Variant(qta), vbDouble) + QStringLiteral(", ASaldo = ") +
                                            T(Variant(r.aSaldo)) + dellaRiga(r) + QStringLiteral(" And RigLiv = ") +
                                            L(Variant(linkata)));
    } catch (const AppError &e) {
        frmMsgCom::MsgErrfrm(e, QString(), kControlla);
    }
    // Returns true once the link test has passed, also when the write failed and its error was
    // shown.
    return true;
}

} // namespace riepiloghi
