#include "percorsoodbc.h"

#include "apertura.h"
#include "avvisidriver.h"
#include "esecuzione.h"
#include "guastiodbc.h"
#include "legaletterali.h"
#include "letterali.h"
#include "traduttoresql.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <algorithm>

namespace {

// The bound values live in a list of the query's result; a pointer to the protected member
// reaches it without going through bindValue.
struct AccessoValori : QSqlResult {
    static QList<QVariant> &di(const QSqlResult *r) { return (r->*&AccessoValori::boundValues)(); }
};

// The `quanti` values bound to a prepared query, for the caller to write in place before it
// runs: QSqlQuery::bindValue builds and looks up a placeholder name for every value, which on
// a wide row's write costs more than the statement itself.
QVariant *valoriLegati(QSqlQuery &q, qsizetype quanti)
{
    QList<QVariant> &v = AccessoValori::di(q.result());
    if (v.size() != quanti) {
        // The first use binds by position as bindValue does, so the driver reads the list.
        for (qsizetype i = 0; i < quanti; ++i) q.bindValue(static_cast<int>(i), QVariant());
        v.resize(quanti);
    }
    return v.data();
}

// A statement of more values than this is one of a kind: not worth a name on the server.
constexpr size_t kMaxValori = 1000;
// The texts of a program are few; a bound keeps one that builds texts without end in check.
constexpr size_t kMaxPreparate = 512;

// The value as a literal of EXECUTE, which the server turns into the type the statement gave
// its place: a text quoted (its type taken from where it stands, as the literal's was), a number
// as written.
QString letterale(const ValoreLegato &v)
{
    if (v.testo) return letteraleTesto(v.stringa);
    if (v.decimale) return v.stringa;
    return QString::number(v.numero);
}

// The type the server gave the literal in the text: a quoted one none of its own, a decimal
// numeric, a whole number by its magnitude.
QLatin1String tipo(const ValoreLegato &v)
{
    if (v.testo) return QLatin1String("unknown");
    if (v.decimale) return QLatin1String("numeric");
    return QLatin1String(v.numero > INT32_MIN && v.numero <= INT32_MAX ? "integer" : "bigint");
}

} // namespace

QString PercorsoOdbc::testo(const QString &sql, bool argomenti, Preparata **preparata)
{
    if (preparata) *preparata = nullptr;
    const TestoLegato t = legaLetterali(sql, argomenti, true);
    // PREPARE takes one statement; a ";" left in the text would run what follows it at once.
    if (t.valori.size() > kMaxValori || t.sql.contains(QLatin1Char(';'))) return sql;
    QString tipi;
    for (const ValoreLegato &v : t.valori) {
        if (!tipi.isEmpty()) tipi += QLatin1String(", ");
        tipi += tipo(v);
    }
    // A statement prepared with other types of values is another statement.
    const QString chiave = tipi + QLatin1Char('\n') + t.sql;
    auto it = m_preparate.find(chiave);
    if (it == m_preparate.end()) {
        // A text whose literals are not all bound (a list of keys, a time) may not come again: it
        // is named on the server when it comes a second time.
        if (!m_viste.contains(chiave)) {
            if (m_viste.size() >= kMaxPreparate) m_viste.clear();
            m_viste.insert(chiave);
            return sql;
        }
        m_viste.erase(chiave);
        if (m_preparate.size() >= kMaxPreparate) dimentica();
        it = m_preparate.emplace(chiave, Preparata{}).first;
    }
    Preparata &p = it->second;
    if (p.testuale) return sql;
    if (p.nome.isEmpty()) {
        const QString nome = QStringLiteral("evasord_o%1").arg(++m_contatore);
        const QString prepara = QLatin1String("PREPARE ") + nome +
                                (tipi.isEmpty() ? QString() : QLatin1Char('(') + tipi + QLatin1Char(')')) +
                                QLatin1String(" AS ") + numeraSegnaposto(t.sql, static_cast<int>(t.valori.size()));
        try {
            // A failure inside a transaction is undone by the driver's statement savepoint alone;
            // a prepared statement outlives the transaction it was made in.
            QSqlQuery qp = nuovaQuery();
            eseguiQuery(qp, false, &prepara);
            p.nome = nome;
        } catch (const AppError &) {
            // A literal whose type the server reads from the literal itself (a text standing alone
            // in a select list, a function's argument), or a statement that fails anyway: it goes
            // as written, which reports its own failure.
            p.testuale = true;
            return sql;
        }
    }
    if (preparata) *preparata = &p;
    QString esegui = QLatin1String("EXECUTE ") + p.nome;
    if (!t.valori.empty()) {
        esegui += QLatin1Char('(');
        for (size_t k = 0; k < t.valori.size(); ++k) {
            if (k > 0) esegui += QLatin1String(", ");
            esegui += letterale(t.valori[k]);
        }
        esegui += QLatin1Char(')');
    }
    return esegui;
}

