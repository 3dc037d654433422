/*
 * Writes the header of a new stock movement and locks it. ScriviTestataMov takes the stock year
 * from the registration date and finds the next free registration number by probing the header
 * table. It adds the record with the caller's fields, and retries with a fresh number when the
 * insert meets a duplicate key or an ODBC failure. On success the header alias stands on the new
 * record, piAnno and plNumReg hold its key, and the lock's result is returned.
 */
#include "scrivitestatamov.h"

#include "apperror.h"
#include "blocchi.h"
#include "contesto.h"
#include "controllidocumento.h"
#include "errori.h"
#include "letteralisql.h"
#include "utilgenerali.h"

namespace {

constexpr int kTentativi = 10;

QString sqlProva(int16_t anno, int32_t numero)
{
    return QStringLiteral("select * from MovMagTes where") + QStringLiteral(" anno = ") +
           sqlEva::I(anno) + QStringLiteral(" and NumReg = ") +
           sqlEva::L(numero);
}

// Cancels an insert left pending by a failed write so the alias can serve the next attempt; its
// own errors are dropped so that the original error is the one that propagates.
void annullaInCorso(GestRecordset &rs, const QString &alias) noexcept
{
    try {
        if (rs.Aperto(alias) && rs.Recordset(alias).InModifica())
            rs.CancelUpdate(alias);
    } catch (const AppError &) {
        // Nothing pending.
    }
}

// These are the errors that may mean the number was taken meanwhile; any other error ends the
// write.
bool daRinumerare(const AppError &e)
{
    const int32_t n = UtilGenerali::NumeroErrore(e);
    return n == ErrDb::ChiaveDuplicata || n == ErrDb::OdbcFallito;
}

} // namespace

