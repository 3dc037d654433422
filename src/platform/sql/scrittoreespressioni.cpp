// The writer: values and conditions. Each value goes in its engine's form of its Jet type;
// where two values meet (comparisons, branches, assignments) one is converted to the other's.
#include "errori.h"
#include "letterali.h"
#include "likejet.h"
#include "operatorijet.h"
#include "scrittoresql.h"

#include "currency.h"

#include <algorithm>
#include <cstring>

namespace scrittura {

namespace {

// Binding strength of the written forms: OR 1, AND 2, NOT 3, comparisons 4, anything in
// parentheses or called as a function 12.
constexpr int kOr = 1, kAnd = 2, kNot = 3, kConfronto = 4;

// Each text carries its own spaces, so callers write it between the operands with nothing added.
const char *testoConfronto(Op o)
{
    switch (o) {
    case Op::Uguale: return " = ";
    case Op::Diverso: return " <> ";
    case Op::Minore: return " < ";
    case Op::Maggiore: return " > ";
    case Op::MinoreUguale: return " <= ";
    default: return " >= ";
    }
}

// The single character that names the operator in jet_op's first argument (aritmeticaNelMotore).
// Mod is 'M'; any operator not listed gives '?'.
char letteraOperatore(Op o)
{
    switch (o) {
    case Op::Piu: return '+';
    case Op::Meno: return '-';
    case Op::Per: return '*';
    case Op::Diviso: return '/';
    case Op::DivisioneIntera: return '\\';
    case Op::Modulo: return 'M';
    case Op::Potenza: return '^';
    default: return '?';
    }
}

// How many terms an AND/OR chain or a concatenation writes flat; longer ones are grouped so
// that the engines' own expression depth stays small.
constexpr size_t kGruppo = 64;

// A number literal as CStr writes it.
QString testoJetNumero(QStringView t)
{
    // A whole literal prints as its value, so "007" gives "7". Others go through Currency when it
    // parses them and they have no exponent; otherwise they go through double. Either way testoJet
    // gives the text, e.g. "1.5" gives "1,5".
    bool intero = false;
    const qlonglong v = t.toLongLong(&intero);
    if (intero) return QString::number(v);
    if (const auto c = Currency::parse(t); c && !t.contains(u'e') && !t.contains(u'E')) return testoJet(Variant(*c));
    return testoJet(Variant(t.toDouble()));
}

} // namespace

// ------------------------------------------------------------------ output buffer

void Uscita::aggiungi(QStringView v)
{
    // spazio makes room first; the characters are then copied straight into the buffer after the
    // m_lung already written.
    spazio(v.size());
    const char16_t *p = v.utf16();
    for (qsizetype i = 0; i < v.size(); ++i) m_dati[m_lung + i] = p[i];
    m_lung += v.size();
}

void Uscita::aggiungi(const char *latino)
{
    const qsizetype n = static_cast<qsizetype>(std::strlen(latino));
    spazio(n);
    // Each Latin-1 byte becomes one UTF-16 unit; the unsigned char cast keeps bytes above 127 from
    // turning negative.
    for (qsizetype i = 0; i < n; ++i) m_dati[m_lung + i] = static_cast<unsigned char>(latino[i]);
    m_lung += n;
}

QString Uscita::prendi()
{
    // m_testo is grown ahead of need, so its size exceeds what was written; truncating to m_lung
    // drops the unused tail before the text is handed over.
    m_testo.truncate(m_lung);
    m_dati = nullptr;
    m_lung = 0;
    return std::move(m_testo);
}

void Uscita::spazio(qsizetype n)
{
    // Nothing to do while the written length plus n still fits the current size.
    if (m_lung + n <= m_testo.size()) return;
    // A positive m_massimo caps the total length, and going past it raises a syntax error; zero
    // means no cap.
    if (m_massimo > 0 && m_lung + n > m_massimo) throw erroreSintassi(QStringLiteral("istruzione troppo complessa"));
    // The size at least doubles, with 64 spare beyond the need: from empty, 10 characters give 74,
    // and 70 plus 10 then give 148.
    m_testo.resize(std::max<qsizetype>(m_testo.size() * 2, m_lung + n + 64));
    // resize may move the data, so the raw pointer is refreshed after every growth.
    m_dati = reinterpret_cast<char16_t *>(m_testo.data());
}

// ------------------------------------------------------------------ values

void Scrittore::valore(int e, int serve)
{
    const Profondita p(*this);
    const Nd t = n(e).tipo;
    // A predicate is written through condizione inside the wrapper condizioneComeValore gives.
    // True and False literals skip this and go to valoreNodo, which writes -1 and 0 directly.
    if (t != Nd::Vero && t != Nd::Falso && ePredicato(e)) {
        // A condition used as a value gives -1 or 0 (Null stays Null).
        const Avvolto m = m_d.condizioneComeValore();
        w(m.apre);
        condizione(e);
        w(m.chiude);
        return;
    }
    valoreNodo(e, serve);
}

void Scrittore::valoreCome(int e, TipoJet come, int serve)
{
    const TipoJet da = tipo(e);
    // No conversion is written when the type already matches, or when any type will do. Currency
    // still goes through converti even then, so SQLite's ten-thousandths become a real number
    // (convertiNelMotore).
    if (da == come || (come == TipoJet::Ignoto && da != TipoJet::Valuta)) {
        valore(e, serve);
        return;
    }
    const Profondita p(*this);
    switch (n(e).tipo) {
    // A Null or number literal is written in the target form directly, with no conversion in the
    // engine.
    case Nd::Null: w("NULL"); return;
    case Nd::Numero: numero(e, come); return;
    default: break;
    }
    converti(e, da, come);
}

void Scrittore::valoreNodo(int e, int serve)
{
    const Nodo &x = n(e);
    switch (x.tipo) {
    case Nd::Null: w("NULL"); break;
    // Jet's True is -1.
    case Nd::Vero: w("-1"); break;
    case Nd::Falso: w("0"); break;
    case Nd::Numero: numero(e, tipo(e)); break;
    case Nd::Testo: testo(x.tok, TipoCampo::Sconosciuto); break;
    case Nd::Data: data(e, TipoCampo::Sconosciuto); break;
    // A negative tok2 means the column has no qualifier.
    case Nd::Colonna: nomeQualificato(x.tok2 >= 0 ? m_a.nome(x.tok2) : QStringView(), m_a.nome(x.tok)); break;
    case Nd::Stella:
        // A qualified star is written as "t.*".
        if (x.tok2 >= 0) nomeQualificato(m_a.nome(x.tok2), QStringView());
        w("*");
        break;
    case Nd::Unario:
        // A unary node other than minus writes its operand unchanged.
        if (x.op == Op::Meno) negazione(e);
        else valore(x.a, serve);
        break;
    case Nd::Binario:
        if (x.op == Op::Concatena) concatena(e);
        else aritmetica(e);
        break;
    case Nd::SottoSelect:
        w("(");
        select(x.s, nullptr);
        w(")");
        break;
    case Nd::Funzione: funzione(e, false); break;
    default: throw erroreSintassi(QStringLiteral("espressione non valida"));
    }
}

// A number literal written as a value of the type.
void Scrittore::numero(int e, TipoJet come)
{
    const QStringView t = m_a.testo(n(e).tok);
    const TipoJet proprio = tipo(e);
    switch (come) {
    case TipoJet::Valuta:
        w(m_d.valuta(t));
        return;
    case TipoJet::Intero: case TipoJet::Lungo: case TipoJet::Logico:
        // A whole literal goes as written when the target holds it: an Intero fits all three
        // targets, a Lungo fits all but Intero. A Lungo literal aimed at Intero, or any other
        // literal, goes through converti.
        if (proprio == TipoJet::Intero || (proprio == TipoJet::Lungo && come != TipoJet::Intero)) {
            w(t);
            return;
        }
        // Rounded, or refused with Jet's overflow, as the engine converts it.
        converti(e, proprio, come);
        return;
    // Quoted in the text CStr gives, e.g. 1.5 becomes '1,5'.
    case TipoJet::Testo: w(letteraleTesto(testoJetNumero(t))); return;
    case TipoJet::Data: converti(e, proprio, come); return;
    case TipoJet::Doppio:
        w(m_d.doppio(t));
        return;
    default:
        w(t);
        return;
    }
}

void Scrittore::testo(int tok, TipoCampo suggerito)
{
    const QString v = valoreTesto(m_a.testo(tok));
    // A text paired with a date column becomes a date when it reads as ISO; any other text stays a
    // quoted text.
    if (eData(suggerito)) {
        if (const auto d = leggiDataIso(v)) {
            w(m_d.dataDaTesto(*d, v, suggerito == TipoCampo::DataOra));
            return;
        }
    }
    w(letteraleTesto(v));
}

void Scrittore::data(int e, TipoCampo suggerito)
{
    const Nodo &x = n(e);
    QStringView t = m_a.testo(x.tok);
    // The literal's first and last characters, its delimiters, are dropped before it is read.
    t = t.mid(1, t.size() - 2);
    // extra == 1 asks for the strict ISO reading; otherwise the month-first Jet form is accepted
    // too.
    const std::optional<Date> d = x.extra == 1 ? leggiDataIso(t) : leggiDataJet(t);
    // An unreadable date stops the writing with a syntax error that quotes it.
    if (!d) throw erroreSintassi(QStringLiteral("data non valida: %1").arg(t));
    w(m_d.data(*d, suggerito == TipoCampo::DataOra));
}

void Scrittore::valoreLetterale(int e, TipoCampo suggerito)
{
    if (n(e).tipo == Nd::Testo) testo(n(e).tok, suggerito);
    else if (n(e).tipo == Nd::Data) data(e, suggerito);
    else valore(e);
}

// The value converted to another type: CCur, CLng, CDbl, CStr ... as Jet converts, Null kept.
void Scrittore::converti(int e, TipoJet da, TipoJet a)
{
    // A Null converts to Null whatever the target, so no engine call is written.
    if (da == TipoJet::Null) {
        w("NULL");
        return;
    }
    convertiNelMotore(e, da, a);
}

void ScrittoreSqlite::convertiNelMotore(int e, TipoJet da, TipoJet a)
{
    const bool intero = da == TipoJet::Intero || da == TipoJet::Lungo || da == TipoJet::Logico;
    // SQLite's currency is held in ten-thousandths, so it is divided by 10000 to become a real
    // number: 12345 gives 1.2345.
    if ((a == TipoJet::Ignoto || a == TipoJet::Doppio) && da == TipoJet::Valuta) {
        w("(CAST(");
        valore(e);
        w(" AS REAL) / 10000)");
        return;
    }
    // A whole number is already usable where a double is wanted, so it is written bare.
    if (a == TipoJet::Doppio && intero) {
        valore(e, 12);
        return;
    }
    // Between whole types nothing is written, except Lungo to Intero, whose range must be checked
    // and so goes to jet_come.
    if ((a == TipoJet::Lungo || a == TipoJet::Intero || a == TipoJet::Logico) && intero &&
        !(a == TipoJet::Intero && da == TipoJet::Lungo)) {
        valore(e, 12);
        return;
    }
    // A whole number becomes currency in ten-thousandths: 3 gives 30000.
    if (a == TipoJet::Valuta && intero) {
        w("(");
        valore(e, 12);
        w(" * 10000)");
        return;
    }
    // Any other pair goes to jet_come, whose first argument holds the two type letters, the source
    // first.
    const char tipi[] = {'\'', letteraTipo(da), letteraTipo(a), '\'', 0};
    w("jet_come(");
    w(tipi);
    w(", ");
    valore(e);
    w(")");
}

void ScrittorePostgres::convertiNelMotore(int e, TipoJet da, TipoJet a)
{
    switch (a) {
    // Ignoto takes any type, so the value goes as it is.
    case TipoJet::Ignoto: valore(e); return;
    case TipoJet::Testo: testoPg(e); return;
    case TipoJet::Doppio:
        // The seconds since the serial base divided by 86400 give Jet's day number: noon on 1
        // January 1900 gives 2.5.
        if (da == TipoJet::Data) {
            w("CAST(EXTRACT(EPOCH FROM (CAST(");
            valore(e);
            w(" AS timestamp) - TIMESTAMP '1899-12-30 00:00:00')) / 86400 AS double precision)");
            return;
        }
        if (da == TipoJet::Testo) {
            // A number typed on the Italian workstation: "1.234,5" (with a comma the points group).
            usaDueVolte(e, TipoJet::Testo, [&](auto v) {
                // The value is written three times. With a comma, points are dropped and the comma
                // becomes the point ("1.234,5" gives 1234.5); without one, "3.5" is cast as it is.
                w("CAST(CASE WHEN strpos(");
                v();
                w(", ',') > 0 THEN replace(replace(");
                v();
                w(", '.', ''), ',', '.') ELSE ");
                v();
                w(" END AS double precision)");
            });
            return;
        }
        w("CAST(");
        valore(e);
        w(" AS double precision)");
        return;
    case TipoJet::Valuta:
        // These sources go through a double, then numeric rounded to four decimals. Whole numbers
        // and other numerics are cast to numeric directly, since that is exact.
        if (da == TipoJet::Doppio || da == TipoJet::Testo || da == TipoJet::Ignoto || da == TipoJet::Data) {
            // Through the 15 digits a double shows, then to four decimals, halves to even.
            arrotondaPariPg(
                [&] {
                    w("CAST(");
                    converti(e, da, TipoJet::Doppio);
                    w(" AS numeric)");
                },
                [&] { w("4"); });
            return;
        }
        w("CAST(");
        valore(e);
        w(" AS numeric)");
        return;
    case TipoJet::Lungo: case TipoJet::Intero: case TipoJet::Logico: {
        // Intero targets smallint and the others integer; PostgreSQL raises an out-of-range error
        // when a value does not fit the cast.
        const char *destinazione = a == TipoJet::Intero ? " AS smallint)" : " AS integer)";
        if (da == TipoJet::Intero || da == TipoJet::Lungo || da == TipoJet::Logico) {
            w("CAST(");
            valore(e);
            w(destinazione);
            return;
        }
        // Through a double: PostgreSQL rounds its halves to even, as CLng does.
        w("CAST(");
        converti(e, da, TipoJet::Doppio);
        w(destinazione);
        return;
    }
    case TipoJet::Data:
        // A number counts as days from the serial base: 1.5 gives noon on 31 December 1899.
        if (numerico(da)) {
            w("(TIMESTAMP '1899-12-30 00:00:00' + CAST(");
            valore(e);
            w(" AS double precision) * INTERVAL '1 day')");
            return;
        }
        // Texts and other types are left to PostgreSQL's own cast to timestamp.
        w("CAST(");
        valore(e);
        w(" AS timestamp)");
        return;
    case TipoJet::Null: w("NULL"); return;
    }
}

// PostgreSQL: the text of a value as CStr and "&" give it.
void Scrittore::testoPg(int e)
{
    switch (tipo(e)) {
    case TipoJet::Testo: valore(e); return;
    case TipoJet::Null: w("NULL"); return;
    case TipoJet::Valuta:
        // trim_scale drops trailing zeros and the point becomes a comma: 12.5000 gives "12,5".
        w("replace(CAST(trim_scale(");
        valore(e);
        w(") AS text), '.', ',')");
        return;
    case TipoJet::Doppio:
        // A double as 15 significant digits, as the run-time shows it.
        w("replace(CAST(trim_scale(CAST(");
        valore(e);
        w(" AS numeric)) AS text), '.', ',')");
        return;
    case TipoJet::Data:
        // A value known to be date-only prints without a time. Otherwise each row decides: a time
        // of midnight prints the date alone.
        if (formaData(e) == FormaData::SoloData) {
            w("to_char(");
            valore(e);
            w(", 'DD/MM/YYYY')");
            return;
        }
        usaDueVolte(e, TipoJet::Data, [&](auto v) {
            w("to_char(");
            v();
            w(", CASE WHEN CAST(");
            v();
            w(" AS time) = TIME '00:00' THEN 'DD/MM/YYYY' ELSE 'DD/MM/YYYY HH24:MI:SS' END)");
        });
        return;
    default:
        w("CAST(");
        valore(e);
        w(" AS text)");
        return;
    }
}

// PostgreSQL: the value rounded to a number of decimals, halves to even (Round, CCur and the
// product of two amounts; PostgreSQL's own round takes halves away from zero).
void Scrittore::arrotondaPariPg(const std::function<void()> &valoreNumerico, const std::function<void()> &decimali)
{
    // The counter gives each rounding's inner names a new suffix, so nested roundings in one
    // statement do not clash.
    const QString k = QString::number(++m_let);
    const QString v = QStringLiteral("jet_rv") + k, p = QStringLiteral("jet_rp") + k;
    // Halves go to the even neighbour, others to PostgreSQL's round. With 0 decimals (p = 1), 2.5
    // gives 2 * round(1.25) = 2 and 3.5 gives 2 * round(1.75) = 4.
    w("(SELECT CASE WHEN abs(" + v + " * " + p + " - trunc(" + v + " * " + p + ")) = 0.5 THEN 2 * round(" + v + " * " + p +
      " / 2) / " + p + " ELSE round(" + v + " * " + p + ") / " + p + " END FROM (SELECT ");
    // The value is written once, in the inner SELECT, although the CASE uses it several times by
    // name.
    valoreNumerico();
    w(" AS " + v + ", power(CAST(10 AS numeric), ");
    decimali();
    w(") AS " + p + ") AS jet_rl" + k + ")");
}

// PostgreSQL: the value, or Jet's error 94 when it is Null (CStr, CLng ... of a Null).
void Scrittore::nonNulloPg(const std::function<void()> &valore, bool semplice, const char *tipoPg)
{
    // COALESCE keeps a non-Null value. For Null the CASE gives 'Jet:94', whose cast to integer
    // fails in PostgreSQL with an error naming that text. The outer cast to tipoPg matches the
    // types of COALESCE's arguments.
    usaDueVolteScritto(semplice, valore, [&](auto v) {
        w("COALESCE(");
        v();
        w(", CAST(CAST(CASE WHEN ");
        v();
        w(" IS NULL THEN 'Jet:94' END AS integer) AS ");
        w(tipoPg);
        w("))");
    });
}

void Scrittore::negazione(int e)
{
    const Nodo &x = n(e);
    const TipoJet ta = tipo(x.a), tr = tipo(e);
    // A Null result type needs no engine call.
    if (tr == TipoJet::Null) {
        w("NULL");
        return;
    }
    negazioneNelMotore(e, ta, tr);
}

void ScrittoreSqlite::negazioneNelMotore(int e, TipoJet ta, TipoJet tr)
{
    const Nodo &x = n(e);
    // jet_neg receives the operand and result type letters, then the operand.
    const char tipi[] = {'\'', letteraTipo(ta), letteraTipo(tr), '\'', 0};
    w("jet_neg(");
    w(tipi);
    w(", ");
    valore(x.a);
    w(")");
}

void ScrittorePostgres::negazioneNelMotore(int e, TipoJet ta, TipoJet tr)
{
    const Nodo &x = n(e);
    w("(-");
    // With the same or an unknown result type the operand is negated as it is; otherwise it is
    // first converted to the result type.
    if (tr == TipoJet::Ignoto || tr == ta) {
        w("(");
        valore(x.a);
        w(")");
    } else {
        valoreCome(x.a, tr);
    }
    w(")");
}

void Scrittore::aritmetica(int e)
{
    const Nodo &x = n(e);
    const TipoJet ta = tipo(x.a), tb = tipo(x.b), tr = tipo(e);
    if (tr == TipoJet::Null) {
        w("NULL");
        return;
    }
    aritmeticaNelMotore(e, ta, tb, tr);
}

void ScrittoreSqlite::aritmeticaNelMotore(int e, TipoJet ta, TipoJet tb, TipoJet tr)
{
    const Nodo &x = n(e);
    // jet_op's arguments: the operator letter, three type letters (left, right, result), then both
    // operands.
    const char op[] = {'\'', letteraOperatore(x.op), '\'', ',', ' ', 0};
    const char tipi[] = {'\'', letteraTipo(ta), letteraTipo(tb), letteraTipo(tr), '\'', ',', ' ', 0};
    w("jet_op(");
    w(op);
    w(tipi);
    valore(x.a);
    w(", ");
    valore(x.b);
    w(")");
}

void ScrittorePostgres::aritmeticaNelMotore(int e, TipoJet ta, TipoJet tb, TipoJet tr)
{
    const Nodo &x = n(e);
    const auto dueLati = [&](TipoJet come, const char *op) {
        w("(");
        valoreCome(x.a, come);
        w(op);
        valoreCome(x.b, come);
        w(")");
    };
    switch (x.op) {
    // "/" divides in double and "^" raises in double, so whole operands never truncate here.
    case Op::Diviso: dueLati(TipoJet::Doppio, " / "); return;
    case Op::Potenza:
        w("power(");
        valoreCome(x.a, TipoJet::Doppio);
        w(", ");
        valoreCome(x.b, TipoJet::Doppio);
        w(")");
        return;
    case Op::DivisioneIntera: dueLati(TipoJet::Lungo, " / "); return;
    case Op::Modulo: dueLati(TipoJet::Lungo, " % "); return;
    default: break;
    }
    const char *op = x.op == Op::Piu ? " + " : x.op == Op::Meno ? " - " : " * ";
    // A text result of "+" joins both sides as texts.
    if (tr == TipoJet::Testo) {
        dueLati(TipoJet::Testo, " || ");
        return;
    }
    if (tr == TipoJet::Data || (ta == TipoJet::Data && tb == TipoJet::Data)) {
        const bool dataA = ta == TipoJet::Data;
        // d is the date side and k the other side; when both are dates, d is the left one.
        const int d = dataA ? x.a : x.b, k = dataA ? x.b : x.a;
        const bool intera = tipo(k) == TipoJet::Intero || tipo(k) == TipoJet::Lungo;
        // A date-only value plus or minus whole days uses PostgreSQL's date plus integer, which
        // gives a date. This covers date + n, date - n and n + date, but not n - date.
        if (tr == TipoJet::Data && formaData(d) == FormaData::SoloData && intera && (dataA || x.op == Op::Piu)) {
            // A date and whole days: PostgreSQL's own date arithmetic.
            w("(");
            valore(x.a);
            w(op);
            valore(x.b);
            w(")");
            return;
        }
        if (tr == TipoJet::Data) {
            // Otherwise both sides become day numbers and the result is added to the serial base:
            // a date plus 0.5 moves twelve hours later.
            w("(TIMESTAMP '1899-12-30 00:00:00' + (");
            valoreCome(x.a, TipoJet::Doppio);
            w(op);
            valoreCome(x.b, TipoJet::Doppio);
            w(") * INTERVAL '1 day')");
            return;
        }
        // Date minus date gives the difference of their day numbers.
        dueLati(TipoJet::Doppio, op);
        return;
    }
    if (tr == TipoJet::Valuta && x.op == Op::Per && ta == TipoJet::Valuta && tb == TipoJet::Valuta) {
        // Two amounts multiply to four decimals, halves to even.
        arrotondaPariPg([&] { dueLati(TipoJet::Valuta, " * "); }, [&] { w("4"); });
        return;
    }
    // Any other case computes both sides in the result type.
    dueLati(tr, op);
}

// Jet's "&": Null counts as "", numbers and dates as their text; Null when every part is Null.
void Scrittore::concatena(int e)
{
    std::vector<int> parti;
    // The chain is left-deep: a & b & c is ((a & b) & c). The walk collects c, then b, then a, and
    // the reversal restores a, b, c.
    for (int x = e;; x = n(x).a) {
        if (n(x).tipo == Nd::Binario && n(x).op == Op::Concatena) {
            parti.push_back(n(x).b);
            continue;
        }
        parti.push_back(x);
        break;
    }
    std::reverse(parti.begin(), parti.end());
    std::vector<int> utili;
    // Literal Nulls add nothing to Jet's "&", so they are dropped; if nothing is left, the result
    // is Null.
    for (int p : parti)
        if (n(p).tipo != Nd::Null) utili.push_back(p);
    if (utili.empty()) {
        w("NULL");
        return;
    }
    concatenaParte(utili, 0, utili.size());
}

void Scrittore::concatenaParte(const std::vector<int> &utili, size_t da, size_t a)
{
    const Profondita p(*this);
    // Longer runs are cut into pieces of passo parts each, never more than kGruppo pieces: 200
    // parts give passo 4, hence 50 groups of 4.
    if (a - da > kGruppo) {
        // Groups of groups: the engines take a bounded number of arguments.
        const size_t passo = (a - da + kGruppo - 1) / kGruppo;
        // Each piece is a half-open range [first, second) of utili.
        std::vector<std::pair<size_t, size_t>> pezzi;
        for (size_t i = da; i < a; i += passo) pezzi.emplace_back(i, std::min(a, i + passo));
        concatenaGruppi(utili, pezzi);
        return;
    }
    concatenaValori(utili, da, a);
}

void ScrittoreSqlite::concatenaGruppi(const std::vector<int> &utili, const std::vector<std::pair<size_t, size_t>> &pezzi)
{
    w("jet_cat('");
    // One 'T' per group, since each group's result is a text or Null.
    w(QString(static_cast<qsizetype>(pezzi.size()), QLatin1Char('T')));
    w("'");
    for (const auto &[i, j] : pezzi) {
        w(", ");
        concatenaParte(utili, i, j);
    }
    w(")");
}

void ScrittorePostgres::concatenaGruppi(const std::vector<int> &utili, const std::vector<std::pair<size_t, size_t>> &pezzi)
{
    w("(SELECT CASE WHEN num_nonnulls(");
    // num_nonnulls decides whether every group is Null; otherwise concat joins them, skipping
    // Nulls.
    for (size_t k = 0; k < pezzi.size(); ++k) w(k ? ", jet_c" : "jet_c"), w(QString::number(k));
    w(") = 0 THEN NULL ELSE concat(");
    for (size_t k = 0; k < pezzi.size(); ++k) w(k ? ", jet_c" : "jet_c"), w(QString::number(k));
    w(") END FROM (SELECT ");
    for (size_t k = 0; k < pezzi.size(); ++k) {
        if (k) w(", ");
        concatenaParte(utili, pezzi[k].first, pezzi[k].second);
        w(" AS jet_c");
        w(QString::number(k));
    }
    w(") AS jet_cc)");
}

void ScrittoreSqlite::concatenaValori(const std::vector<int> &utili, size_t da, size_t a)
{
    w("jet_cat('");
    for (size_t i = da; i < a; ++i) {
        // One type letter per part, in the same order as the values that follow.
        const char t[] = {letteraTipo(tipo(utili[i])), 0};
        w(t);
    }
    w("'");
    for (size_t i = da; i < a; ++i) {
        w(", ");
        valore(utili[i]);
    }
    w(")");
}

void ScrittorePostgres::concatenaValori(const std::vector<int> &utili, size_t da, size_t a)
{
    // A text, number or date literal is never Null, so the whole is never Null and no test is
    // needed. Up to 8 simple parts may be written twice, once in the IS NULL test.
    bool maiNullo = false;
    bool tuttiSemplici = a - da <= 8;
    for (size_t i = da; i < a; ++i) {
        const Nd t = n(utili[i]).tipo;
        if (t == Nd::Testo || t == Nd::Numero || t == Nd::Data) maiNullo = true;
        if (!semplice(utili[i])) tuttiSemplici = false;
    }
    if (maiNullo || tuttiSemplici) {
        if (!maiNullo) {
            // The result is Null only when every part is Null, as Jet's "&" gives it.
            w("CASE WHEN ");
            for (size_t i = da; i < a; ++i) {
                if (i > da) w(" AND ");
                valore(utili[i]);
                w(" IS NULL");
            }
            w(" THEN NULL ELSE ");
        }
        w("concat(");
        for (size_t i = da; i < a; ++i) {
            if (i > da) w(", ");
            testoPg(utili[i]);
        }
        w(maiNullo ? ")" : ") END");
        return;
    }
    // Otherwise each part is computed once, in the inner SELECT, under the name jet_c plus its
    // position.
    w("(SELECT CASE WHEN num_nonnulls(");
    for (size_t i = da; i < a; ++i) w(i > da ? ", jet_c" : "jet_c"), w(QString::number(i - da));
    w(") = 0 THEN NULL ELSE concat(");
    for (size_t i = da; i < a; ++i) w(i > da ? ", jet_c" : "jet_c"), w(QString::number(i - da));
    w(") END FROM (SELECT ");
    for (size_t i = da; i < a; ++i) {
        if (i > da) w(", ");
        testoPg(utili[i]);
        w(" AS jet_c");
        w(QString::number(i - da));
    }
    w(") AS jet_cc)");
}

// ------------------------------------------------------------------ conditions

void Scrittore::condizione(int e, int serve)
{
    const Profondita p(*this);
    // A node that is not a predicate is a value, and Jet reads it as true when it is not zero.
    if (!ePredicato(e)) {
        // A value used as a condition: true when not zero, as Jet reads it.
        if (serve > kConfronto) w("(");
        w("(");
        valore(e);
        w(") <> 0");
        if (serve > kConfronto) w(")");
        return;
    }
    const Nodo &x = n(e);
    switch (x.tipo) {
    case Nd::Vero: w(m_d.vero()); return;
    case Nd::Falso: w(m_d.falso()); return;
    case Nd::Unario:
        // NOT is parenthesised when the caller binds tighter than NOT.
        if (serve > kNot) w("(");
        w("NOT (");
        condizione(x.a);
        w(")");
        if (serve > kNot) w(")");
        return;
    case Nd::Binario:
        if (x.op == Op::And || x.op == Op::Or) {
            condizioneCatena(e, x.op, serve);
            return;
        }
        if (x.op == Op::Xor) {
            // Xor is written as the inequality of the two conditions.
            w("((");
            condizione(x.a);
            w(") <> (");
            condizione(x.b);
            w("))");
            return;
        }
        if (x.op == Op::Like) {
            like(e, serve);
            return;
        }
        confronto(e, serve);
        return;
    case Nd::ENull:
        if (serve > kConfronto) w("(");
        valore(x.a, kConfronto + 1);
        w(x.neg ? " IS NOT NULL" : " IS NULL");
        if (serve > kConfronto) w(")");
        return;
    case Nd::Tra: {
        if (serve > kConfronto) w("(");
        // The bounds compare as texts when either pairs with the value as texts. The common type
        // is kept only when both bounds agree on it, otherwise it is Ignoto.
        const bool t = testuale(x.a, x.b) || testuale(x.a, x.c);
        const TipoJet comune = tipoConfronto(x.a, x.b) == tipoConfronto(x.a, x.c) ? tipoConfronto(x.a, x.b) : TipoJet::Ignoto;
        lato(x.a, x.b, t, true, kConfronto + 1, comune);
        w(x.neg ? " NOT BETWEEN " : " BETWEEN ");
        lato(x.b, x.a, t, false, kConfronto + 1, comune);
        w(" AND ");
        lato(x.c, x.a, t, false, kConfronto + 1, comune);
        if (serve > kConfronto) w(")");
        return;
    }
    case Nd::InLista: {
        if (serve > kConfronto) w("(");
        bool t = false;
        std::optional<TipoJet> comune;
        // The list items are linked through seguente; a negative index ends the list.
        for (int v = x.b; v >= 0; v = n(v).seguente) {
            t = t || testuale(x.a, v);
            const TipoJet c = tipoConfronto(x.a, v);
            // comune stays the items' shared type and becomes Ignoto at the first one that
            // differs, and then stays Ignoto: 1 and 2.5 give Lungo, then Doppio, so Ignoto.
            comune = !comune || *comune == c ? c : TipoJet::Ignoto;
        }
        lato(x.a, x.b, t, true, kConfronto + 1, comune.value_or(TipoJet::Ignoto));
        w(x.neg ? " NOT IN (" : " IN (");
        for (int v = x.b; v >= 0; v = n(v).seguente) {
            if (v != x.b) w(", ");
            // Commas separate the list items, so the items need no parentheses (strength 0).
            lato(v, x.a, t, false, 0, comune.value_or(TipoJet::Ignoto));
        }
        w(")");
        if (serve > kConfronto) w(")");
        return;
    }
    case Nd::InSelect: {
        if (serve > kConfronto) w("(");
        valore(x.a, kConfronto + 1);
        w(x.neg ? " NOT IN (" : " IN (");
        // The subquery's column in the form of the value it is compared with.
        const std::vector<TipoJet> come{tipo(x.a) == TipoJet::Valuta ? TipoJet::Valuta : TipoJet::Ignoto};
        // come gives the form of the subquery's single column.
        select(x.s, nullptr, &come);
        w(")");
        if (serve > kConfronto) w(")");
        return;
    }
    case Nd::Esiste:
        w("EXISTS (");
        select(x.s, nullptr);
        w(")");
        return;
    case Nd::Funzione: funzione(e, true); return;
    default: throw erroreSintassi(QStringLiteral("condizione non valida"));
    }
}

// An AND or OR chain, which the reader builds left-deep without limit: its terms gathered
// without recursion and written in groups.
void Scrittore::condizioneCatena(int e, Op op, int serve)
{
    std::vector<int> termini;
    int x = e;
    // Gathered without recursion, as in concatena: a AND b AND c yields c and b, then a as the
    // leftmost term.
    while (n(x).tipo == Nd::Binario && n(x).op == op) {
        termini.push_back(n(x).b);
        x = n(x).a;
    }
    termini.push_back(x);
    std::reverse(termini.begin(), termini.end());
    const int forza = op == Op::And ? kAnd : kOr;
    const char *parola = op == Op::And ? " AND " : " OR ";
    const auto gruppo = [&](auto &&self, size_t da, size_t a, int richiesta) -> void {
        const Profondita p(*this);
        // Terms are asked for forza + 1, so an OR inside an AND gets parentheses: a AND (b OR c).
        const bool parentesi = richiesta > forza;
        if (parentesi) w("(");
        if (a - da <= kGruppo) {
            for (size_t i = da; i < a; ++i) {
                if (i > da) w(parola);
                condizione(termini[i], forza + 1);
            }
        } else {
            // Grouped as in concatenaParte: 130 terms give passo 3, hence 44 groups, each in
            // parentheses because it is asked for forza + 1.
            const size_t passo = (a - da + kGruppo - 1) / kGruppo;
            for (size_t i = da; i < a; i += passo) {
                if (i > da) w(parola);
                self(self, i, std::min(a, i + passo), forza + 1);
            }
        }
        if (parentesi) w(")");
    };
    gruppo(gruppo, 0, termini.size(), serve);
}

// The type both sides of a comparison are brought to.
TipoJet Scrittore::tipoConfronto(int a, int b)
{
    const TipoJet ta = tipo(a), tb = tipo(b);
    if (numerico(ta) && numerico(tb)) {
        // Double wins over currency, and currency over whole numbers: Lungo against Valuta gives
        // Valuta.
        if (ta == TipoJet::Doppio || tb == TipoJet::Doppio) return TipoJet::Doppio;
        if (ta == TipoJet::Valuta || tb == TipoJet::Valuta) return TipoJet::Valuta;
        return TipoJet::Lungo;
    }
    // A date on either side makes the comparison a date comparison; any other mix has no common
    // type.
    if (ta == TipoJet::Data || tb == TipoJet::Data) return TipoJet::Data;
    return TipoJet::Ignoto;
}

void Scrittore::confronto(int e, int serve)
{
    const Nodo &x = n(e);
    const bool t = testuale(x.a, x.b);
    const TipoJet comune = tipoConfronto(x.a, x.b);
    if (serve > kConfronto) w("(");
    // Date comparisons that are not textual go through the engine's own datePerConfronto; all
    // others go through lati.
    if (!t && comune == TipoJet::Data) datePerConfronto(x.a, x.b, testoConfronto(x.op));
    else lati(x.a, x.b, t, testoConfronto(x.op), comune);
    if (serve > kConfronto) w(")");
}

void Scrittore::lati(int a, int b, bool testoT, const char *op, TipoJet comune)
{
    lato(a, b, testoT, true, kConfronto + 1, comune);
    w(op);
    lato(b, a, testoT, false, kConfronto + 1, comune);
}

void ScrittorePostgres::datePerConfronto(int a, int b, const char *op) { lati(a, b, false, op, TipoJet::Data); }

// SQLite keeps dates as ISO texts, with or without the time: two dates compare as texts when
// both are held alike (a literal takes the other side's form), otherwise as day numbers.
void ScrittoreSqlite::datePerConfronto(int a, int b, const char *op)
{
    const auto letterale = [&](int e) { return n(e).tipo == Nd::Testo || n(e).tipo == Nd::Data; };
    const FormaData fa = formaData(a), fb = formaData(b);
    const auto lato = [&](int e, FormaData altra) {
        if (letterale(e)) valoreLetterale(e, altra == FormaData::DataOra ? TipoCampo::DataOra : TipoCampo::Data);
        else valoreCome(e, TipoJet::Data, kConfronto + 1);
    };
    // When both sides are stored alike, or one side is a literal, they compare as written, and the
    // literal takes the other side's form. Any other mix goes through julianday.
    if ((fa != FormaData::Ignota && (fa == fb || letterale(b))) || (fb != FormaData::Ignota && letterale(a))) {
        // Each side is given the other's form, or its own when the other's is unknown.
        lato(a, fb == FormaData::Ignota ? fa : fb);
        w(op);
        lato(b, fa == FormaData::Ignota ? fb : fa);
        return;
    }
    // julianday turns either ISO form into a day number, so a date-only value and a date with a
    // time compare by value.
    w("julianday(");
    lato(a, FormaData::DataOra);
    w(")");
    w(op);
    w("julianday(");
    lato(b, FormaData::DataOra);
    w(")");
}

// One operand of a comparison. Text columns are declared case-insensitive already; other
// text expressions are made so here, on the sides the dialect says. Numbers meet in a common
// form (SQLite's currency is in ten-thousandths); a literal takes the form of the column it is compared with.
void Scrittore::lato(int e, int altro, bool testoT, bool sinistro, int serve, TipoJet comune)
{
    const auto colonnaTesto = [&](int k) {
        const ColonnaCatalogo *c = colonnaNota(k);
        return c && eTesto(c->tipo);
    };
    // A negative altro means there is no other side, so no column type is suggested.
    const ColonnaCatalogo *colAltro = altro >= 0 ? colonnaNota(altro) : nullptr;
    const TipoCampo suggerito = colAltro ? colAltro->tipo : TipoCampo::Sconosciuto;
    if (testoT) {
        LatoTesto l;
        l.sinistro = sinistro;
        l.colonna = colonnaTesto(e);
        l.letterale = n(e).tipo == Nd::Testo;
        l.altro = altro >= 0;
        l.altroColonna = l.altro && colonnaTesto(altro);
        l.altroLetterale = l.altro && n(altro).tipo == Nd::Testo;
        // The flags tell senzaMaiuscoleSu which sides are columns or literals; the wrap is written
        // only where it answers yes.
        if (m_d.senzaMaiuscoleSu(l)) {
            const Avvolto m = m_d.senzaMaiuscole();
            w(m.apre);
            valoreCome(e, TipoJet::Testo, m.serve);
            w(m.chiude);
            return;
        }
        // A text or untyped side goes as it is; other types are converted to text first.
        if (tipo(e) == TipoJet::Testo || tipo(e) == TipoJet::Ignoto) valore(e, serve);
        else valoreCome(e, TipoJet::Testo, serve);
        return;
    }
    // A text or date literal takes the other side's column type, so '2024-03-05' against a date
    // column is written as a date.
    if (n(e).tipo == Nd::Testo || n(e).tipo == Nd::Data) {
        valoreLetterale(e, suggerito);
        return;
    }
    // Whole numbers and dates need no conversion to compare.
    if (comune == TipoJet::Lungo || comune == TipoJet::Data) {
        valore(e, serve);
        return;
    }
    numeroConfrontato(e, comune, serve);
}

// SQLite: both sides in the common type, as the library's functions compare them.
void ScrittoreSqlite::numeroConfrontato(int e, TipoJet comune, int serve) { valoreCome(e, comune, serve); }

// PostgreSQL's exact numerics convert by themselves: a number compares in its own type.
void ScrittorePostgres::numeroConfrontato(int e, TipoJet comune, int serve)
{
    // With a numeric common type, each side stays in its own type; any other common type is
    // converted to.
    if (numerico(comune)) valore(e, serve);
    else valoreCome(e, comune, serve);
}

// Jet's Like: "*", "?", "#", [lists], [!lists] and ranges, ignoring letter case, on a pattern
// that may be any text expression.
void ScrittoreSqlite::like(int e, int serve)
{
    const Nodo &x = n(e);
    // NOT is parenthesised when the caller binds tighter than NOT.
    if (x.neg) {
        if (serve > kNot) w("(");
        w("NOT ");
    }
    w("jet_like(");
    valoreCome(x.a, TipoJet::Testo);
    w(", ");
    valoreCome(x.b, TipoJet::Testo);
    w(")");
    if (x.neg && serve > kNot) w(")");
}

void ScrittorePostgres::like(int e, int serve)
{
    const Nodo &x = n(e);
    // A negated Like is always wrapped, so NOT (...) stays one operand wherever it lands.
    if (serve > kConfronto || x.neg) w("(");
    if (x.neg) w("NOT (");
    if (tipo(x.a) == TipoJet::Testo) valore(x.a, 12);
    else valoreCome(x.a, TipoJet::Testo, 12);
    w(" ~* ");
    if (n(x.b).tipo == Nd::Testo) {
        // A literal pattern is translated once, while writing: 'a*' becomes '^a.*$'.
        w(letteraleTesto(regexDaLike(valoreTesto(m_a.testo(n(x.b).tok)))));
    } else {
        // The pattern read piece by piece: a [list] or one character.
        w("(SELECT '^' || COALESCE(string_agg(CASE WHEN jet_t = '*' THEN '.*' WHEN jet_t = '?' THEN '.' "
          "WHEN jet_t = '#' THEN '[0-9]' WHEN length(jet_t) > 2 AND left(jet_t, 1) = '[' THEN '[' || "
          "CASE WHEN substr(jet_t, 2, 1) = '!' AND length(jet_t) > 3 THEN '^' || replace(substr(jet_t, 3, length(jet_t) - 3), "
          "'\\', '\\\\') ELSE replace(substr(jet_t, 2, length(jet_t) - 2), '\\', '\\\\') END || ']' "
          "ELSE regexp_replace(jet_t, '([^[:alnum:]_ ])', '\\\\\\1', 'g') END, '' ORDER BY jet_o), '') || '$' "
          "FROM regexp_matches(");
        // For any other pattern, each piece is translated at run time as regexDaLike does and
        // joined in order (WITH ORDINALITY). An empty pattern gives '^$'.
        valoreCome(x.b, TipoJet::Testo);
        // Each piece is either a "[" with at least one character before the next "]", or any
        // single character, as pezzi splits it.
        w(", '\\[[^]]+\\]|.', 'g') WITH ORDINALITY AS jet_m(jet_r, jet_o), LATERAL (SELECT jet_r[1] AS jet_t) AS jet_u)");
    }
    if (x.neg) w(")");
    if (serve > kConfronto || x.neg) w(")");
}

// The value written into a column of the catalogue (UPDATE, INSERT): in the column's type.
void Scrittore::assegnato(int e, const ColonnaCatalogo *col)
{
    if (!col) {
        valoreCome(e, TipoJet::Ignoto);
        return;
    }
    const Nd t = n(e).tipo;
    // A text literal into a non-numeric column, or a date literal, is written in the column's
    // type. A text into a numeric column falls through to a conversion.
    const TipoJet k = tipoDaCampo(col->tipo);
    // A quoted number into a number column is the number it spells, converted as Jet converts a
    // text (the engine would store the text, or take it by rules of its own).
    if ((t == Nd::Testo && !numerico(k)) || t == Nd::Data) {
        valoreLetterale(e, col->tipo);
        return;
    }
    // An untyped column takes the value as it is.
    if (k == TipoJet::Ignoto) {
        valoreCome(e, TipoJet::Ignoto);
        return;
    }
    // A non-Null value bound for a date column gets the column's own date form.
    if (k == TipoJet::Data && tipo(e) != TipoJet::Null) {
        dataAssegnata(e, col->tipo);
        return;
    }
    valoreCome(e, k);
}

// SQLite: a date in the column's own form, with or without the time.
void ScrittoreSqlite::dataAssegnata(int e, TipoCampo colonna)
{
    // A Data column holds the date alone; any other date column also holds the time.
    const FormaData voluta = colonna == TipoCampo::Data ? FormaData::SoloData : FormaData::DataOra;
    if (tipo(e) == TipoJet::Data && formaData(e) == voluta) {
        valore(e);
        return;
    }
    // date() or strftime writes the ISO form the column holds, with or without the time.
    w(voluta == FormaData::SoloData ? "date(" : "strftime('%Y-%m-%d %H:%M:%S', ");
    valoreCome(e, TipoJet::Data);
    w(")");
}

// Only the conversion to a date is written; the column's type takes no part here.
void ScrittorePostgres::dataAssegnata(int e, TipoCampo) { valoreCome(e, TipoJet::Data); }

} // namespace scrittura
