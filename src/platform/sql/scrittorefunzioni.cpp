// The writer: the functions of the dialect. On SQLite they are calls of the library's engine
// functions, which evaluate them as the criteria do; on PostgreSQL expressions of its own.
#include "errori.h"
#include "letterali.h"
#include "scrittoresql.h"

namespace scrittura {

namespace {

constexpr int kConfronto = 4;

} // namespace

// A text literal argument (DateAdd's interval, Format's pattern): the engines need it fixed.
QString Scrittore::letteraleArgomento(int e, const char *funzione)
{
    // Only a literal text node passes. Any other expression, even one whose type is text, throws a
    // syntax error naming the function, so the pattern or interval can be read here, while the
    // statement is written.
    if (n(e).tipo != Nd::Testo)
        throw erroreSintassi(QStringLiteral("%1 vuole un testo fisso come argomento").arg(QLatin1String(funzione)));
    return valoreTesto(m_a.testo(n(e).tok));
}

void Scrittore::funzione(int e, bool logico)
{
    const Nodo &x = n(e);
    const FirmaJet &f = firma(e);
    const auto arg = [&](int i) { return argomento(e, i); };
    // Aggregates leave before both switches, so Count, Sum and the rest never reach the Null check
    // or funzioneNelMotore.
    if (aggregata(f.id)) {
        aggregato(e, f);
        return;
    }
    switch (f.id) {
    // In a condition both branches are written as conditions. Otherwise both are converted to the
    // IIf's own type, so the CASE arms agree.
    case FnJet::IIf: {
        const TipoJet t = tipo(e);
        w("CASE WHEN ");
        condizione(arg(0));
        w(" THEN ");
        if (logico) condizione(arg(1));
        else valoreCome(arg(1), t);
        w(" ELSE ");
        if (logico) condizione(arg(2));
        else valoreCome(arg(2), t);
        w(" END");
        return;
    }
    case FnJet::IsNull:
        // Outside a condition the whole node goes back to valore. Only in a condition is it
        // written here as an IS NULL test.
        if (!logico) {
            valore(e);
            return;
        }
        valore(arg(0), kConfronto + 1);
        w(" IS NULL");
        return;
    case FnJet::Nz: {
        const TipoJet t = tipo(e);
        w("COALESCE(");
        valoreCome(arg(0), t);
        w(", ");
        // The x.a check keeps n(x.a) from being read when there is no argument. Without a second
        // argument the default follows the type: Nz(x) of text becomes COALESCE(x, ''), a date
        // COALESCE(x, NULL), anything else COALESCE(x, 0).
        if (x.a >= 0 && n(x.a).seguente >= 0) valoreCome(arg(1), t);
        else if (t == TipoJet::Testo) w("''");
        else if (t == TipoJet::Data) w("NULL");
        else w("0");
        w(")");
        return;
    }
    case FnJet::Date:
        w(m_d.oggi());
        return;
    case FnJet::Now:
        w(m_d.adesso());
        return;
    case FnJet::Format: {
        // Format with a single argument hands an empty pattern to leggiFormatoJet. A pattern it
        // cannot read throws. When formatoProprio writes the call itself (PostgreSQL), funzione
        // ends here; otherwise the break leads on to the engine call.
        const QString modello = contaArgomenti(e) > 1 ? letteraleArgomento(arg(1), "Format") : QString();
        const std::optional<FormatoJet> fj = leggiFormatoJet(modello);
        if (!fj) throw erroreSintassi(QStringLiteral("formato non gestito in Format: %1").arg(modello));
        if (formatoProprio(arg(0), *fj)) return;
        break;
    }
    case FnJet::DateAdd: case FnJet::DateDiff:
        // The interval is checked here for both dialects, so a bad one fails while writing. The
        // call itself still goes on to funzioneNelMotore.
        if (!intervalloJet(letteraleArgomento(arg(0), f.nome)))
            throw erroreSintassi(QStringLiteral("intervallo non valido in %1").arg(QLatin1String(f.nome)));
        break;
    default: break;
    }
    // A Null literal where a value is needed fails as Jet fails.
    switch (f.id) {
    case FnJet::CStr: case FnJet::CLng: case FnJet::CInt: case FnJet::CDbl: case FnJet::CCur: case FnJet::Val:
        // Only a first argument whose type is Null is refused; the other arguments are not
        // checked.
        if (tipo(arg(0)) == TipoJet::Null) throw AppError::standard(ErrNum::InvalidNull);
        break;
    default: break;
    }
    funzioneNelMotore(e, f);
}

// SQLite formats through the library's function, as it runs every other function of Jet's.
bool ScrittoreSqlite::formatoProprio(int, const FormatoJet &) { return false; }

// Returns true so that funzione stops before funzioneNelMotore would write the call a second time.
bool ScrittorePostgres::formatoProprio(int e, const FormatoJet &f)
{
    formatoPg(e, f);
    return true;
}

void ScrittoreSqlite::funzioneNelMotore(int e, const FirmaJet &f) { funzioneSqlite(e, f); }

void ScrittorePostgres::funzioneNelMotore(int e, const FirmaJet &f) { funzionePg(e, f); }

void Scrittore::funzioneSqlite(int e, const FirmaJet &f)
{
    // Only Len of a text argument avoids jet_fn. Len of any other type goes through the engine
    // function like every other call.
    if (f.id == FnJet::Len && tipo(n(e).a) == TipoJet::Testo) {
        // SQLite's own length counts characters as Len does.
        w("length(");
        valore(n(e).a);
        w(")");
        return;
    }
    // The call is jet_fn(<function number>, '<one letter per argument, then one for the result>',
    // arguments...). Two arguments give a three-letter string whose last letter is the result's
    // type.
    w("jet_fn(");
    w(QString::number(static_cast<int>(f.id)));
    w(", '");
    // Arguments form a chain through seguente that ends at a negative index. The chain is walked
    // twice, first for the type letters and then for the values.
    for (int a = n(e).a; a >= 0; a = n(a).seguente) {
        const char t[] = {letteraTipo(tipo(a)), 0};
        w(t);
    }
    const char r[] = {letteraTipo(tipo(e)), '\'', 0};
    w(r);
    for (int a = n(e).a; a >= 0; a = n(a).seguente) {
        w(", ");
        valore(a);
    }
    w(")");
}

void Scrittore::aggregato(int e, const FirmaJet &f)
{
    const Nodo &x = n(e);
    // Ignoto when the aggregate has no argument, as count(*) does.
    const TipoJet ta = x.a >= 0 ? tipo(x.a) : TipoJet::Ignoto;
    const auto argomentoAggregato = [&](TipoJet come) {
        w("(");
        if (x.neg) w("DISTINCT ");
        // A conversion is written only when the wanted type differs from the argument's own. The
        // neg flag of the node puts DISTINCT inside the parentheses.
        if (come == ta) valore(x.a);
        else valoreCome(x.a, come);
        w(")");
    };
    switch (f.id) {
    case FnJet::Count:
        // An extra of 1 marks count(*). That form takes no argument and no DISTINCT.
        if (x.extra == 1) {
            w("count(*)");
            return;
        }
        w("count");
        argomentoAggregato(ta);
        return;
    case FnJet::Sum: w("sum"); argomentoAggregato(ta); return;
    case FnJet::Min: w("min"); argomentoAggregato(ta); return;
    case FnJet::Max: w("max"); argomentoAggregato(ta); return;
    case FnJet::Avg: {
        // No "avg" is written in this branch. Whatever precedes the parenthesised argument comes
        // from mediaValuta's opening text.
        if (ta == TipoJet::Valuta) {
            // An average of amounts is an amount: four decimals.
            const Avvolto m = m_d.mediaValuta();
            w(m.apre);
            argomentoAggregato(ta);
            w(m.chiude);
            return;
        }
        const Avvolto m = m_d.mediaNumeri();
        // The wrapper is written only when the argument's type is known. An Ignoto argument gets a
        // bare avg(...).
        if (ta != TipoJet::Ignoto) w(m.apre);
        w("avg");
        argomentoAggregato(ta);
        if (ta != TipoJet::Ignoto) w(m.chiude);
        return;
    }
    default: break;
    }
}

// ------------------------------------------------------------------ PostgreSQL

// A count, a length or a position: Jet refuses one below its least (5).
void Scrittore::nonNegativoPg(int e, int minimo)
{
    // A literal is checked while writing: below minimo - 0.5 it throws InvalidCall. With minimo 1
    // (Mid's start), 0 throws and 0.6 passes.
    if (n(e).tipo == Nd::Numero) {
        if (m_a.testo(n(e).tok).toDouble() < minimo - 0.5) throw AppError::standard(ErrNum::InvalidCall);
        valoreCome(e, TipoJet::Lungo);
        return;
    }
    // An expression is checked when the query runs. Below minimo the inner CASE yields 'Jet:5',
    // and casting that to integer makes PostgreSQL fail with a message that carries it. Otherwise
    // the cast is NULL and the value itself is returned, so a Null passes through unchanged.
    usaDueVolte(e, TipoJet::Lungo, [&](auto v) {
        w("CASE WHEN CAST(CASE WHEN ");
        v();
        w(QStringLiteral(" < %1 THEN 'Jet:5' END AS integer) IS NULL THEN ").arg(minimo));
        v();
        w(" END");
    });
}

void Scrittore::testoArgomentoPg(int a)
{
    if (tipo(a) == TipoJet::Testo) valore(a);
    else valoreCome(a, TipoJet::Testo);
}

void Scrittore::funzionePg(int e, const FirmaJet &f)
{
    // The first argument's type worked out first: its errors come before the function's own.
    const TipoJet t0 = n(e).a >= 0 ? tipo(argomento(e, 0)) : TipoJet::Ignoto;
    // The families are tried in order: text, then numbers, then dates. A function none of them
    // knows raises FunzioneSconosciuta.
    if (!funzioneTestoPg(e, f) && !funzioneNumeroPg(e, f, t0) && !funzioneDataPg(e, f))
        throw erroreDb(ErrDb::FunzioneSconosciuta, QLatin1String(f.nome));
}

// Jet's functions of texts; false for another function.
bool Scrittore::funzioneTestoPg(int e, const FirmaJet &f)
{
    const auto arg = [&](int i) { return argomento(e, i); };
    // The Trim family passes ", ' ')" as closing text, so only blanks are removed: btrim(x, ' ')
    // keeps tabs and line ends.
    const auto chiamata = [&](const char *nome, const char *dopo = ")") {
        w(nome);
        testoArgomentoPg(arg(0));
        w(dopo);
    };
    switch (f.id) {
    case FnJet::Len: chiamata("length("); return true;
    case FnJet::UCase: chiamata("upper("); return true;
    case FnJet::LCase: chiamata("lower("); return true;
    case FnJet::Trim: chiamata("btrim(", ", ' ')"); return true;
    case FnJet::LTrim: chiamata("ltrim(", ", ' ')"); return true;
    case FnJet::RTrim: chiamata("rtrim(", ", ' ')"); return true;
    case FnJet::Left: case FnJet::Right:
        w(f.id == FnJet::Left ? "left(" : "right(");
        testoArgomentoPg(arg(0));
        w(", ");
        nonNegativoPg(arg(1));
        w(")");
        return true;
    case FnJet::Mid:
        w("substr(");
        testoArgomentoPg(arg(0));
        w(", ");
        // Mid's start must be at least 1. The length, written only when a third argument is
        // present, is checked against nonNegativoPg's default least.
        nonNegativoPg(arg(1), 1);
        if (contaArgomenti(e) == 3) {
            w(", ");
            nonNegativoPg(arg(2));
        }
        w(")");
        return true;
    case FnJet::Space:
        w("repeat(' ', ");
        nonNegativoPg(arg(0));
        w(")");
        return true;
    case FnJet::InStr: inStrPg(e); return true;
    default: return false;
    }
}

// With 2 arguments it is a plain strpos. With 3 or 4, the first argument is the start position; it
// is evaluated once in a subquery and checked at run time, and strpos then searches from that
// start.
void Scrittore::inStrPg(int e)
{
    const auto arg = [&](int i) { return argomento(e, i); };
    const auto testoArg = [&](int i) { testoArgomentoPg(arg(i)); };
    const int k = contaArgomenti(e);
    bool esatto = false;
    if (k == 4) {
        if (n(arg(3)).tipo != Nd::Numero) throw erroreSintassi(QStringLiteral("InStr vuole un confronto fisso"));
        // The comparison must be a numeric literal. 0 selects an exact match; any other number
        // folds both texts with lower().
        esatto = m_a.testo(n(arg(3)).tok).toInt() == 0;
    }
    // For an exact match the "fold" is just an opening parenthesis, so the written parentheses
    // still balance.
    const char *piega = esatto ? "(" : "lower(";
    if (k == 2) {
        w("strpos(");
        w(piega);
        testoArg(0);
        w("), ");
        w(piega);
        testoArg(1);
        w("))");
        return;
    }
    // m_let numbers the subquery aliases, so InStr calls nested in one another get distinct names.
    const QString i = QString::number(++m_let);
    // The result is the found position shifted back by the start, and 0 stays 0. InStr(3,
    // "abcabc", "c") searches "cabc", finds 1, and returns 1 + 3 - 1 = 3. A start below 1 fails
    // through the 'Jet:5' cast.
    w("(SELECT CASE WHEN CAST(CASE WHEN jet_is" + i + " < 1 THEN 'Jet:5' END AS integer) IS NULL THEN CASE WHEN jet_ip" +
      i + " = 0 THEN 0 ELSE jet_ip" + i + " + jet_is" + i + " - 1 END END FROM (SELECT ");
    valoreCome(arg(0), TipoJet::Lungo);
    w(" AS jet_is" + i + ") AS jet_il" + i + ", LATERAL (SELECT strpos(");
    w(piega);
    w("substr(");
    testoArg(1);
    w(", jet_is" + i + ")), ");
    w(piega);
    testoArg(2);
    w(")) AS jet_ip" + i + ") AS jet_ik" + i + ")");
}

// Jet's conversions and functions of numbers (`t0`: the first argument's type); false for
// another function.
bool Scrittore::funzioneNumeroPg(int e, const FirmaJet &f, TipoJet t0)
{
    const auto arg = [&](int i) { return argomento(e, i); };
    const auto testoArg = [&](int i) { testoArgomentoPg(arg(i)); };
    switch (f.id) {
    case FnJet::Val:
        // The blanks taken out, the longest number at the start read, "." as the decimal point.
        w("COALESCE(CAST(translate(substring(translate(");
        // nonNulloPg receives whether the argument is simple and already text, along with the
        // PostgreSQL type name.
        nonNulloPg([&] { testoArg(0); }, semplice(arg(0)) && t0 == TipoJet::Testo, "text");
        w(", ' ' || chr(9) || chr(10) || chr(13), '') FROM '^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eEdD][+-]?[0-9]+)?'), "
          "'dD', 'ee') AS double precision), 0)");
        return true;
    case FnJet::CStr:
        nonNulloPg([&] { testoArg(0); }, semplice(arg(0)) && t0 == TipoJet::Testo, "text");
        return true;
    case FnJet::CLng: case FnJet::CInt: case FnJet::CDbl: case FnJet::CCur: {
        const TipoJet r = tipo(e);
        // The PostgreSQL type follows the result's type: Lungo is integer, Intero is smallint,
        // Doppio is double precision, and anything else, such as CCur's, is numeric.
        const char *tipoPg = r == TipoJet::Lungo ? "integer" : r == TipoJet::Intero ? "smallint"
                                                            : r == TipoJet::Doppio ? "double precision" : "numeric";
        nonNulloPg([&] { valoreCome(arg(0), r); }, semplice(arg(0)) && t0 == r, tipoPg);
        return true;
    }
    case FnJet::Int: case FnJet::Fix: interoPg(e, f); return true;
    case FnJet::Abs:
        w("abs(");
        valoreCome(arg(0), tipo(e));
        w(")");
        return true;
    case FnJet::Sgn:
        w("CAST(sign(");
        // A non-numeric argument is converted to Doppio before sign. The result is cast to
        // smallint, so it is -1, 0 or 1.
        if (numerico(t0)) valore(arg(0));
        else valoreCome(arg(0), TipoJet::Doppio);
        w(") AS smallint)");
        return true;
    case FnJet::Round: roundPg(e); return true;
    default: return false;
    }
}

// Int and Fix: whole numbers as they are, a date's day, otherwise down or towards zero.
void Scrittore::interoPg(int e, const FirmaJet &f)
{
    const auto arg = [&](int i) { return argomento(e, i); };
    const TipoJet r = tipo(e);
    // A whole or Null result is written unchanged. A result of unknown type still gets floor or
    // trunc around the raw value.
    if (r == TipoJet::Intero || r == TipoJet::Lungo || r == TipoJet::Null || r == TipoJet::Ignoto) {
        if (r == TipoJet::Ignoto) w(f.id == FnJet::Int ? "floor(" : "trunc(");
        valore(arg(0));
        if (r == TipoJet::Ignoto) w(")");
        return;
    }
    if (r == TipoJet::Data) {
        w("date_trunc('day', ");
        valoreCome(arg(0), TipoJet::Data);
        w(")");
        return;
    }
    // Int rounds down and Fix rounds towards zero: Int(-2.5) is -3, Fix(-2.5) is -2.
    w(f.id == FnJet::Int ? "floor(" : "trunc(");
    valoreCome(arg(0), r);
    w(")");
}

void Scrittore::roundPg(int e)
{
    const auto arg = [&](int i) { return argomento(e, i); };
    const TipoJet r = tipo(e);
    // A whole result needs no rounding, so only the conversion is written.
    if (r == TipoJet::Intero || r == TipoJet::Lungo || r == TipoJet::Null) {
        valoreCome(arg(0), r);
        return;
    }
    // The argument is rounded as numeric. For a Doppio or Ignoto result the rounded value is cast
    // back to double precision. Without a second argument the places are 0.
    if (r == TipoJet::Doppio || r == TipoJet::Ignoto) w("CAST(");
    arrotondaPariPg(
        [&] {
            w("CAST(");
            valore(arg(0));
            w(" AS numeric)");
        },
        [&] {
            if (contaArgomenti(e) == 2) nonNegativoPg(arg(1));
            else w("0");
        });
    if (r == TipoJet::Doppio || r == TipoJet::Ignoto) w(" AS double precision)");
}

// Jet's functions of dates; false for another function.
bool Scrittore::funzioneDataPg(int e, const FirmaJet &f)
{
    switch (f.id) {
    case FnJet::Year: case FnJet::Month: case FnJet::Day: case FnJet::Hour: case FnJet::Minute: case FnJet::Second:
    case FnJet::Weekday: {
        const char *campo = f.id == FnJet::Year ? "YEAR" : f.id == FnJet::Month ? "MONTH" : f.id == FnJet::Day ? "DAY"
                          : f.id == FnJet::Hour ? "HOUR" : f.id == FnJet::Minute ? "MINUTE" : f.id == FnJet::Second ? "SECOND"
                                                                                                                  : "DOW";
        // floor drops the fraction that EXTRACT SECOND can carry, so 12.5 seconds gives 12.
        // Weekday adds 1 to DOW, so Sunday 0 becomes 1 and Saturday 6 becomes 7.
        w("CAST(floor(EXTRACT(");
        w(campo);
        w(" FROM ");
        valoreCome(argomento(e, 0), TipoJet::Data);
        w(f.id == FnJet::Weekday ? ")) + 1 AS smallint)" : ")) AS smallint)");
        return true;
    }
    case FnJet::DateSerial: dateSerialPg(e); return true;
    case FnJet::DateAdd: case FnJet::DateDiff: datePg(e, f); return true;
    default: return false;
    }
}

void Scrittore::dateSerialPg(int e)
{
    const auto arg = [&](int i) { return argomento(e, i); };
    // Two-digit years as the run-time reads them; months and days beyond their range carry.
    w("(CAST(make_date(");
    usaDueVolte(arg(0), TipoJet::Intero, [&](auto v) {
        w("CASE WHEN ");
        v();
        w(" BETWEEN 0 AND 29 THEN ");
        v();
        w(" + 2000 WHEN ");
        v();
        w(" BETWEEN 30 AND 99 THEN ");
        v();
        w(" + 1900 ELSE ");
        v();
        w(" END");
    });
    w(", 1, 1) AS timestamp) + make_interval(months => ");
    valoreCome(arg(1), TipoJet::Lungo);
    w(" - 1) + make_interval(days => ");
    valoreCome(arg(2), TipoJet::Lungo);
    w(" - 1))");
}

void Scrittore::datePg(int e, const FirmaJet &f)
{
    // The dereference relies on funzione, which has already thrown for an interval that
    // intervalloJet rejects.
    const IntervalloJet i = *intervalloJet(letteraleArgomento(argomento(e, 0), f.nome));
    if (f.id == FnJet::DateAdd) {
        // Days is the default for every interval not listed. A quarter adds 3 * n months, so
        // DateAdd("q", 2, d) adds 6 months.
        const char *unita = "days => ";
        const char *fattore = "";
        switch (i) {
        case IntervalloJet::Anno: unita = "years => "; break;
        case IntervalloJet::Trimestre: unita = "months => "; fattore = "3 * "; break;
        case IntervalloJet::Mese: unita = "months => "; break;
        case IntervalloJet::Settimana: unita = "weeks => "; break;
        case IntervalloJet::Ora: unita = "hours => "; break;
        case IntervalloJet::Minuto: unita = "mins => "; break;
        case IntervalloJet::Secondo: unita = "secs => "; break;
        default: break;
        }
        w("(CAST(");
        valoreCome(argomento(e, 2), TipoJet::Data);
        w(" AS timestamp) + make_interval(");
        w(unita);
        w(fattore);
        valoreCome(argomento(e, 1), TipoJet::Lungo);
        w("))");
        return;
    }
    const int a = argomento(e, 1), b = argomento(e, 2);
    // Each date is written several times below, so both go through usaDueVolte, nested one inside
    // the other.
    usaDueVolte(a, TipoJet::Data, [&](auto va) {
        usaDueVolte(b, TipoJet::Data, [&](auto vb) {
            const auto parte = [&](const char *campo, auto v) {
                w("EXTRACT(");
                w(campo);
                w(" FROM ");
                v();
                w(")");
            };
            const auto giorno = [&](auto v) {
                w("CAST(");
                v();
                w(" AS date)");
            };
            switch (i) {
            // Only the calendar years are subtracted: 2023-12-31 to 2024-01-01 counts 1.
            case IntervalloJet::Anno:
                w("CAST(");
                parte("YEAR", vb);
                w(" - ");
                parte("YEAR", va);
                w(" AS integer)");
                return;
            // Months: (yb - ya) * 12 + (mb - ma). Quarters: (yb - ya) * 4 + floor((mb - 1) / 3) -
            // floor((ma - 1) / 3), so November 2023 to February 2024 gives 4 + 0 - 3 = 1.
            case IntervalloJet::Trimestre: case IntervalloJet::Mese: {
                const bool trimestre = i == IntervalloJet::Trimestre;
                w("CAST((");
                parte("YEAR", vb);
                w(" - ");
                parte("YEAR", va);
                w(trimestre ? ") * 4 + floor((" : ") * 12 + (");
                parte("MONTH", vb);
                w(trimestre ? " - 1) / 3) - floor((" : ") - (");
                parte("MONTH", va);
                w(trimestre ? " - 1) / 3) AS integer)" : ") AS integer)");
                return;
            }
            case IntervalloJet::Settimana:
                // Sundays passed: the Sunday that starts each date's week.
                w("(((");
                // Subtracting an integer from a date gives a date, and subtracting two dates gives
                // an integer, so / 7 divides whole numbers. Saturday 2024-01-06 to Sunday
                // 2024-01-07 has Sundays 2023-12-31 and 2024-01-07, which gives 7 / 7 = 1.
                giorno(vb);
                w(" - CAST(");
                parte("DOW", vb);
                w(" AS integer)) - (");
                giorno(va);
                w(" - CAST(");
                parte("DOW", va);
                w(" AS integer))) / 7)");
                return;
            case IntervalloJet::Ora: case IntervalloJet::Minuto: case IntervalloJet::Secondo: {
                const char *divisore = i == IntervalloJet::Ora ? "3600" : i == IntervalloJet::Minuto ? "60" : "1";
                // Both epochs are floored in the unit before subtracting, so boundaries crossed
                // are counted: 10:59:59 to 11:00:00 is 1 hour.
                const auto epoca = [&](auto v) {
                    w("floor(EXTRACT(EPOCH FROM CAST(");
                    v();
                    w(" AS timestamp)) / ");
                    w(divisore);
                    w(")");
                };
                w("CAST(");
                epoca(vb);
                w(" - ");
                epoca(va);
                w(" AS integer)");
                return;
            }
            default:
                // Both values are cast to date, so 23:59 to 00:01 of the next day counts 1.
                // GiornoSettimana divides the days by 7 in whole numbers.
                w("((");
                giorno(vb);
                w(" - ");
                giorno(va);
                w(i == IntervalloJet::GiornoSettimana ? ") / 7)" : "))");
                return;
            }
        });
    });
}

// Format on PostgreSQL, piece by piece as the C++ writer of the pattern does it.
void Scrittore::formatoPg(int e, const FormatoJet &f)
{
    switch (f.genere) {
    case FormatoJet::Genere::Generale: testoPg(e); return;
    case FormatoJet::Genere::Maiuscolo: case FormatoJet::Genere::Minuscolo:
        w(f.genere == FormatoJet::Genere::Maiuscolo ? "upper(" : "lower(");
        testoPg(e);
        w(")");
        return;
    case FormatoJet::Genere::Numero: numeroFormatoPg(e, f); return;
    case FormatoJet::Genere::Data: dataFormatoPg(e, f); return;
    }
}

void Scrittore::numeroFormatoPg(int e, const FormatoJet &f)
{
    // The value is rounded once to fisse + facoltative places, in a subquery whose column is named
    // jet_f<k>. The pieces of text below all read that column.
    const int decimali = f.fisse + f.facoltative;
    const QString k = QString::number(++m_let);
    const QString v = QStringLiteral("jet_f") + k;
    const QString intera = QStringLiteral("CAST(trunc(abs(%1)) AS text)").arg(v);
    QString cifre = intera;
    // With no whole digits required, a zero whole part is written as nothing, so 0.5 shows as
    // ",5". With more than one required, the digits are zero-padded on the left to that width.
    if (f.cifreIntere == 0) cifre = QStringLiteral("CASE WHEN trunc(abs(%1)) = 0 THEN '' ELSE %2 END").arg(v, intera);
    else if (f.cifreIntere > 1)
        cifre = QStringLiteral("CASE WHEN length(%1) < %2 THEN lpad(%1, %2, '0') ELSE %1 END").arg(intera).arg(f.cifreIntere);
    // A dot goes before each group of three digits counted from the right: 1234567 becomes
    // 1.234.567.
    if (f.gruppi) cifre = QStringLiteral("regexp_replace(%1, '(\\d)(?=(\\d{3})+$)', '\\1.', 'g')").arg(cifre);
    QString testo = letteraleTesto(f.prima) + QStringLiteral(" || CASE WHEN %1 < 0 THEN '-' ELSE '' END || ").arg(v) + cifre;
    if (f.virgola) {
        // The fraction is read from its text with "0." dropped, trailing zeros trimmed, and then
        // padded back to fisse. With 1234.5, two fixed places and groups: "1.234" then "0.50" →
        // "5" → "50", giving "1.234,50".
        const QString fraz = QStringLiteral("rtrim(substr(CAST(abs(%1) - trunc(abs(%1)) AS text), 3), '0')").arg(v);
        testo += QStringLiteral(" || ',' || CASE WHEN length(%1) < %2 THEN rpad(%1, %2, '0') ELSE %1 END").arg(fraz).arg(f.fisse);
    }
    testo += QStringLiteral(" || ") + letteraleTesto(f.dopo);
    w("(SELECT " + testo + " FROM (SELECT round(");
    // Valuta is rounded as it is. Whole and Logico values are cast to numeric directly, and every
    // other type goes through Doppio first.
    switch (tipo(e)) {
    case TipoJet::Valuta: valore(e); break;
    case TipoJet::Intero: case TipoJet::Lungo: case TipoJet::Logico:
        w("CAST(");
        valore(e);
        w(" AS numeric)");
        break;
    default:
        w("CAST(");
        valoreCome(e, TipoJet::Doppio);
        w(" AS numeric)");
        break;
    }
    // The percent multiplies before rounding, so the places apply to the shown percentage.
    if (f.percento) w(" * 100");
    w(QStringLiteral(", %1) AS %2) AS %2_l)").arg(decimali).arg(v));
}

void Scrittore::dataFormatoPg(int e, const FormatoJet &f)
{
    using Pezzo = FormatoJet::Pezzo;
    usaDueVolte(e, TipoJet::Data, [&](auto v) {
        QString modello; // pieces to_char writes, gathered
        bool primo = true;
        // separa writes " || " before every piece but the first. primo therefore also records
        // whether anything has been written yet.
        const auto separa = [&] {
            if (!primo) w(" || ");
            primo = false;
        };
        // Codes and literal text gather into one to_char pattern. It is flushed before each name,
        // and once more at the end, so the pieces keep their order.
        const auto chiudi = [&] {
            if (modello.isEmpty()) return;
            separa();
            w("to_char(");
            v();
            w(", ");
            w(letteraleTesto(modello));
            w(")");
            modello.clear();
        };
        const auto nomi = [&](bool mesi, bool breve) {
            QStringList elenco;
            // The names come from nomeMese and nomeGiorno, not from to_char. PostgreSQL arrays
            // start at 1, so the month indexes directly and DOW 0–6 is shifted by 1.
            for (int i = 1; i <= (mesi ? 12 : 7); ++i) elenco << letteraleTesto(mesi ? nomeMese(i, breve) : nomeGiorno(i, breve));
            separa();
            w("(ARRAY[" + elenco.join(QStringLiteral(", ")) + "])[");
            w(mesi ? "CAST(EXTRACT(MONTH FROM " : "CAST(EXTRACT(DOW FROM ");
            v();
            w(mesi ? ") AS integer)]" : ") AS integer) + 1]");
        };
        for (const FormatoJet::Parte &p : f.parti) {
            const char *codice = nullptr;
            switch (p.pezzo) {
            case Pezzo::Testo: {
                QString t = p.testo;
                // Literal text is quoted for to_char, with a backslash before each double quote
                // inside it.
                t.replace(QLatin1Char('"'), QStringLiteral("\\\""));
                modello += QLatin1Char('"') + t + QLatin1Char('"');
                continue;
            }
            case Pezzo::Giorno: codice = "FMDD"; break;
            case Pezzo::Giorno2: codice = "DD"; break;
            case Pezzo::Mese: codice = "FMMM"; break;
            case Pezzo::Mese2: codice = "MM"; break;
            case Pezzo::Anno2: codice = "YY"; break;
            case Pezzo::Anno4: codice = "YYYY"; break;
            case Pezzo::Ora: codice = "FMHH24"; break;
            case Pezzo::Ora2: codice = "HH24"; break;
            case Pezzo::Minuto: codice = "FMMI"; break;
            case Pezzo::Minuto2: codice = "MI"; break;
            case Pezzo::Secondo: codice = "FMSS"; break;
            case Pezzo::Secondo2: codice = "SS"; break;
            case Pezzo::GiornoBreve: case Pezzo::GiornoNome: case Pezzo::MeseBreve: case Pezzo::MeseNome:
                chiudi();
                nomi(p.pezzo == Pezzo::MeseBreve || p.pezzo == Pezzo::MeseNome,
                     p.pezzo == Pezzo::GiornoBreve || p.pezzo == Pezzo::MeseBreve);
                continue;
            }
            // "FM" holds for the one field that follows it only.
            modello += QLatin1String(codice);
        }
        chiudi();
        // An empty pattern leaves primo true, so an empty text is written rather than nothing.
        if (primo) w("''");
    });
}

} // namespace scrittura
