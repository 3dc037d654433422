/*
 * Wraps the library's begin, commit and rollback and, after each, switches the isolation level of
 * an SQL-server connection through impostaIsolamento, whose own failures are swallowed. Also
 * writes record fields with the missing-date marker turned into empty text, and checks tables and
 * columns on the company connection named by nomeConn or, when empty, gsNomeConn.
 */
#include "transazioni.h"

#include "connessionedb.h"
#include "contesto.h"
#include "dialetto.h"
#include "gestrecordset.h"
#include "textcompare.h"
#include "utilgenerali.h"

namespace {

enum class Passo { Inizio, Conferma, Annullo };

// Runs only when the setting name:DbTipoSql compares equal to True and the dialect allows
// isolation statements inside a transaction; begin selects READ UNCOMMITTED, commit and rollback
// READ COMMITTED.
void impostaIsolamento(Passo passo, ConnessioneDb *connessione, bool connAzienda, const QString &nomeConn)
{
    // From here on every error is ignored: the transaction itself stands.
    try {
        // With connAzienda set, the passed pointer is ignored and ggDbAzienda is used.
        ConnessioneDb &conn = connAzienda ? *ggDbAzienda : *connessione;
        // A name that UtilGenerali::Vuoto takes as empty falls back to gsNomeConn.
        const QString nome = UtilGenerali::Vuoto(Variant(nomeConn)) ? gsNomeConn : nomeConn;
        const Variant tipoSql = conn.Impostazione(nome + QStringLiteral(":") + QStringLiteral("DbTipoSql"), vbVariant);
        if (Variant::compare(tipoSql, Variant(true)) != 0)
            return;
        if (!conn.DialettoDi(nome).isolamentoInTransazione())
            return;
        conn.Esegui(nome,
                    passo == Passo::Inizio ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")
                                           : QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
                    dbSQLPassThrough);
    } catch (...) {
    }
}

} // namespace

Variant IniziaTransazione(const Variant &areaDiLavoro, bool opzione, ConnessioneDb *connessione, bool connAzienda,
                          const QString &nomeConn)
{
    // An error from the library's begin propagates before the isolation statement is tried; the
    // same order holds for commit and rollback.
    UtilGenerali::BeginTrans(areaDiLavoro, opzione);
    impostaIsolamento(Passo::Inizio, connessione, connAzienda, nomeConn);
    return {};
}

Variant ConfermaTransazione(const Variant &areaDiLavoro, bool opzione, ConnessioneDb *connessione, bool connAzienda,
                            const QString &nomeConn)
{
    UtilGenerali::CommitTrans(areaDiLavoro, opzione);
    impostaIsolamento(Passo::Conferma, connessione, connAzienda, nomeConn);
    return {};
}

Variant AnnullaTransazione(const Variant &areaDiLavoro, bool opzione, ConnessioneDb *connessione, bool connAzienda,
                           const QString &nomeConn)
{
    UtilGenerali::Rollback(areaDiLavoro, opzione);
    impostaIsolamento(Passo::Annullo, connessione, connAzienda, nomeConn);
    return {};
}

void ImpostaCampo(GestRecordset &gestore, const QString &alias, const QString &campo, const Variant &valore)
{
    // A date value counts as missing when it is the empty marker; any other value when its text
    // equals "01/01/100" under textEquals.
    const bool dataMancante = valore.isDate() ? valore.toDate().isEmptyMarker()
                                              : textEquals(valore.text(), QStringLiteral("01/01/100"));
    gestore.ScriviCampo(alias, campo, dataMancante ? Variant(QString()) : valore);
}

namespace {

// The company connection of that name, nullptr when there is none.
ConnessioneDb *connessioneAperta(const QString &nome)
{
    // Null when ggDbAzienda is unset or not connected under that name, so both checks answer false
    // instead of failing.
    return ggDbAzienda && ggDbAzienda->Connesso(nome) ? ggDbAzienda.get() : nullptr;
}

} // namespace

// A catalogue the database could not read raises its error: a table the engine did not describe
// is not a table it lacks, and a caller that took it for one would leave out what the company has.
bool EsisteCampo(const Variant &tabella, const Variant &campo, const QString &nomeConn)
{
    // Only an empty string falls back to gsNomeConn here; a name of blanks is used as given.
    const QString nome = nomeConn.isEmpty() ? gsNomeConn : nomeConn;
    ConnessioneDb *db = connessioneAperta(nome);
    return db && db->Database(nome).HaCampo(tabella.text(), campo.text());
}

bool EsisteTabella(const Variant &tabella, const QString &nomeConn)
{
    // A blank table name answers false before any connection is looked up.
    if (tabella.text().trimmed().isEmpty())
        return false;
    const QString nome = nomeConn.isEmpty() ? gsNomeConn : nomeConn;
    ConnessioneDb *db = connessioneAperta(nome);
    return db && db->Database(nome).HaTabella(tabella.text());
}
