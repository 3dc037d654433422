/*
 * Builds, reads and edits ODBC connect texts of the form "KEY=value;KEY=value". Values going into
 * a text pass through one of two functions: valoreOdbcTraGraffe braces them when needed, and
 * valoreOdbcSemplice refuses them. coppieLoginOdbc and testoFileDsn build their texts through
 * those two. Reading goes through the local coppieOdbc walker, which valoreTestoOdbc,
 * serverTestoOdbc and testoOdbcSenzaChiave drive with a callback, while testoOdbcHaChiave splits
 * on ";" alone. No state is kept between calls.
 */
#include "testoodbc.h"

#include "apperror.h"
#include "inifile.h"
#include "textcompare.h"
#include "winpaths.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// True when the value holds ";", "{", "}", "=" or NUL, or has blanks at either end (it differs
// from its trimmed form). So " abc" and "a=b" are special, while "abc" and the empty value are
// not.
bool haCaratteriSpeciali(const QString &v)
{
    for (const QChar c : v)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('=') ||
            c.unicode() == 0)
            return true;
    return v != v.trimmed();
}

} // namespace

// The checks run in this order. So "ODBC;FILEDSN=x.dsn" is a full text rather than a file DSN,
// "ditta.dsn" is a file DSN, "ditta" is a DSN name, and "C:\dati\ditta.mdb" or "ditta.v2" is a
// database file.
FormaConnessione formaConnessione(const QString &testo)
{
    if (testo.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive))
        return FormaConnessione::TestoOdbc;
    if (testo.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return FormaConnessione::FileDsn;
    if (!testo.contains(QLatin1Char('.')))
        return FormaConnessione::NomeDsn;
    return FormaConnessione::FileDb;
}

// For example, user "ospite" and password "a;b" give "UID=ospite;PWD={a;b}". A password alone
// gives "PWD=..." with no leading ";". A user with a special character throws instead.
QString coppieLoginOdbc(const QString &utente, const QString &password)
{
    QString login;
    if (!utente.isEmpty()) login = QStringLiteral("UID=") + valoreOdbcSemplice(utente, QStringLiteral("UID"));
    if (!password.isEmpty()) {
        if (!login.isEmpty()) login += QLatin1Char(';');
        login += QStringLiteral("PWD=") + valoreOdbcTraGraffe(password);
    }
    return login;
}

// NUL is refused first, since no bracing can carry it. Otherwise "p}w" becomes "{p}}w}", and "abc"
// or "" comes back unchanged.
QString valoreOdbcTraGraffe(const QString &valore)
{
    if (valore.contains(QChar(0)))
        throw AppError(ErrNum::InvalidCall, QStringLiteral("Valore non ammesso nella connessione ODBC"));
    if (!haCaratteriSpeciali(valore))
        return valore;
    QString s = valore;
    s.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + s + QLatin1Char('}');
}

// `chiave` only names the key in the error text.
QString valoreOdbcSemplice(const QString &valore, const QString &chiave)
{
    if (haCaratteriSpeciali(valore))
        throw AppError(ErrNum::InvalidCall,
                       QStringLiteral("Valore non ammesso per %1 nella connessione ODBC").arg(chiave));
    return valore;
}

// A key counts only when it stands before a "=" that is not the first character of its ";" part,
// blanks ignored. "UID = x" names UID; "=x" names nothing.
bool testoOdbcHaChiave(const QString &testo, const QString &chiave)
{
    for (const QString &parte : testo.split(QLatin1Char(';'))) {
        const qsizetype uguale = parte.indexOf(QLatin1Char('='));
        if (uguale > 0 && textEquals(QStringView(parte).left(uguale).trimmed(), chiave))
            return true;
    }
    return false;
}

