/*
 * Deletes and copies a movement's rows, selected by year and registration number, between work
 * tables and their stored tables. Table names must match an identifier pattern before they are put
 * into SQL. CopiaRigheApp replaces a table's rows for the movement with those of its work table in
 * one transaction; on failure it shows the error and returns 1.
 */
#include "righeapp.h"

#include "connessionedb.h"
#include "contesto.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "testoerrore.h"
#include "transazionecomune.h"
#include "utilgenerali.h"

#include <QRegularExpression>

namespace {

QString condizioneMovimento(int16_t anno, int32_t numReg)
{
    return QStringLiteral(" Where Anno = ") + sqlEva::I(anno) +
           QStringLiteral(" AND NumReg = ") + sqlEva::L(numReg);
}

bool nomeTabella(const QString &nome)
{
    static const QRegularExpression identificatore(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identificatore.match(nome).hasMatch();
}

} // namespace

void CancellaRigheApp(int16_t piAnnoRegMov, int32_t plNumRegMov, const std::optional<QString> &pvTabella1,
                      const std::optional<QString> &pvTabella2, const std::optional<int32_t> &pvRigLiv,
                      const std::optional<QString> &pvTabella3, const std::optional<QString> &pvTabella4, bool pbForza)
{
    struct Tabella {
        const std::optional<QString> &nome;
        bool perRiga;
    };
    // Tables are handled in this order, Tabella2 before Tabella1; a given RigLiv narrows every
    // table except Tabella1, which is cleared for the whole movement.
    const Tabella tabelle[] = {{pvTabella2, true}, {pvTabella1, false}, {pvTabella3, true}, {pvTabella4, true}};
    for (const Tabella &t : tabelle) {
        if (!t.nome)
            continue;
        const QString &nome = *t.nome;
        // Unless pbForza is set, only names ending in app, in any letter case, are accepted; a bad
        // name shows a message and stops, so earlier deletions stay done and later tables are not
        // touched.
        if (!nomeTabella(nome) || (!pbForza && !nome.right(3).toLower().endsWith(QLatin1String("app")))) {
            dialoghi().MsgBox(QStringLiteral("Nome File non valido"), PulsantiMsg::Ok, IconaMsg::Nessuna, QString());
            return;
        }
        QString sql = QStringLiteral("Delete from ") + nome + condizioneMovimento(piAnnoRegMov, plNumRegMov);
        if (t.perRiga && pvRigLiv)
            sql += QStringLiteral(" AND RigLiv = ") + sqlEva::L(*pvRigLiv);
        ggDbAzienda->Esegui(gsNomeConn, sql);
    }
}

int16_t CopiaRigheApp(int16_t piAnnoRegMov, int32_t plNumRegMov, const QString &psTabApp, const QString &psTabella)
{
    const QString condizione = condizioneMovimento(piAnnoRegMov, plNumRegMov);
    try {
        if (!nomeTabella(psTabApp) || !nomeTabella(psTabella))
            throw AppError(ErrNum::InvalidCall, QStringLiteral("Nome File non valido"));
        TransazioneComune transazione(false);
        {
            GestRecordset rs;
            const QString app =
                rs.Apri(*ggDbAzienda, gsNomeConn, QString(), QStringLiteral("Select * from ") + psTabApp + condizione,
                        false, dbOpenSnapshot);
            // With no work rows, the stored rows stay as they are and the transaction is never
            // opened.
            if (rs.NessunRecord(app))
                return 0;
            transazione.apri();
            const QString tab =
                rs.Apri(*ggDbAzienda, gsNomeConn, QString(), QStringLiteral("Select * from ") + psTabella + condizione,
                        false, dbOpenDynaset);
            // Each Delete is followed by MoveFirst, so the loop empties the dynaset from its first
            // row until Eof.
            while (!rs.Eof(tab)) {
                rs.Delete(tab);
                rs.MoveFirst(tab);
            }
            if (rs.CopiaDaRecord(app, tab, true, true, true) != 0)
                throw AppError(ErrNum::InvalidCall,
                               QStringLiteral("Copia delle righe in %1 non riuscita").arg(psTabella));
        }
        // rs is destroyed at the end of the inner block, before the commit.
        transazione.conferma();
        return 0;
    } catch (const AppError &e) {
        TestoErrore(e);
        return 1;
    }
}
