/*
 * Connects to the company database and checks that a database holds a company's tables before it
 * is used. LoginDbSql sets the login settings, checks a database file through ControllaFileDitta,
 * then connects through connettiDatabase. A refused SQL login may be retried; other failures
 * become an "Err: n" result. ControllaFileDitta opens a connection of its own and passes it to
 * ControllaTabelleDitta, which the server path also calls on an open connection.
 */
#include "logindb.h"

#include "connessionedb.h"
#include "dialoghi.h"
#include "errori.h"
#include "formeconnessione.h"
#include "nomeditta.h"
#include "parametri.h"
#include "schemaditta.h"
#include "utilgenerali.h"

namespace {

// The tables the program reads in every company before anything else.
constexpr const char *kTabelleDitta[] = {"Monete", "OrdVenTest", "LockGest"};

// Shows the common message dialog with one or two buttons; the caller reads a result of 1 as the
// first button.
int chiedi(const QString &testo, const QString &pulsante1, const Variant &pulsante2 = {})
{
    return frmMsgCom::msgCom(testo, pulsante1, pulsante2, {}, {}, 80, false, 600, {}, 1, {}, false);
}

} // namespace

QString LoginDbSql(RifOggetto<ConnessioneDb> &conn, const QString &nomeDb, const QString &password,
                   const QString &connetti)
{
    QString risultato;
    // A connection is created only when the reference holds none, so one given by the caller keeps
    // its settings.
    if (!conn)
        conn = std::make_shared<ConnessioneDb>();
    const FormaConnessione forma = formaConnessione(nomeDb);
    const bool sorgenteOdbc = forma == FormaConnessione::FileDsn || forma == FormaConnessione::NomeDsn;
    if (sorgenteOdbc) {
        // The menu parameters are read only while the password setting is empty, so settings
        // already made are kept and retries reuse them.
        if (UtilGenerali::Vuoto(conn->Impostazione(QStringLiteral("DbSqlPubPWD"), vbVariant))) {
            conn->Impostazione(QStringLiteral("DbSqlPubUID"), vbVariant, LeggiParamMenu(QStringLiteral("SqlLogin")));
            conn->Impostazione(QStringLiteral("DbSqlPubPWD"), vbVariant, LeggiParamMenu(QStringLiteral("SqlPwd")));
        }
    } else {
        conn->Impostazione(QStringLiteral("DbAccPWD"), vbVariant, Variant(password));
    }

    // The loop repeats only when the user chooses to retry; every other path returns or rethrows.
    for (;;) {
        try {
            if (forma == FormaConnessione::FileDb)
                ControllaFileDitta(nomeDb);
            // the menu's name by the tools' rule: none is never the driver's default database
            risultato = connettiDatabase(*conn, nomeDb, connetti, QStringLiteral("parametro di menu NomeDBAzie vuoto"));
            return risultato;
        } catch (const AppError &e) {
            const int32_t numero = UtilGenerali::NumeroErrore(e);
            // Rethrown so that the caller's handler deals with a file that is no database.
            if (numero == ErrDb::NonDatabase)
                throw;
            if (numero == ErrDb::AccessoNegato && sorgenteOdbc) {
                if (chiedi(QStringLiteral("Utente o password non validi per SQL"), QStringLiteral("&Riprovare"),
                           Variant("&Annulla")) == 1)
                    continue;
                // Cancelling gives the empty result, since no connection succeeded.
                return risultato;
            }
            risultato = QStringLiteral("Err: ") + QString::number(numero);
            if (numero == ErrDb::PasswordNonValida)
                chiedi(QStringLiteral("Password non valida per questo database"), QStringLiteral("&Ok"));
            else
                frmMsgCom::MsgErrfrm(e);
            return risultato;
        }
    }
}

void ControllaTabelleDitta(ConnessioneDb &conn, const QString &nomeConn, const QString &chi)
{
    const DatabaseDao db = conn.Database(nomeConn);
    const QString nonDitta = chi + QStringLiteral(" non è il database di una ditta: ");
    // The first required table missing stops the check, naming it.
    for (const char *tabella : kTabelleDitta) {
        if (!db.HaTabella(QString::fromLatin1(tabella)))
            throw AppError(ErrDb::TabellaInesistente, nonDitta + QStringLiteral("non ha la tabella ") + QLatin1String(tabella));
    }
    const SchemaDitta schema = ConfrontaSchemaDitta(db);
    // A company of an older schema lacks a few tables or fields; a file with a few tables named
    // as a company's is not one.
    if (schema.tabellePresenti.size() * 2 < schema.tabelleRichieste) {
        constexpr qsizetype kMostrate = 10;
        // At most ten names are listed: with 14 present, ten names followed by " e altre 4".
        QString elenco = schema.tabellePresenti.mid(0, kMostrate).join(QStringLiteral(", "));
        if (schema.tabellePresenti.size() > kMostrate)
            elenco += QStringLiteral(" e altre ") + QString::number(schema.tabellePresenti.size() - kMostrate);
        throw AppError(ErrDb::TabellaInesistente, nonDitta + QStringLiteral("ha solo %1 delle %2 tabelle di una ditta (%3)")
                                                                 .arg(schema.tabellePresenti.size())
                                                                 .arg(schema.tabelleRichieste)
                                                                 .arg(elenco));
    }
    // Enough tables but some missing tables or fields still gives 3078, with the text built from
    // what is missing.
    if (!schema.mancanze.isEmpty())
        throw AppError(ErrDb::TabellaInesistente, TestoMancanzeDatabaseDitta(schema.mancanze));
}

void ControllaFileDitta(const QString &percorso)
{
    // A connection local to this call, so the caller's connection is untouched by the check.
    ConnessioneDb lettura;
    const QString nome = lettura.Connetti(percorso, 0, false, true);
    ControllaTabelleDitta(lettura, nome, QStringLiteral("Il file ") + percorso);
}
