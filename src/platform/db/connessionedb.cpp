/*
 * Keeps the connections this object opened, in opening order, and routes each call by name to one
 * of them, an empty name meaning the first. Connetti turns the database name into an opening
 * request (complete ODBC text, file data source, data source name or SQLite file), lets server
 * choose ODBC or Qt's PostgreSQL client, opens the route and names it ConnN. Settings are one map
 * for the whole object, with per-connection keys prefixed by the connection's name.
 */
#include "connessionedb.h"

#include "apripercorso.h"
#include "connessione.h"
#include "errori.h"
#include "percorso.h"
#include "testoodbc.h"
#include "utilgenerali.h"
#include "winpaths.h"

#include <QCoreApplication>

namespace {

// Process-wide, so names are not reused even across objects: the first Connetti anywhere gives
// Conn1, the next Conn2.
int gContatore = 0;

// The route to a PostgreSQL server: a setting of the connection, or a key of the company's
// connect text (or of its file data source), which the drivers never see.
const QString kPgNativo = QStringLiteral("DbPgNativo");

} // namespace

ConnessioneDb::ConnessioneDb() = default;

ConnessioneDb::~ConnessioneDb()
{
    // The object is unregistered before its connections are released.
    UtilGenerali::dimenticaConnessione(this);
    m_connessioni.clear();
}

Variant ConnessioneDb::Impostazione(const QString &nome, int16_t) const
{
    const auto it = m_impostazioni.find(nome);
    return it == m_impostazioni.end() ? Variant() : it->second;
}

void ConnessioneDb::Impostazione(const QString &nome, int16_t, const Variant &valore)
{
    m_impostazioni[nome] = valore;
}

QString ConnessioneDb::Connetti(const QString &nomeDb, int16_t, bool, bool solaLettura, const QString &connetti)
{
    // Without an application instance the call fails with InvalidCall before anything is opened.
    if (!QCoreApplication::instance())
        throw AppError(ErrNum::InvalidCall, QStringLiteral("Connessione al database senza applicazione"));
    AperturaPercorso a;
    a.attesaS = m_attesaConnessione;
    a.solaLettura = solaLettura;
    const QString nome = nomeDb.trimmed();
    // Only a connect text starting with ODBC; in any case counts: what follows those five
    // characters is appended to a data source's text. Any other connect text is ignored, and a
    // complete ODBC name never uses it.
    const QString aggiunta = connetti.trimmed().startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive)
                                 ? connetti.trimmed().mid(5)
                                 : QString();
    // Appends the login pairs after a semicolon, and leaves the text unchanged when there are
    // none.
    const auto conLogin = [](QString testo, const QString &login) {
        return login.isEmpty() ? testo : testo + QLatin1Char(';') + login;
    };
    switch (const FormaConnessione forma = formaConnessione(nome)) {
    case FormaConnessione::TestoOdbc: {
        QString testo = nome.mid(5);
        // The DbAccPWD setting supplies the password only when the text has no PWD key of its own;
        // no user is passed.
        if (!testoOdbcHaChiave(testo, QStringLiteral("PWD")))
            testo = conLogin(testo, coppieLoginOdbc({}, Impostazione(QStringLiteral("DbAccPWD")).text()));
        server(a, testo, pgNativo(testo));
        break;
    }
    case FormaConnessione::FileDsn:
    case FormaConnessione::NomeDsn: {
        // The driver manager here does not read file data sources: their keys go in the text.
        const bool fileDsn = forma == FormaConnessione::FileDsn;
        // The text is built from the file's keys or DSN= and the name, then the DbSqlPub login
        // pairs, then the extra of the connect text, each step skipped when it is empty.
        const QString testo =
            conLogin(conLogin(fileDsn ? testoFileDsn(nome) : QStringLiteral("DSN=") + valoreOdbcSemplice(nome, QStringLiteral("DSN")),
                              coppieLoginOdbc(Impostazione(QStringLiteral("DbSqlPubUID")).text(),
                                              Impostazione(QStringLiteral("DbSqlPubPWD")).text())),
                     aggiunta);
        // Only a file data source may ask for the native client; a data source name stays on ODBC.
        server(a, testo, fileDsn && pgNativo(testo));
        break;
    }
    case FormaConnessione::FileDb:
        // A file path is mapped from Windows form; only the location is set for the route.
        a.dove = mapWindowsPath(nome);
        break;
    }
    // The route opens before a name is taken, so a failed open raises its error and leaves the
    // counter and the list as they were.
    std::unique_ptr<Percorso> percorso = apriPercorso(a);
    const QString nomeConn = QStringLiteral("Conn%1").arg(++gContatore);
    m_connessioni.push_back(std::make_shared<Connessione>(nomeConn, std::move(percorso)));
    // Each new connection starts with DbTipoSql set to False under its own name, replacing any
    // earlier value.
    Impostazione(nomeConn + QStringLiteral(":DbTipoSql"), 12, Variant(false));
    UtilGenerali::registraConnessione(this);
    return nomeConn;
}