void PercorsoOdbc::dimentica()
{
    // Only the library's own: the driver names the statements it prepares for itself too.
    QString testo;
    for (const auto &[t, p] : m_preparate)
        if (!p.nome.isEmpty()) testo += (testo.isEmpty() ? QString() : QStringLiteral("; ")) + QLatin1String("DEALLOCATE ") + p.nome;
    m_preparate.clear();
    m_viste.clear();
    if (testo.isEmpty()) return;
    try {
        eseguiControllo(testo);
    } catch (const AppError &) {
        // a statement left on the server only takes its memory
    }
}

void PercorsoOdbc::dimentica(Preparata &p)
{
    const QString nome = p.nome;
    p.nome.clear();
    p.colonne.clear();
    p.forma.reset();
    altrove();
    if (nome.isEmpty()) return;
    try {
        eseguiControllo(QLatin1String("DEALLOCATE ") + nome);
    } catch (const AppError &) {
        // a statement left on the server only takes its memory
    }
}

PercorsoOdbc::PercorsoOdbc(QString nomeQt, void *hdbc)
    : PercorsoPostgres(std::move(nomeQt)), m_hdbc(hdbc), m_letture(std::make_unique<LettureOdbc>(hdbc))
{
}

PercorsoOdbc::~PercorsoOdbc() = default;

int PercorsoOdbc::esegui(const Traduzione &t)
{
    QSqlQuery q = nuovaQuery();
    const QString sql = testo(t.sql, t.tipo != TipoIstruzione::Select, nullptr);
    eseguiQuery(q, true, &sql);
    return q.numRowsAffected();
}

namespace {

// A statement of the library's own, prepared by Qt's driver.
class IstruzioneOdbc final : public IstruzionePropria {
public:
    IstruzioneOdbc(const QString &testo, QSqlQuery q) : IstruzionePropria(testo), query(std::move(q)) {}
    QSqlQuery query;
};

} // namespace

std::unique_ptr<IstruzionePropria> PercorsoOdbc::preparaPropria(const QString &sql)
{
    auto istr = std::make_unique<IstruzioneOdbc>(sql, nuovaQuery());
    if (!istr->query.prepare(sql))
        sollevaGuasto(guastoDi(istr->query));
    return istr;
}

