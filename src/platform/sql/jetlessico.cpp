/*
 * Splits a statement in Jet's SQL dialect into tokens that record a kind, a keyword, an operator,
 * a start index and a length, without copying any text, and recovers the value of quoted literals.
 * tokenizza walks the UTF-16 characters once and skips whitespace. It picks a scanner by the first
 * character of each token, and each fine helper returns the index one past that token.
 * parolaChiave then classifies names by length and by a case-insensitive match. Malformed input
 * throws erroreSintassi through erroreLessicale, and the list always ends with a Fine token.
 */
#include "jetlessico.h"

#include "errori.h"

namespace {

inline bool nomeIniziale(char16_t c)
{
    // Below 128 only ASCII letters and "_" may start a name, so a leading digit is left to the
    // number scanner; above it any Unicode letter is accepted.
    if (c < 128) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return QChar(c).isLetter();
}

inline bool nomeInterno(char16_t c)
{
    // Digits and "$" are accepted only after the first character, so "a1$" is one name.
    if (c < 128) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9') || c == '$';
    return QChar(c).isLetter();
}

bool cifra(char16_t c) { return c >= '0' && c <= '9'; }

// Jet refuses these in names; ";" and control characters could carry a second statement.
bool caratterePermessoNelNome(char16_t c)
{
    if (c < 0x20 || c == 0x7f) return false;
    switch (c) {
    case '[': case ';': case '`': case '!': return false;
    default: return true;
    }
}

// ASCII comparison ignoring case against a lower-case keyword.
bool uguale(const char16_t *p, int n, const char *kw)
{
    for (int i = 0; i < n; ++i) {
        char16_t c = p[i];
        // Only ASCII capitals are folded, so the table entries must be written in lower case.
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
        if (c != static_cast<unsigned char>(kw[i])) return false;
    }
    // All n characters matched, and the keyword must end there too, so the lengths are equal.
    return kw[n] == '\0';
}

Kw parolaChiave(const char16_t *p, int n)
{
    struct Voce { const char *testo; Kw kw; };
    static const Voce due[] = {{"as", Kw::As}, {"by", Kw::By}, {"on", Kw::On}, {"or", Kw::Or}, {"is", Kw::Is}, {"in", Kw::In}};
    static const Voce tre[] = {{"top", Kw::Top}, {"all", Kw::All}, {"asc", Kw::Asc}, {"set", Kw::Set}, {"and", Kw::And},
                               {"xor", Kw::Xor}, {"not", Kw::Not}, {"mod", Kw::Mod}};
    static const Voce quattro[] = {{"from", Kw::From}, {"desc", Kw::Desc}, {"into", Kw::Into}, {"join", Kw::Join},
                                   {"left", Kw::Left}, {"null", Kw::Null}, {"like", Kw::Like}, {"true", Kw::True},
                                   {"date", Kw::Date}};
    static const Voce cinque[] = {{"where", Kw::Where}, {"group", Kw::Group}, {"order", Kw::Order}, {"union", Kw::Union},
                                  {"right", Kw::Right}, {"inner", Kw::Inner}, {"outer", Kw::Outer}, {"false", Kw::False}};
    static const Voce sei[] = {{"select", Kw::Select}, {"having", Kw::Having}, {"insert", Kw::Insert}, {"values", Kw::Values},
                               {"update", Kw::Update}, {"delete", Kw::Delete}, {"exists", Kw::Exists}, {"escape", Kw::Escape}};
    static const Voce sette[] = {{"percent", Kw::Percent}, {"between", Kw::Between}};
    static const Voce otto[] = {{"distinct", Kw::Distinct}};
    static const Voce nove[] = {{"timestamp", Kw::Timestamp}};
    static const Voce undici[] = {{"distinctrow", Kw::DistinctRow}};
    const auto cerca = [&](const auto &tab) {
        for (const Voce &v : tab)
            if (uguale(p, n, v.testo)) return v.kw;
        return Kw::Nessuna;
    };
    // Tables are picked by length: "Where" has n=5, goes to cinque, its "W" folds to "w" and it
    // matches Kw::Where; a name of length 10 is never a keyword.
    switch (n) {
    case 2: return cerca(due);
    case 3: return cerca(tre);
    case 4: return cerca(quattro);
    case 5: return cerca(cinque);
    case 6: return cerca(sei);
    case 7: return cerca(sette);
    case 8: return cerca(otto);
    case 9: return cerca(nove);
    case 11: return cerca(undici);
    default: return Kw::Nessuna;
    }
}

[[noreturn]] void erroreLessicale(const char *cosa, int posizione)
{
    // The index is 0-based and the message is 1-based, so an error at index 0 reads "alla
    // posizione 1".
    throw erroreSintassi(QStringLiteral("%1 alla posizione %2").arg(QLatin1String(cosa)).arg(posizione + 1));
}

// The ends of the tokens that start at `i` of the `n` characters of `s`: a name, a number, a
// quoted text, a bracketed name, a date between "#"; each one past its last character.
int fineNome(const char16_t *s, int i, int n)
{
    int j = i + 1;
    while (j < n && nomeInterno(s[j])) ++j;
    return j;
}

bool inizioNumero(const char16_t *s, int i, int n) { return cifra(s[i]) || (s[i] == '.' && i + 1 < n && cifra(s[i + 1])); }

int fineCifre(const char16_t *s, int j, int n)
{
    while (j < n && cifra(s[j])) ++j;
    return j;
}

int fineNumero(const char16_t *s, int i, int n)
{
    int j = fineCifre(s, i, n);
    // Fraction digits are optional: "1." ends after the dot, and ".5" finds no integer digits and
    // then takes the "5".
    if (j < n && s[j] == '.') j = fineCifre(s, j + 1, n);
    if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        int k = j + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        // The exponent counts only if a digit follows: "1e+5" is one number, while in "2e" the
        // number ends before the "e".
        if (k < n && cifra(s[k])) j = fineCifre(s, k, n);
    }
    return j;
}

