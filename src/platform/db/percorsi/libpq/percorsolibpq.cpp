#include "percorsolibpq.h"

#include "apertura.h"
#include "avvisidriver.h"
#include "errori.h"
#include "esecuzione.h"
#include "legaletterali.h"
#include "traduttoresql.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>

#include <functional>

namespace {

const QByteArray kSavepointIstruzione = QByteArrayLiteral("SAVEPOINT evasord_istr");

QByteArray savepoint(int livello) { return QByteArrayLiteral("SAVEPOINT ") + Percorso::puntoLivello(livello).toLatin1(); }

// The failure of a statement kept on the server whose result's columns changed since it was
// prepared.
bool pianoCambiato(const GuastoMotore &g) { return g.statoSql == QLatin1String("0A000"); }

// A statement prepared with other types of values is another statement: a quoted literal
// (typed by its place), a whole number and a decimal give the same text different types.
QString chiave(const QString &sql, const std::vector<ParametroPg> &valori)
{
    if (valori.empty()) return sql;
    QString c = sql + QLatin1Char('\n');
    for (const ParametroPg &v : valori) {
        switch (v.tipo) {
        case 0: c += QLatin1Char('t'); break;
        case 23: c += QLatin1Char('i'); break;
        default: c += QStringLiteral("(%1)").arg(v.tipo); break;
        }
    }
    return c;
}

} // namespace

void SospesiLibpq::inizia(int livello)
{
    if (livello == 0) {
        m_comandi = {QByteArrayLiteral("BEGIN"), kSavepointIstruzione};
    } else {
        m_comandi.push_back(savepoint(livello + 1));
        m_comandi.push_back(kSavepointIstruzione);
    }
}

bool SospesiLibpq::ritira(int livello)
{
    const size_t n = m_comandi.size();
    if (n < 2 || m_comandi[n - 1] != kSavepointIstruzione ||
        m_comandi[n - 2] != (livello > 1 ? savepoint(livello) : QByteArrayLiteral("BEGIN")))
        return false;
    m_comandi.resize(n - 2);
    return true;
}

PercorsoLibpq::PercorsoLibpq(QString nomeQt, pg_conn *c) : PercorsoPostgres(std::move(nomeQt)), m_pg(c) {}

QSqlQuery PercorsoLibpq::nuovaQuery() const
{
    QSqlQuery q = Percorso::nuovaQuery();
    q.setForwardOnly(false);
    return q;
}

void PercorsoLibpq::inviaSospesi()
{
    if (!m_sospesi.vuoti()) m_pg.comandi(m_sospesi.prendi());
}

GuastoMotore PercorsoLibpq::guastoDi(const QSqlQuery &q) const { return m_pg.collegamentoPerso(guastoPsql(q.lastError())); }

GuastoMotore PercorsoLibpq::guastoDb() const { return m_pg.collegamentoPerso(guastoPsql(db().lastError())); }

void PercorsoLibpq::richiediCollegamento() const
{
    if (m_pg.perso() || !db().isOpen())
        sollevaGuasto(m_pg.senzaCollegamento());
}

void PercorsoLibpq::eseguiQuery(QSqlQuery &q, bool scrive, const QString *sql)
{
    richiediCollegamento();
    inviaSospesi();
    const bool protetta = m_livello > 0;
    const QString punto = QString::fromLatin1(kSavepointIstruzione);
    // Rolling back to the savepoint undoes only the failed statement as long as nothing was
    // written since it was set: a new one is needed only after a write.
    if (protetta && m_puntoIstruzione.back() == PuntoIstruzione::Scritto) {
        eseguiControllo(QStringLiteral("RELEASE ") + punto + QStringLiteral("; ") + punto);
        m_puntoIstruzione.back() = PuntoIstruzione::Pulito;
    }
    // A write given as text sets the next savepoint in the same round trip; the driver answers
    // with the first statement's result (its failure stops the rest of the text).
    const bool dopo = protetta && scrive && sql;
    if (dopo)
        q.setForwardOnly(false); // the driver then takes every result of the text
    if (sql ? q.exec(dopo ? *sql + QStringLiteral("; RELEASE ") + punto + QStringLiteral("; ") + punto : *sql) : q.exec()) {
        if (protetta && scrive && !dopo)
            m_puntoIstruzione.back() = PuntoIstruzione::Scritto;
        return;
    }
    const GuastoMotore g = guastoDi(q);
    if (protetta) {
        q.finish();
        try {
            eseguiInterno(QStringLiteral("ROLLBACK TO ") + punto);
        } catch (const AppError &) {
            // The failure reported is the statement's.
        }
    }
    sollevaGuasto(g);
}