EsitoProprio PercorsoOdbc::esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive)
{
    QSqlQuery &q = static_cast<IstruzioneOdbc &>(istr).query;
    std::copy(valori.begin(), valori.end(), valoriLegati(q, static_cast<qsizetype>(valori.size())));
    EsitoProprio e;
    try {
        eseguiQuery(q, scrive, nullptr);
        e.modificate = q.numRowsAffected();
        if (colonne > 0 && q.next()) {
            e.riga = true;
            e.valori.reserve(static_cast<size_t>(colonne));
            for (int k = 0; k < colonne; ++k) e.valori.push_back(q.value(k));
        }
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
    return e;
}

void PercorsoOdbc::leggiRighe(const Traduzione &t, LettoreRighe &lettore)
{
    Preparata *p = nullptr;
    std::vector<LettureOdbc::Colonna> proprie;
    GuastoMotore g;
    const auto esegui = [&] {
        const QString sql = testo(t.sql, false, &p);
        return m_letture->esegui(sql, p ? p->colonne : proprie, g);
    };
    bool riuscita = esegui();
    if (!riuscita && p && g.statoSql == QLatin1String("0A000")) {
        // Another program changed the schema under the statement kept on the server (its
        // result's columns changed since it was prepared): it is prepared again, once.
        dimentica(*p);
        riuscita = esegui();
    }
    if (!riuscita) sollevaGuasto(conCollegamento(g, m_hdbc));
    const std::vector<LettureOdbc::Colonna> &colonne = p ? p->colonne : proprie;
    std::shared_ptr<FormaRecordset> nessuna;
    lettore.colonne(static_cast<int>(colonne.size()), p ? p->forma : nessuna,
                    [&](int i) { return colonne[static_cast<size_t>(i)].nome; },
                    [&](int i) { return colonne[static_cast<size_t>(i)].meta; });
    if (!m_letture->righe(colonne, [&] { return lettore.riga(); }, g)) sollevaGuasto(conCollegamento(g, m_hdbc));
}

void PercorsoOdbc::iniziaLivello()
{
    if (m_livello == 0) {
        QSqlDatabase d = db();
        if (!d.transaction())
            sollevaGuasto(guastoDb());
        m_transazione.inizia();
        ++m_livello;
        return;
    }
    // A transaction that ran nothing yet has nothing to keep: its start is the level's
    // savepoint. (The ODBC driver, its transaction begun by a savepoint, sets none of its own
    // before a kept statement: the statement's failure would abort the transaction.)
    m_transazione.livello();
    if (!m_transazione.vuota()) eseguiInterno(QStringLiteral("SAVEPOINT ") + puntoLivello(m_livello + 1));
    ++m_livello;
}

void PercorsoOdbc::confermaLivello()
{
    if (m_livello > 1) {
        if (chiusoSenzaServer()) {
            // The level's writes went with the transaction: its commit is no success.
            if (m_transazione.persa()) sollevaGuasto(transazionePersa());
            return;
        }
        eseguiInterno(QStringLiteral("RELEASE SAVEPOINT ") + puntoLivello(m_livello));
        --m_livello;
        return;
    }
    QSqlDatabase d = db();
    if (m_transazione.persa()) {
        d.rollback();
        m_livello = 0;
        ++m_annullamenti;
        sollevaGuasto(transazionePersa());
    }
    if (!d.commit()) {
        const GuastoMotore g = guastoDb();
        d.rollback();
        m_livello = 0;
        ++m_annullamenti;
        sollevaGuasto(g);
    }
    m_livello = 0;
}

void PercorsoOdbc::annullaLivello()
{
    if (m_livello > 1) {
        if (chiusoSenzaServer()) {
            // Nothing of the level is left on the server; or the level began with the
            // transaction, and everything since is the level's.
            if (!m_transazione.persa() && !m_transazione.vuota()) ricomincia();
            return;
        }
        annullaPuntoLivello([this](const QString &sql) { eseguiInterno(sql); });
        return;
    }
    m_livello = 0;
    QSqlDatabase d = db();
    if (!d.rollback())
        sollevaGuasto(guastoDb());
}

bool PercorsoOdbc::chiusoSenzaServer()
{
    const bool virtuale = m_transazione.livelloVirtuale();
    m_transazione.chiudiLivello();
    if (!virtuale && !m_transazione.persa()) return false;
    --m_livello;
    return true;
}

void PercorsoOdbc::ricomincia()
{
    QSqlDatabase d = db();
    const bool annullata = d.rollback();
    const bool aperta = d.transaction();
    m_transazione.ricominciata();
    if (!annullata || !aperta) {
        m_transazione.perduta();
        sollevaGuasto(guastoDb());
    }
}

void PercorsoOdbc::dopoRiuscita(QSqlQuery &q, bool scrive)
{
    if (m_livello > 0) m_transazione.eseguita(scrive && q.numRowsAffected() > 0);
}

void PercorsoOdbc::dopoGuasto(QSqlQuery &q)
{
    if (m_livello == 0)
        return;
    q.finish();
    if (m_transazione.persa())
        return;
    if (m_transazione.vuota()) {
        // The transaction's first statement: the driver may leave the transaction aborted, and
        // it holds nothing yet.
        try {
            ricomincia();
        } catch (const AppError &) {
            // The failure reported is the statement's.
        }
        return;
    }
    // The driver's statement savepoint undoes the statement alone: the transaction must still
    // stand, with what it wrote.
    QSqlQuery c = nuovaQuery();
    if (!c.exec(QStringLiteral("SELECT txid_current_if_assigned() IS NOT NULL")) || !c.next() ||
        (m_transazione.scritta() && !c.value(0).toBool())) {
        c = QSqlQuery();
        m_transazione.perduta();
        db().rollback();
        db().transaction();
    }
}

bool PercorsoOdbc::stessoValore(const QVariant &scritto, const QVariant &letto, TipoCampo tipo) const
{
    if (scritto.typeId() == QMetaType::Double && letto.typeId() == QMetaType::QString && !valoreLegatoNullo(scritto) &&
        !valoreLegatoNullo(letto)) {
        bool ok = false;
        const double d = letto.toString().toDouble(&ok);
        return ok && d == scritto.toDouble();
    }
    return PercorsoPostgres::stessoValore(scritto, letto, tipo);
}

GuastoMotore PercorsoOdbc::guastoDi(const QSqlQuery &q) const { return conCollegamento(guastoOdbc(q), m_hdbc); }

GuastoMotore PercorsoOdbc::guastoDb() const { return conCollegamento(guastoOdbc(db()), m_hdbc); }

std::unique_ptr<PercorsoOdbc> PercorsoOdbc::apri(const QString &testoConnessione, bool opzioniPqDate, int attesaS)
{
    TaciAvvisiDriver();
    const QString nomeQt = nuovoNomeQt();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nomeQt);
        // Statement-level rollback: a failed statement inside a transaction leaves the rest of
        // the transaction standing, as on the suite's Jet engine.
        QString testo = QStringLiteral("Protocol=7.4-2;") + testoConnessione;
        // A server that takes the connection and then goes silent must not hold the program:
        // the login is bounded, and so are the waits on a link that stops answering.
        if (!opzioniPqDate)
            testo += QStringLiteral(";pqopt={keepalives=1 keepalives_idle=30 keepalives_interval=10 keepalives_count=3 "
                                    "tcp_user_timeout=60000}");
        db.setDatabaseName(testo);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(std::max(1, attesaS)));
        apriServer(db, nomeQt, attesaS);
        if (db.driver()->dbmsType() != QSqlDriver::PostgreSQL) {
            togliConnessione(db, nomeQt);
            throw erroreDb(ErrDb::OdbcFallito, QStringLiteral("il server ODBC non è PostgreSQL"));
        }
    }
    impostaSessionePg(nomeQt, [](const QSqlQuery &q) { return guastoOdbc(q); });
    // Qt's ODBC driver gives its connection handle, on which the record sets read.
    const QVariant h = QSqlDatabase::database(nomeQt, false).driver()->handle();
    return std::make_unique<PercorsoOdbc>(nomeQt, *static_cast<void *const *>(h.constData()));
}
