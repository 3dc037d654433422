#include "dialetto.h"

#include "apperror.h"
#include "currency.h"
#include "letterali.h"
#include "nomisql.h"
#include "scrittoresql.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace {

// SQLite: amounts as whole ten-thousandths, dates as ISO texts, and Jet's semantics through
// the library's functions registered in each connection.
class DialettoSqlite final : public Dialetto {
public:
    MotoreDb motore() const override { return MotoreDb::SQLite; }
    bool nomiMinuscoli() const override { return false; }
    Traduzione scrivi(const Albero &a, Catalogo &c) const override { return scrittura::ScrittoreSqlite(a, *this, c).traduci(); }
    // The collation of the left side decides; a text column carries NOCASE itself.
    bool senzaMaiuscoleSu(const LatoTesto &l) const override
    {
        return l.sinistro && !l.colonna && (!l.altro || !l.altroColonna);
    }
    const char *vero() const override { return "1"; }
    const char *falso() const override { return "0"; }
    const char *oggi() const override { return "date('now','localtime')"; }
    const char *adesso() const override { return "datetime('now','localtime')"; }
    Avvolto condizioneComeValore() const override { return {"(-(", "))"}; }
    Avvolto senzaMaiuscole() const override { return {"", " COLLATE NOCASE", 12}; }
    Avvolto mediaValuta() const override { return {"CAST(round(avg", ") AS INTEGER)"}; }
    Avvolto mediaNumeri() const override { return {"", ""}; }
    const char *ugualeONullo() const override { return " IS ?"; }
    const char *ugualeMemorizzato() const override { return " IS CAST(? AS TEXT)"; }
    const char *bloccaRiga() const override { return ""; }
    // SQLite sorts Null lowest, as Jet.
    const char *nulliComeJet(bool) const override { return ""; }
    // No such statement: a transaction holds the whole database.
    bool isolamentoInTransazione() const override { return false; }
    QString tuttiNulli(const QStringList &colonne) const override
    {
        return QLatin1Char('(') + colonne.join(QStringLiteral(" IS NULL AND ")) + QStringLiteral(" IS NULL)");
    }
    QString valuta(QStringView numero) const override
    {
        // Ten-thousandths, exact; the halves of a fifth decimal go to even as CCur does.
        const std::optional<Currency> c = Currency::parse(numero);
        if (!c) throw AppError::standard(ErrNum::Overflow);
        return QString::number(c->units());
    }
    QString doppio(QStringView numero) const override { return numero.toString(); }
    QString data(const Date &d, bool conOra) const override
    {
        return QLatin1Char('\'') + testoIso(d, conOra) + QLatin1Char('\'');
    }
    // The column's own form, so that SQLite's text comparison agrees with a date comparison.
    QString dataDaTesto(const Date &d, const QString &, bool conOra) const override { return data(d, conOra); }
    // Amounts as their ten-thousandths, dates as ISO texts.
    QVariant valutaLegata(const Currency &c) const override { return QVariant(static_cast<qlonglong>(c.units())); }
    QVariant dataLegata(const Date &d, bool conOra) const override
    {
        if (!conOra) {
            const QDate g = d.toQDate();
            return QVariant(QString::asprintf("%04d-%02d-%02d", g.year(), g.month(), g.day()));
        }
        const QDateTime dt = d.toQDateTime();
        return QVariant(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", dt.date().year(), dt.date().month(),
                                          dt.date().day(), dt.time().hour(), dt.time().minute(), dt.time().second()));
    }
    QMetaType tipoLegato(TipoCampo tipo) const override
    {
        return QMetaType(tipo == TipoCampo::Valuta ? QMetaType::LongLong : QMetaType::QString);
    }
};

// PostgreSQL: exact numerics, typed dates, citext for texts, Jet's semantics written as
// expressions of its SQL.
class DialettoPostgres final : public Dialetto {
public:
    MotoreDb motore() const override { return MotoreDb::PostgreSQL; }
    bool nomiMinuscoli() const override { return true; }
    Traduzione scrivi(const Albero &a, Catalogo &c) const override { return scrittura::ScrittorePostgres(a, *this, c).traduci(); }
    // A citext on either side decides: every side that is neither a text column nor a literal
    // becomes one, and a literal on the left against another literal.
    bool senzaMaiuscoleSu(const LatoTesto &l) const override
    {
        return !l.colonna && (!l.letterale || (l.sinistro && l.altroLetterale));
    }
    const char *vero() const override { return "TRUE"; }
    const char *falso() const override { return "FALSE"; }
    const char *oggi() const override { return "CURRENT_DATE"; }
    const char *adesso() const override { return "LOCALTIMESTAMP(0)"; }
    Avvolto condizioneComeValore() const override { return {"(-CAST((", ") AS integer))"}; }
    Avvolto senzaMaiuscole() const override { return {"CAST(", " AS citext)"}; }
    Avvolto mediaValuta() const override { return {"round(avg", ", 4)"}; }
    Avvolto mediaNumeri() const override { return {"CAST(", " AS double precision)"}; }
    const char *ugualeONullo() const override { return " IS NOT DISTINCT FROM ?"; }
    const char *ugualeMemorizzato() const override { return ugualeONullo(); }
    const char *bloccaRiga() const override { return " FOR NO KEY UPDATE"; }
    // PostgreSQL sorts Null highest by default.
    const char *nulliComeJet(bool discendente) const override { return discendente ? " NULLS LAST" : " NULLS FIRST"; }
    // Refused once the transaction has read anything; and it never reads uncommitted data.
    bool isolamentoInTransazione() const override { return false; }
    QString tuttiNulli(const QStringList &colonne) const override
    {
        return QStringLiteral("CAST(ROW(") + colonne.join(QStringLiteral(", ")) + QStringLiteral(") IS NULL AS integer)");
    }
    QString valuta(QStringView numero) const override { return numero.toString(); }
    // PostgreSQL reads 1 as an integer and 1.5 as an exact numeric: both would divide otherwise.
    QString doppio(QStringView numero) const override
    {
        return QStringLiteral("CAST(") + numero.toString() + QStringLiteral(" AS double precision)");
    }
    QString data(const Date &d, bool conOra) const override
    {
        const bool completa = conOra || d.hasTime();
        return (completa ? QStringLiteral("TIMESTAMP '") : QStringLiteral("DATE '")) + testoIso(d, completa) +
               QLatin1Char('\'');
    }
    QString dataDaTesto(const Date &, const QString &testo, bool) const override { return letteraleTesto(testo); }
    // Amounts as exact decimal text, dates typed.
    QVariant valutaLegata(const Currency &c) const override { return QVariant(c.toString()); }
    QVariant dataLegata(const Date &d, bool conOra) const override
    {
        return conOra ? QVariant(d.toQDateTime()) : QVariant(d.toQDate());
    }
    QMetaType tipoLegato(TipoCampo tipo) const override
    {
        switch (tipo) {
        case TipoCampo::Data: return QMetaType(QMetaType::QDate);
        case TipoCampo::DataOra: return QMetaType(QMetaType::QDateTime);
        default: return QMetaType(QMetaType::QString);
        }
    }
};

} // namespace

QString Dialetto::nome(QStringView n) const
{
    return nomeSql(n, nomiMinuscoli());
}

const Dialetto &dialetto(MotoreDb motore)
{
    static const DialettoSqlite sqlite;
    static const DialettoPostgres postgres;
    if (motore == MotoreDb::SQLite) return sqlite;
    return postgres;
}