int PercorsoLibpq::esegui(const Traduzione &t) { return eseguiLegato(t.sql, t.tipo != TipoIstruzione::Select, true).modificate(); }

EsitoProprio PercorsoLibpq::esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool scrive)
{
    std::vector<ParametroPg> p;
    p.reserve(valori.size());
    for (const QVariant &v : valori) p.push_back(parametroPg(v));
    IstruzioniPg::Istruzione &ist = m_pg.istruzione(chiave(istr.sql, p));
    const Invio inv = invio(scrive);
    bool rifatta = false;
    IstruzioniPg::Esito e = eseguiPreparata(ist, istr.sql, p, inv, rifatta);
    if (!e.riuscito)
        sollevaGuasto(e.guasto);
    EsitoProprio esito;
    esito.modificate = e.risultato.modificate();
    if (colonne > 0 && e.risultato.righe() > 0) {
        esito.riga = true;
        for (int k = 0; k < colonne; ++k) esito.valori.push_back(e.risultato.valore(0, k));
    }
    return esito;
}

PercorsoLibpq::Invio PercorsoLibpq::invio(bool scrive)
{
    Invio inv;
    inv.prima = m_sospesi.prendi();
    inv.protetta = m_livello > 0;
    // Rolling back to the savepoint undoes only the failed statement as long as nothing was
    // written since it was set; a write sets the next one in its own round trip.
    if (inv.protetta && m_puntoIstruzione.back() == PuntoIstruzione::Scritto) {
        inv.prima.push_back(QByteArrayLiteral("RELEASE ") + kSavepointIstruzione);
        inv.prima.push_back(kSavepointIstruzione);
        m_puntoIstruzione.back() = PuntoIstruzione::Pulito;
    }
    if (inv.protetta && scrive) inv.dopo = {QByteArrayLiteral("RELEASE ") + kSavepointIstruzione, kSavepointIstruzione};
    return inv;
}

void PercorsoLibpq::annullaIstruzione(const Invio &inv, const IstruzioniPg::Esito &e)
{
    if (!inv.protetta || e.falliPrima) return;
    try {
        m_pg.comandi({QByteArrayLiteral("ROLLBACK TO ") + kSavepointIstruzione});
    } catch (const AppError &) {
        // The failure reported is the statement's.
    }
}

IstruzioniPg::Esito PercorsoLibpq::eseguiPreparata(IstruzioniPg::Istruzione &ist, const QString &sql,
                                                   const std::vector<ParametroPg> &valori, const Invio &inv, bool &rifatta)
{
    IstruzioniPg::Esito e = m_pg.esegui(inv.prima, &ist, sql, valori, inv.dopo);
    if (e.riuscito)
        return e;
    annullaIstruzione(inv, e);
    // Another program changed the schema under a statement kept on the server ("cached plan must
    // not change result type"): it is prepared again, once.
    if (!ist.nome.isEmpty() && !e.falliPrima && pianoCambiato(e.guasto)) {
        std::vector<QByteArray> vecchio{QByteArrayLiteral("DEALLOCATE ") + ist.nome};
        ist.nome.clear();
        ist.forma.reset();
        altrove();
        rifatta = true;
        e = m_pg.esegui(vecchio, &ist, sql, valori, inv.dopo);
        if (!e.riuscito) annullaIstruzione(inv, e);
    }
    return e;
}

