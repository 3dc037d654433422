#include "percorsopostgres.h"

#include "catalogo.h"
#include "esecuzione.h"
#include "guastipostgres.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace {

// The backend's start, as a short digest: a process number the server gives again belongs to
// another session.
QString digestAvvio(const QVariant &avvio)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(avvio.toString().toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

} // namespace

PercorsoPostgres::PercorsoPostgres(QString nomeQt) : PercorsoQt(std::move(nomeQt), MotoreDb::PostgreSQL) {}

void PercorsoPostgres::impostaAttesaBlocchi(int ms)
{
    QSqlQuery q = nuovaQuery();
    eseguiTesto(q, QStringLiteral("SET lock_timeout = %1").arg(ms));
}

GuastoMotore PercorsoPostgres::transazionePersa()
{
    GuastoMotore g;
    g.tabella = &numeroPostgres;
    g.statoSql = QStringLiteral("40000");
    g.messaggio = QStringLiteral("la transazione è stata annullata dal server");
    return g;
}

QString PercorsoPostgres::sessioneServer()
{
    const QString sql = QStringLiteral("SELECT pid, backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()");
    // a question that failed raises: it tells nothing of the session
    QSqlQuery q = nuovaQuery();
    eseguiQuery(q, false, &sql);
    if (!q.next() || q.value(1).isNull())
        return {};
    return q.value(0).toString() + QLatin1Char(':') + digestAvvio(q.value(1));
}

std::optional<bool> PercorsoPostgres::sessioneAttiva(const QString &sessione)
{
    const QStringList parti = sessione.split(QLatin1Char(':'));
    bool numero = false;
    const qlonglong pid = parti.value(0).toLongLong(&numero);
    if (parti.size() != 2 || !numero || pid <= 0)
        return std::nullopt;
    const QString sql = QStringLiteral("SELECT backend_start::text FROM pg_stat_activity WHERE pid = %1").arg(pid);
    QSqlQuery q = nuovaQuery();
    eseguiQuery(q, false, &sql);
    if (!q.next())
        return false;
    // another login's session may hide its start: the process number is all there is
    return q.value(0).isNull() || digestAvvio(q.value(0)) == parti.at(1);
}

std::shared_ptr<const TabellaCatalogo> PercorsoPostgres::tabellaDelServer(const QString &nome, bool righePerRiga)
{
    richiediCollegamento();
    QSqlQuery q(db());
    q.setForwardOnly(righePerRiga);
    // Unquoted names fold to lower case: the schema is created that way.
    const bool preparata = q.prepare(QStringLiteral(
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,"
        " COALESCE(array_position(i.indkey::int2[], a.attnum) - array_lower(i.indkey::int2[], 1) + 1, 0), c.relname,"
        " c.relkind IN ('r','p') AND NOT c.relhasrules AND NOT a.atthasdef AND a.attidentity = '' AND a.attgenerated = ''"
        "   AND (SELECT ty.typdefaultbin IS NULL FROM pg_catalog.pg_type ty WHERE ty.oid = a.atttypid)"
        "   AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal)"
        " FROM pg_catalog.pg_class c"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
        " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
        " LEFT JOIN pg_catalog.pg_index i ON i.indrelid = c.oid AND i.indisprimary"
        " WHERE c.relname = lower(?) AND c.relkind IN ('r','v','p')"
        " AND n.nspname = ANY (current_schemas(false))"
        " ORDER BY a.attnum"));
    q.addBindValue(nome);
    // a table the server could not describe is not a table it lacks (the preparation's failure
    // holds the server's words, the run's only that it was not prepared)
    if (!preparata || !q.exec())
        sollevaGuasto(guastoDi(q));
    std::vector<ColonnaCatalogo> colonne;
    std::vector<std::pair<int, int>> chiave;
    QString vero;
    while (q.next()) {
        ColonnaCatalogo c;
        c.nome = q.value(0).toString();
        c.tipo = tipoDaDichiarazione(q.value(1).toString());
        c.nonNullo = q.value(2).toInt() != 0 || q.value(2).toString() == QLatin1String("1");
        const int pk = q.value(3).toInt();
        if (pk > 0) chiave.emplace_back(pk, static_cast<int>(colonne.size()));
        vero = q.value(4).toString();
        c.nullaSeTaciuta = q.value(5).toInt() != 0; // a boolean, or "1" from the ODBC driver
        colonne.push_back(std::move(c));
    }
    if (colonne.empty())
        return nullptr;
    std::sort(chiave.begin(), chiave.end());
    std::vector<int> k;
    for (const auto &p : chiave) k.push_back(p.second);
    return std::make_shared<const TabellaCatalogo>(vero, std::move(colonne), std::move(k));
}