int fineTesto(const char16_t *s, int i, int n)
{
    const char16_t c = s[i];
    int j = i + 1;
    for (;;) {
        // Reaching the end without a closing quote reports the position of the opening quote.
        if (j >= n) erroreLessicale("testo non chiuso", i);
        if (s[j] == c) {
            // A doubled quote stands for itself and stays inside the token: in 'it''s' the pair is
            // skipped together.
            if (j + 1 < n && s[j + 1] == c) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        // A NUL character inside a literal is rejected rather than passed on.
        if (s[j] == 0) erroreLessicale("carattere nullo", i);
        ++j;
    }
}

// A bracketed name goes to the engine quoted: what it may hold is checked here, so that no text
// can end the quoting or the statement.
int fineNomeTraQuadre(const char16_t *s, int i, int n)
{
    int j = i + 1;
    while (j < n && s[j] != ']') {
        // The error points at the offending character itself, not at the "[".
        if (!caratterePermessoNelNome(s[j])) erroreLessicale("carattere non ammesso in un nome tra parentesi quadre", j);
        ++j;
    }
    if (j >= n) erroreLessicale("nome tra parentesi quadre non chiuso", i);
    // "[]" is rejected: a bracketed name must hold at least one character.
    if (j == i + 1) erroreLessicale("nome tra parentesi quadre vuoto", i);
    return j + 1;
}

int fineData(const char16_t *s, int i, int n)
{
    int j = i + 1;
    while (j < n && s[j] != '#') ++j;
    if (j >= n) erroreLessicale("data non chiusa", i);
    return j + 1;
}

// An operator of one or two characters at `i`: its kind, and where it ends.
int fineOperatore(const char16_t *s, int i, int n, Token &t)
{
    const bool segueUguale = i + 1 < n && s[i + 1] == '=';
    t.tipo = Tk::Op;
    switch (s[i]) {
    case '<':
        if (i + 1 < n && s[i + 1] == '>') t.op = OpTk::Diverso;
        else t.op = segueUguale ? OpTk::MinoreUguale : OpTk::Minore;
        // The length follows from the chosen operator: "<" alone takes one character, while "<>"
        // and "<=" take two.
        return t.op == OpTk::Minore ? i + 1 : i + 2;
    case '>':
        t.op = segueUguale ? OpTk::MaggioreUguale : OpTk::Maggiore;
        return segueUguale ? i + 2 : i + 1;
    case '!':
        // A lone "!" is invalid; "!=" gives the same Diverso as "<>".
        if (!segueUguale) erroreLessicale("carattere non valido", i);
        t.op = OpTk::Diverso;
        return i + 2;
    case '=': t.op = OpTk::Uguale; break;
    case '+': t.op = OpTk::Piu; break;
    case '-': t.op = OpTk::Meno; break;
    case '/': t.op = OpTk::Diviso; break;
    case '\\': t.op = OpTk::DivisioneIntera; break;
    case '^': t.op = OpTk::Potenza; break;
    case '&': t.op = OpTk::Concatena; break;
    // erroreLessicale never returns, so no operator falls through with a stale op.
    default: erroreLessicale("carattere non valido", i);
    }
    return i + 1;
}

// A token of punctuation or an operator at `i`; where it ends.
int fineSimbolo(const char16_t *s, int i, int n, Token &t)
{
    switch (s[i]) {
    case '(': t.tipo = Tk::ParAperta; break;
    case ')': t.tipo = Tk::ParChiusa; break;
    case ',': t.tipo = Tk::Virgola; break;
    // A "." reaches here only when no digit follows it, because inizioNumero is tested first.
    case '.': t.tipo = Tk::Punto; break;
    case ';': t.tipo = Tk::PuntoVirgola; break;
    case '*': t.tipo = Tk::Stella; break;
    default: return fineOperatore(s, i, n, t);
    }
    return i + 1;
}

} // namespace

