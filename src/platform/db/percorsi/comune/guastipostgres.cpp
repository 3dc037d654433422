/*
 * Maps a PostgreSQL failure to the library's Jet numbers, mainly by SQLSTATE. It also recognises a
 * lost link and a refused login from the text, because a driver may report these under a general
 * state.
 */
#include "guastipostgres.h"

namespace {

// The server's link gone: a connection failure (SQLSTATE class 08), the server's shutdown of
// the session (57P01 to 57P03), or the client library's own words for a link that broke, which
// the ODBC driver reports under a general state.
bool collegamentoPerso(const GuastoMotore &g)
{
    const QString &s = g.statoSql;
    if (s.startsWith(QLatin1String("08")) || s == QLatin1String("57P01") || s == QLatin1String("57P02") ||
        s == QLatin1String("57P03"))
        return true;
    // These are matched case-insensitively anywhere in the message, whatever the state.
    static const char *const segni[] = {
        "server closed the connection unexpectedly", "no connection to the server", "connection to server was lost",
        "could not receive data from server", "could not send data to server", "terminating connection",
    };
    for (const char *segno : segni)
        if (g.messaggio.contains(QLatin1String(segno), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

int32_t numeroPostgres(const GuastoMotore &g)
{
    const QString &s = g.statoSql;
    // A lost link is checked before every state, so a failure reported as HY000 with "could not
    // send data to server" still yields ConnessionePersa.
    if (collegamentoPerso(g)) return ErrDb::ConnessionePersa;
    if (s == QLatin1String("53100")) return ErrDb::DiscoPieno;
    if (s == QLatin1String("58030")) return ErrDb::ErroreDisco;
    if (s == QLatin1String("25006")) return ErrDb::FileNonScrivibile;
    if (s == QLatin1String("22012")) return ErrNum::DivByZero;
    if (s == QLatin1String("22003")) return ErrNum::Overflow;
    // 2201F and 22008 (an invalid argument to a power or a date-time out of range) both yield
    // InvalidCall.
    if (s == QLatin1String("2201F") || s == QLatin1String("22008")) return ErrNum::InvalidCall;
    if (s == QLatin1String("22P02") || s == QLatin1String("22007") || s == QLatin1String("42883") ||
        s == QLatin1String("42804"))
        return ErrNum::TypeMismatch;
    if (s == QLatin1String("54001") || s == QLatin1String("54000")) return ErrDb::Sintassi;
    if (s == QLatin1String("42703")) return ErrDb::ParametriInsufficienti;
    if (s == QLatin1String("42P01")) return ErrDb::TabellaInesistente;
    // A lock wait that timed out (55P03) and a deadlock (40P01) are both reported as Bloccato.
    if (s == QLatin1String("55P03") || s == QLatin1String("40P01"))
        return ErrDb::Bloccato;
    if (s == QLatin1String("40001"))
        return ErrDb::ModificatoDaAltri;
    if (s == QLatin1String("23505"))
        return ErrDb::ChiaveDuplicata;
    if (s == QLatin1String("22001"))
        return ErrDb::CampoTroppoPiccolo;
    if (s == QLatin1String("28000") || s == QLatin1String("28P01"))
        return ErrDb::AccessoNegato;
    // Any state not listed, including an empty one, falls back to OdbcFallito.
    return ErrDb::OdbcFallito;
}

// The phrase `role "` matches a login for a role the server does not know, in English or Italian.
bool eAccessoNegato(const QString &m)
{
    // The server's words, in English and in Italian (its lc_messages decides).
    static const char *const segni[] = {
        "password authentication failed", "authentication failed", "no password supplied",
        "role \"", "autenticazione", "password non fornita", "il ruolo \"",
    };
    for (const char *s : segni)
        if (m.contains(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}