void ConnessioneDb::server(AperturaPercorso &a, const QString &testo, bool nativo) const
{
    // The key that asks for Qt's own client goes to neither driver; without a server named (a
    // data source's own defaults) the route is ODBC.
    a.dove = testoOdbcSenzaChiave(testo, kPgNativo);
    a.opzioniPqDate = testoOdbcHaChiave(a.dove, QStringLiteral("pqopt"));
    a.server.server = serverTestoOdbc(a.dove);
    // Libpq is chosen only when it is asked for and the text names a server; otherwise the route
    // is ODBC and the server fields stay unfilled.
    a.tipo = nativo && !a.server.server.isEmpty() ? TipoPercorso::Libpq : TipoPercorso::Odbc;
    if (a.tipo != TipoPercorso::Libpq)
        return;
    // Gives the first nonempty value among the keys, so UID wins over USERNAME and PWD over
    // PASSWORD, or an empty string when none is set.
    const auto valore = [&](std::initializer_list<const char *> chiavi) {
        for (const char *k : chiavi) {
            const QString v = valoreTestoOdbc(a.dove, QLatin1String(k));
            if (!v.isEmpty()) return v;
        }
        return QString();
    };
    a.server.porta = valore({"PORT"});
    a.server.database = valore({"DATABASE"});
    a.server.utente = valore({"UID", "USERNAME"});
    a.server.password = valore({"PWD", "PASSWORD"});
    const QString ssl = valore({"SSLMODE"});
    // Without an SSLMODE key, the ssl field keeps its default.
    if (!ssl.isEmpty()) a.server.ssl = valoreOdbcSemplice(ssl, QStringLiteral("SSLMODE"));
}

bool ConnessioneDb::pgNativo(const QString &testoConnessione) const
{
    // A setting that is not Empty overrides the connect text. When it is Empty, the text's
    // DbPgNativo key decides, and no key means ODBC. A Null value gives false; otherwise toBool
    // decides.
    Variant v = Impostazione(kPgNativo);
    if (v.isEmpty()) {
        const QString t = valoreTestoOdbc(testoConnessione, kPgNativo);
        if (t.isEmpty()) return false;
        v = Variant(t);
    }
    return !v.isNull() && v.toBool();
}

bool ConnessioneDb::Connesso(const QString &nomeConn) const
{
    // An empty name asks whether any connection is open.
    if (nomeConn.isEmpty()) return !m_connessioni.empty();
    for (const auto &c : m_connessioni)
        if (stessoNome(c->nome(), nomeConn)) return true;
    return false;
}

void ConnessioneDb::Chiudi(const QString &nomeConn)
{
    if (nomeConn.isEmpty()) {
        m_connessioni.clear();
        return;
    }
    // Only the first match is closed, and an unknown name does nothing. A holder of the shared
    // pointer from condivisa keeps that connection alive.
    for (auto it = m_connessioni.begin(); it != m_connessioni.end(); ++it)
        if (stessoNome((*it)->nome(), nomeConn)) {
            m_connessioni.erase(it);
            return;
        }
}