std::vector<Token> tokenizza(QStringView sql)
{
    std::vector<Token> out;
    // The reserve assumes about one token per four characters, plus a margin for short texts.
    out.reserve(static_cast<size_t>(sql.size() / 4 + 8));
    const char16_t *s = sql.utf16();
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const char16_t c = s[i];
        // Only these four characters count as whitespace; any other control character falls to
        // fineSimbolo and raises an error.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        Token t;
        t.inizio = i;
        if (nomeIniziale(c)) {
            i = fineNome(s, i, n);
            t.tipo = Tk::Nome;
            // Only unquoted names are looked up, so a bracketed [select] keeps Kw::Nessuna and
            // stays a plain name.
            t.parola = parolaChiave(s + t.inizio, i - t.inizio);
        } else if (inizioNumero(s, i, n)) {
            t.tipo = Tk::Numero;
            i = fineNumero(s, i, n);
        } else if (c == '\'' || c == '"') {
            t.tipo = Tk::Testo;
            i = fineTesto(s, i, n);
        } else if (c == '[') {
            t.tipo = Tk::Nome;
            i = fineNomeTraQuadre(s, i, n);
        } else if (c == '#') {
            t.tipo = Tk::DataLett;
            i = fineData(s, i, n);
        } else {
            i = fineSimbolo(s, i, n, t);
        }
        // The length covers the whole token, including its quotes, brackets or hashes.
        t.lunghezza = i - t.inizio;
        out.push_back(t);
    }
    // The Fine token has length 0 and starts at n, so the list is never empty and its last entry
    // marks the end of the text.
    Token fine;
    fine.inizio = n;
    out.push_back(fine);
    return out;
}

QString valoreTesto(QStringView token)
{
    // The token must include both quotes, as a Tk::Testo token does; the first character tells
    // which quote doubles.
    const QChar q = token.front();
    QStringView interno = token.mid(1, token.size() - 2);
    QString v;
    v.reserve(interno.size());
    for (qsizetype i = 0; i < interno.size(); ++i) {
        v.append(interno[i]);
        // After one quote of a doubled pair is appended, the second is skipped: the inner a''b
        // becomes a'b.
        if (interno[i] == q) ++i; // doubled quote
    }
    return v;
}