namespace {

// The keys of a connect text in order, each with its value (braces taken off, "}}" read as "}")
// and where its pair begins and ends; `f` returns true to stop.
template <typename F>
void coppieOdbc(const QString &testo, F f)
{
    // i marks where the current pair starts and moves just past the ";" that ended it. The walk
    // stops when no "=" is left, so trailing text without one is never reported.
    qsizetype i = 0;
    while (i < testo.size()) {
        const qsizetype uguale = testo.indexOf(QLatin1Char('='), i);
        if (uguale < 0)
            break;
        const QString k = testo.mid(i, uguale - i).trimmed();
        QString valore;
        qsizetype j = uguale + 1;
        while (j < testo.size() && testo[j] == QLatin1Char(' ')) ++j;
        if (j < testo.size() && testo[j] == QLatin1Char('{')) {
            // A braced value ends at the first "}" that is not doubled.
            for (++j; j < testo.size(); ++j) {
                if (testo[j] == QLatin1Char('}')) {
                    // For "PWD={a}}b};UID=x" this loop collects "a", turns "}}" into one "}",
                    // collects "b" and stops after the single "}", so valore is "a}b". Text
                    // between that brace and the next ";" is skipped.
                    if (j + 1 < testo.size() && testo[j + 1] == QLatin1Char('}')) {
                        valore += QLatin1Char('}');
                        ++j;
                        continue;
                    }
                    ++j;
                    break;
                }
                valore += testo[j];
            }
            // j is left on the ";" (or at the end), so the span [i, j) passed to f covers the
            // whole pair, braces included.
            const qsizetype fine = testo.indexOf(QLatin1Char(';'), j);
            j = fine < 0 ? testo.size() : fine;
        } else {
            const qsizetype fine = testo.indexOf(QLatin1Char(';'), j);
            valore = testo.mid(j, (fine < 0 ? testo.size() : fine) - j).trimmed();
            j = fine < 0 ? testo.size() : fine;
        }
        if (f(k, valore, i, j))
            return;
        i = j + 1;
    }
}

} // namespace

// The first pair whose key matches wins. A missing key and an empty value both give "".
QString valoreTestoOdbc(const QString &testo, const QString &chiave)
{
    QString trovato;
    coppieOdbc(testo, [&](const QString &k, const QString &valore, qsizetype, qsizetype) {
        if (!textEquals(k, chiave)) return false;
        trovato = valore;
        return true;
    });
    return trovato;
}

QString serverTestoOdbc(const QString &testo)
{
    // SERVERNAME is also tried when SERVER is present but empty.
    const QString server = valoreTestoOdbc(testo, QStringLiteral("SERVER"));
    return server.isEmpty() ? valoreTestoOdbc(testo, QStringLiteral("SERVERNAME")) : server;
}

QString testoOdbcSenzaChiave(const QString &testo, const QString &chiave)
{
    // A text without the key comes back exactly as given, spacing and separators untouched.
    if (!testoOdbcHaChiave(testo, chiave))
        return testo;
    QString resto;
    // Kept pairs are copied from the original text, braces and blanks included, and rejoined with
    // one ";". For example, "DRIVER={x};UID=a;PWD=b" without UID becomes "DRIVER={x};PWD=b".
    coppieOdbc(testo, [&](const QString &k, const QString &, qsizetype inizio, qsizetype fine) {
        if (!textEquals(k, chiave)) {
            if (!resto.isEmpty()) resto += QLatin1Char(';');
            resto += QStringView(testo).mid(inizio, fine - inizio);
        }
        return false;
    });
    return resto;
}

QString testoFileDsn(const QString &percorso)
{
    const QString file = mapWindowsPath(percorso);
    // The path is mapped first. A missing file or a directory gives the not-found error quoting
    // the path as given.
    if (!QFileInfo(file).isFile())
        throw AppError(ErrNum::FileNotFound, standardErrorText(ErrNum::FileNotFound) + QStringLiteral(": ") + percorso);
    const IniFile ini = IniFile::load(file);
    QStringList parti;
    for (const QString &chiave : ini.keys(QStringLiteral("ODBC"))) {
        const QString valore = ini.value(QStringLiteral("ODBC"), chiave, QString());
        // Only DRIVER and PWD may be braced. Any other key whose value holds a special character
        // makes the whole call throw, naming that key. An empty [ODBC] section gives "".
        const bool traGraffe = textEquals(chiave, u"DRIVER") || textEquals(chiave, u"PWD");
        parti << chiave + QLatin1Char('=') +
                     (traGraffe ? valoreOdbcTraGraffe(valore) : valoreOdbcSemplice(valore, chiave));
    }
    return parti.join(QLatin1Char(';'));
}