RisultatoPg PercorsoLibpq::eseguiLegato(const QString &sqlTradotto, bool argomenti, bool scrive, IstruzioniPg::Istruzione **istr)
{
    const TestoLegato t = legaLetterali(sqlTradotto, argomenti, true);
    std::vector<ParametroPg> valori(t.valori.size());
    for (size_t k = 0; k < t.valori.size(); ++k) {
        const ValoreLegato &v = t.valori[k];
        if (v.testo) {
            valori[k].testo = v.stringa.toUtf8();
        } else if (v.decimale) {
            valori[k].testo = v.stringa.toUtf8();
            valori[k].tipo = 1700; // numeric, as the server types a decimal written in the text
        } else {
            // typed as the server types the number written in the text: by its magnitude, the
            // sign applied after ("-2147483648" is a bigint)
            valori[k].testo = QByteArray::number(v.numero);
            valori[k].tipo = v.numero > INT32_MIN && v.numero <= INT32_MAX ? 23 : 20;
        }
    }
    IstruzioniPg::Istruzione &ist = m_pg.istruzione(chiave(t.sql, valori));
    if (istr) *istr = &ist;
    const Invio inv = invio(scrive);
    if (ist.testuale) {
        IstruzioniPg::Esito e = m_pg.esegui(inv.prima, nullptr, sqlTradotto, {}, inv.dopo);
        if (e.riuscito)
            return std::move(e.risultato);
        annullaIstruzione(inv, e);
        sollevaGuasto(e.guasto);
    }
    bool rifatta = false;
    IstruzioniPg::Esito e = eseguiPreparata(ist, t.sql, valori, inv, rifatta);
    if (e.riuscito)
        return std::move(e.risultato);
    // A literal whose type the server reads from the literal itself (a text that stands alone in
    // a select list, a function's argument): the statement goes as written from now on.
    if (!rifatta && !e.falliPrima && ist.nome.isEmpty() &&
        (e.guasto.statoSql == QLatin1String("42P18") || e.guasto.statoSql == QLatin1String("42725") ||
         e.guasto.statoSql == QLatin1String("42883"))) {
        ist.testuale = true;
        e = m_pg.esegui({}, nullptr, sqlTradotto, {}, inv.dopo);
        if (e.riuscito)
            return std::move(e.risultato);
        annullaIstruzione(inv, e);
    }
    sollevaGuasto(e.guasto);
}

void PercorsoLibpq::leggiRighe(const Traduzione &t, LettoreRighe &lettore)
{
    IstruzioniPg::Istruzione *istr = nullptr;
    const RisultatoPg r = eseguiLegato(t.sql, false, false, &istr);
    const int n = r.colonne();
    lettore.colonne(n, istr->forma, [&](int i) { return r.nome(i); }, [&](int i) { return r.meta(i); });
    const int righe = r.righe();
    for (int k = 0; k < righe; ++k) {
        QVariant *riga = lettore.riga();
        for (int i = 0; i < n; ++i)
            riga[i] = r.valore(k, i);
    }
}

void PercorsoLibpq::iniziaLivello()
{
    // Held back: the level reaches the server with its first statement, and one where no
    // statement ran costs nothing.
    m_sospesi.inizia(m_livello);
    if (m_livello == 0) m_puntoIstruzione.clear();
    m_puntoIstruzione.push_back(PuntoIstruzione::Pulito);
    ++m_livello;
}

void PercorsoLibpq::confermaLivello()
{
    const bool nonInviato = m_sospesi.ritira(m_livello);
    if (m_livello > 1) {
        if (!nonInviato) {
            m_sospesi.aggiungi(QByteArrayLiteral("RELEASE ") + savepoint(m_livello));
            // The level's writes now stand after the statement savepoint of the level above.
            m_puntoIstruzione[m_puntoIstruzione.size() - 2] = PuntoIstruzione::Scritto;
        }
        --m_livello;
        m_puntoIstruzione.pop_back();
        return;
    }
    if (nonInviato) {
        m_sospesi.svuota();
        m_livello = 0;
        return;
    }
    IstruzioniPg::Esito e = m_pg.esegui(m_sospesi.prendi(), nullptr, QStringLiteral("COMMIT"), {}, {});
    m_livello = 0;
    if (e.riuscito && e.risultato.comando() == "ROLLBACK") { // the transaction had failed
        e.riuscito = false;
        e.guasto = transazionePersa();
    }
    if (!e.riuscito) {
        ++m_annullamenti;
        try {
            m_pg.comandi({QByteArrayLiteral("ROLLBACK")});
        } catch (const AppError &) {
            // The failure reported is the commit's.
        }
        sollevaGuasto(e.guasto);
    }
}