Connessione &ConnessioneDb::connessione(const QString &nomeConn)
{
    // Reuses the const lookup, its errors included.
    return const_cast<Connessione &>(std::as_const(*this).connessione(nomeConn));
}

const Connessione &ConnessioneDb::connessione(const QString &nomeConn) const
{
    // With no connection the call fails with OdbcFallito; an unmatched name fails with
    // ElementoNonTrovato carrying the name.
    if (m_connessioni.empty())
        throw erroreDb(ErrDb::OdbcFallito, QStringLiteral("nessuna connessione aperta"));
    if (nomeConn.isEmpty())
        return *m_connessioni.front();
    for (const auto &c : m_connessioni)
        if (stessoNome(c->nome(), nomeConn)) return *c;
    throw erroreDb(ErrDb::ElementoNonTrovato, nomeConn);
}

std::shared_ptr<Connessione> ConnessioneDb::condivisa(const QString &nomeConn)
{
    // Finds the connection with the same errors, then its owning pointer, so the caller shares
    // ownership.
    Connessione *c = &connessione(nomeConn);
    for (const auto &p : m_connessioni)
        if (p.get() == c) return p;
    return nullptr;
}

int32_t ConnessioneDb::Esegui(const QString &nomeConn, const QString &sql, int32_t opzioni)
{
    return connessione(nomeConn).esegui(sql, (opzioni & dbSQLPassThrough) != 0);
}

DatabaseDao ConnessioneDb::Database(const QString &nomeConn)
{
    return DatabaseDao(&connessione(nomeConn).catalogo(), connessione(nomeConn).nome());
}

void ConnessioneDb::BeginTrans(const QString &nomeConn) { connessione(nomeConn).inizia(); }

void ConnessioneDb::CommitTrans(const QString &nomeConn)
{
    // Without connections, commit and rollback do nothing, where BeginTrans raises; with
    // connections, an unknown name still raises.
    if (!m_connessioni.empty()) connessione(nomeConn).conferma();
}

void ConnessioneDb::Rollback(const QString &nomeConn)
{
    if (!m_connessioni.empty()) connessione(nomeConn).annulla();
}

int ConnessioneDb::LivelloTransazioni(const QString &nomeConn) const
{
    // Reads 0 without connections instead of raising.
    return m_connessioni.empty() ? 0 : connessione(nomeConn).livello();
}

uint64_t ConnessioneDb::Annullamenti(const QString &nomeConn) const
{
    return m_connessioni.empty() ? 0 : connessione(nomeConn).annullamenti();
}

void ConnessioneDb::BeginTransTutte()
{
    // Goes in opening order; if one connection raises, those before it have already begun.
    for (const auto &c : m_connessioni) c->inizia();
}

void ConnessioneDb::CommitTransTutte()
{
    for (const auto &c : m_connessioni) c->conferma();
}

void ConnessioneDb::RollbackTutte()
{
    for (const auto &c : m_connessioni) c->annulla();
}


const Dialetto &ConnessioneDb::DialettoDi(const QString &nomeConn) const
{
    return connessione(nomeConn).percorso().dialetto();
}

QString ConnessioneDb::SessioneServer(const QString &nomeConn) { return connessione(nomeConn).percorso().sessioneServer(); }

std::optional<bool> ConnessioneDb::SessioneServerAttiva(const QString &sessione, const QString &nomeConn)
{
    return connessione(nomeConn).percorso().sessioneAttiva(sessione);
}

void ConnessioneDb::ImpostaAttesaBlocchi(int ms, const QString &nomeConn) { connessione(nomeConn).impostaAttesaBlocchi(ms); }

// Drops this connection's cached catalogue and translations and tells the route, as a schema
// statement run through esegui does.
void ConnessioneDb::AggiornaCatalogo(const QString &nomeConn) { connessione(nomeConn).schemaCambiato(); }