int16_t ScriviTestataMov(QString &psGestione, int16_t piPadreAnno, const Variant &pvDataReg, int32_t plPadreNumReg,
                         GestRecordset &pgRecs, int32_t &plNumReg, int16_t &piAnno, QString &psUtenteLock,
                         QString &psAliasTes, const QString &psMagCausale, const QString &psMagazzinoProv,
                         const QString &psMagazzinoDest, const QString &psGruppoCliFor, const QString &psMastroCliFor,
                         const QString &psContoCliFor, const QString &psListino, const QString &psMoneta,
                         const QString &psPadreTipo, const QString &psFattDocumento, double pdCambio,
                         const QString &psPreDoc, int32_t plNumDoc, QString &psChiaveLock,
                         const std::optional<Variant> &pvDataDoc, const QString &psNumDoc,
                         const QString &psImportoSpese)
{
    const Variant dataReg = UtilGenerali::ConvertiTipo(pvDataReg, vbDate);
    // DataDoc falls back to the registration date when the caller gives none.
    const Variant dataDoc = pvDataDoc ? *pvDataDoc : dataReg;

    QString messaggio;
    (void)ControllaDataEsercizio(dataReg, piAnno, messaggio);
    // ControllaDataEsercizio sets piAnno, and a zero year means the date falls in no stock year;
    // the check's own result is not used.
    if (piAnno == 0)
        throw AppError(ErrNum::InvalidCall,
                       QStringLiteral("La data del movimento ") + dataReg.text() +
                           QStringLiteral(" non cade in un esercizio di magazzino"),
                       QStringLiteral("ScriviTestataMov"));

    const bool numeroTesto = !UtilGenerali::Vuoto(Variant(psNumDoc));
    // The document fields are written only when some document value is given, and a non-blank text
    // number takes the place of plNumDoc.
    const bool documento = !psPreDoc.isEmpty() || plNumDoc > 0 || numeroTesto;

    for (int tentativo = 1;; ++tentativo) {
        // Each attempt starts again from the value UltimoNumero gives and probes upward until a
        // number has no header; for example, 41 with headers 41 and 42 stored ends on 43.
        plNumReg = UltimoNumero(piAnno, QStringLiteral("MovMagTes"), QStringLiteral("numreg"), false).toLong();
        psAliasTes = pgRecs.Apri(*ggDbAzienda, gsNomeConn, psAliasTes, sqlProva(piAnno, plNumReg), false, dbOpenDynaset);
        while (!pgRecs.NessunRecord(psAliasTes)) {
            // The number cannot go past INT32_MAX: the probe raises an overflow instead of
            // wrapping around.
            if (plNumReg == INT32_MAX)
                throw AppError::standard(ErrNum::Overflow);
            ++plNumReg;
            pgRecs.Riapri(psAliasTes, sqlProva(piAnno, plNumReg), dbOpenDynaset);
        }

        pgRecs.AddNew(psAliasTes);
        try {
            pgRecs.ScriviCampo(psAliasTes, u"Anno", Variant(piAnno));
            pgRecs.ScriviCampo(psAliasTes, u"NumReg", Variant(plNumReg));
            pgRecs.ScriviCampo(psAliasTes, u"DataReg", dataReg);
            pgRecs.ScriviCampo(psAliasTes, u"FattDocumento", Variant(psFattDocumento));
            if (documento) {
                pgRecs.ScriviCampo(psAliasTes, u"PreDoc", Variant(psPreDoc));
                pgRecs.ScriviCampo(psAliasTes, u"NumDoc", numeroTesto ? Variant(psNumDoc) : Variant(plNumDoc));
                pgRecs.ScriviCampo(psAliasTes, u"DataDoc", dataDoc);
            }
            pgRecs.ScriviCampo(psAliasTes, u"MagCausale", Variant(psMagCausale));
            pgRecs.ScriviCampo(psAliasTes, u"MagazzinoProv", Variant(psMagazzinoProv));
            pgRecs.ScriviCampo(psAliasTes, u"MagazzinoDest", Variant(psMagazzinoDest));
            pgRecs.ScriviCampo(psAliasTes, u"GruppoCliFor", Variant(psGruppoCliFor));
            pgRecs.ScriviCampo(psAliasTes, u"MastroCliFor", Variant(psMastroCliFor));
            pgRecs.ScriviCampo(psAliasTes, u"ContoCliFor", Variant(psContoCliFor));
            pgRecs.ScriviCampo(psAliasTes, u"Listino", Variant(psListino));
            pgRecs.ScriviCampo(psAliasTes, u"Moneta", Variant(psMoneta));
            pgRecs.ScriviCampo(psAliasTes, u"Cambio", Variant(pdCambio));
            pgRecs.ScriviCampo(psAliasTes, u"CambioDocOrig", Variant(0.0));
            pgRecs.ScriviCampo(psAliasTes, u"AutMan", Variant("A"));
            pgRecs.ScriviCampo(psAliasTes, u"Note", Variant(QString()));
            if (!UtilGenerali::Vuoto(Variant(psImportoSpese)))
                pgRecs.ScriviCampo(psAliasTes, u"ImportoSpese",
                                   Variant(UtilGenerali::ValoreNumerico(Variant(psImportoSpese))));
            pgRecs.Update(psAliasTes);
            break;
        } catch (const AppError &e) {
            // The pending insert is cancelled before the decision, both before a retry and before
            // the error leaves.
            annullaInCorso(pgRecs, psAliasTes);
            // Another user stored this number since the probe: number again, but not forever.
            if (!daRinumerare(e) || tentativo >= kTentativi)
                throw;
        }
    }
    // Moves the alias to the record just added.
    pgRecs.VaiUltimoModificato(psAliasTes);

    // The lock's extra text is the parent's year and number joined by a hyphen, for example 5 and
    // 12 give 5-12, and the lock is taken at stage 0.
    QString varie = QString::number(piPadreAnno) + QLatin1Char('-') + QString::number(plPadreNumReg);
    QString statoLock;
    return BloccaRecord(QStringLiteral("0"), QStringLiteral("M"), piAnno, plNumReg, true, false, psChiaveLock,
                        QStringLiteral("Movimenti di magazzino"), psUtenteLock, psGestione, varie, false, psPadreTipo,
                        piPadreAnno, plPadreNumReg, 0, statoLock)
        .toInteger();
}