namespace {

// A link that is gone has nothing left to undo: the server dropped the transaction with the
// session, and the failure to report is the one that lost it, not this rollback's.
void annullaSulServer(const std::function<void()> &comandi)
{
    try {
        comandi();
    } catch (const AppError &e) {
        if (e.number() != ErrDb::ConnessionePersa)
            throw;
    }
}

} // namespace

void PercorsoLibpq::annullaLivello()
{
    if (m_livello == 1) {
        annullaTransazione();
        return;
    }
    const bool nonInviato = m_sospesi.ritira(m_livello);
    const QByteArray sp = savepoint(m_livello);
    --m_livello;
    m_puntoIstruzione.pop_back();
    if (nonInviato) return;
    m_sospesi.aggiungi(QByteArrayLiteral("ROLLBACK TO ") + sp);
    m_sospesi.aggiungi(QByteArrayLiteral("RELEASE ") + sp);
    annullaSulServer([&] { inviaSospesi(); });
}

void PercorsoLibpq::annullaTransazione()
{
    const bool inviata = m_sospesi.transazioneInviata();
    m_livello = 0;
    m_sospesi.svuota();
    if (inviata)
        annullaSulServer([&] { m_pg.comandi({QByteArrayLiteral("ROLLBACK")}); });
}

std::unique_ptr<PercorsoLibpq> PercorsoLibpq::apri(const ChiaviServer &server, int attesaS)
{
    TaciAvvisiDriver();
    const QString nomeQt = nuovoNomeQt();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeQt);
        db.setHostName(server.server);
        if (!server.porta.isEmpty()) db.setPort(server.porta.toInt());
        db.setDatabaseName(server.database);
        db.setUserName(server.utente);
        db.setPassword(server.password);
        // As on the ODBC route: the login is bounded, and so are the waits on a silent link.
        QString opzioni = QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                                         "keepalives_count=3;tcp_user_timeout=60000")
                              .arg(std::max(2, attesaS));
        if (!server.ssl.isEmpty()) opzioni += QStringLiteral(";sslmode=") + server.ssl;
        db.setConnectOptions(opzioni);
        apriServer(db, nomeQt, attesaS);
    }
    impostaSessionePg(nomeQt, [](const QSqlQuery &q) { return guastoPsql(q.lastError()); });
    // The library's statements are kept prepared and the server plans them as it is set to: by
    // default a statement is planned for its values a few times, then once for any value when
    // that plan costs no more; a table grown since is analysed again and the plan made anew.
    {
        // The session takes the program's zone, for the current date and time the statements
        // ask the server for; dates and times written and read go without a zone.
        QSqlDatabase db = QSqlDatabase::database(nomeQt, false);
        QSqlQuery q(db);
        // A setting the server did not make leaves the session in the server's zone: the
        // connection is given up with the server's words.
        const auto fallita = [&] {
            const GuastoMotore g = guastoPsql(q.lastError());
            q = QSqlQuery();
            togliConnessione(db, nomeQt);
            sollevaGuasto(g);
        };
        const QString zona = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (zona.isEmpty() || !q.exec(QStringLiteral("SET TimeZone = '%1'").arg(QString(zona).replace(QLatin1Char('\''), QStringLiteral("''"))))) {
            // a zone the server does not know by that name (22023): the offset of now instead
            if (!zona.isEmpty() && guastoPsql(q.lastError()).statoSql != QLatin1String("22023"))
                fallita();
            const int secondi = QDateTime::currentDateTime().offsetFromUtc();
            if (!q.exec(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                            .arg(secondi < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                            .arg(std::abs(secondi) / 3600, 2, 10, QLatin1Char('0'))
                            .arg(std::abs(secondi) % 3600 / 60, 2, 10, QLatin1Char('0'))))
                fallita();
        }
    }
    // Qt's own client gives libpq's connection, which the library's statements share with it.
    const QVariant h = QSqlDatabase::database(nomeQt, false).driver()->handle();
    return std::make_unique<PercorsoLibpq>(nomeQt, *static_cast<pg_conn *const *>(h.constData()));
}
