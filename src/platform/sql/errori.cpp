/*
 * Turns database failures into AppErrors numbered as Jet numbers them, with Italian descriptions.
 * An engine failure goes through numeroJet, which prefers a "Jet:<n>" mark in the engine's text
 * over the route's table. erroreMotore then decides how much of the engine's message to keep.
 * inLettura rewrites a lock error for statements that only read, and paroleDelServer pulls the
 * server's own words out of a lost link's message.
 */
#include "errori.h"

#include <QStringList>

namespace {

// Numbers not listed here, the run-time's own among them, get standardErrorText's text.
QString descrizione(int32_t n)
{
    switch (n) {
    case ErrDb::ChiaveDuplicata:
        return QStringLiteral("Le modifiche richieste non sono state apportate perché avrebbero generato valori "
                              "duplicati nell'indice o nella chiave primaria");
    case ErrDb::FileNonTrovato: return QStringLiteral("Impossibile trovare il file");
    case ErrDb::SolaLettura: return QStringLiteral("Impossibile aggiornare. Il database o l'oggetto è di sola lettura");
    case ErrDb::PasswordNonValida: return QStringLiteral("Password non valida");
    case ErrDb::AccessoNegato: return QStringLiteral("Accesso negato: utente o password non validi");
    case ErrDb::ParametriInsufficienti: return QStringLiteral("Parametri insufficienti: un nome non è un campo delle tabelle");
    case ErrDb::CampoSconosciuto: return QStringLiteral("Nome di campo o espressione non riconosciuto");
    case ErrDb::TabellaInesistente: return QStringLiteral("Impossibile trovare la tabella o la query di input");
    case ErrDb::Sintassi: return QStringLiteral("Errore di sintassi nell'istruzione SQL");
    case ErrDb::FunzioneSconosciuta: return QStringLiteral("Funzione non definita nell'espressione");
    case ErrDb::NessunRecordCorrente: return QStringLiteral("Nessun record corrente");
    case ErrDb::SenzaAddNewEdit: return QStringLiteral("Update o CancelUpdate senza AddNew o Edit");
    case ErrDb::RecordEliminato: return QStringLiteral("Il record è eliminato");
    case ErrDb::CampoTroppoPiccolo: return QStringLiteral("Il campo è troppo piccolo per la quantità di dati da aggiungere");
    case ErrDb::OdbcFallito: return QStringLiteral("Chiamata al database non riuscita");
    case ErrDb::ModificatoDaAltri:
        return QStringLiteral("Operazione interrotta: un altro utente ha modificato gli stessi dati");
    case ErrDb::Bloccato: return QStringLiteral("Impossibile aggiornare: i dati sono bloccati da un altro utente");
    case ErrDb::ElementoNonTrovato: return QStringLiteral("Elemento non trovato in questo insieme");
    case ErrDb::NonDatabase: return QStringLiteral("Formato di database non riconosciuto");
    case ErrDb::DiscoPieno: return QStringLiteral("Spazio esaurito sul disco del database");
    case ErrDb::ErroreDisco: return QStringLiteral("Errore di lettura o scrittura sul disco del database");
    case ErrDb::FileNonScrivibile: return QStringLiteral("Il file del database non può essere scritto");
    case ErrDb::ConnessionePersa: return QStringLiteral("Collegamento con il database interrotto");
    default: return standardErrorText(n);
    }
}

} // namespace

AppError erroreDb(int32_t numero, const QString &dettaglio)
{
    QString d = descrizione(numero);
    // A detail is joined only when non-empty, after ": ", so erroreDb(3024, "a.db") gives
    // "Impossibile trovare il file: a.db".
    if (!dettaglio.isEmpty())
        d += QStringLiteral(": ") + dettaglio;
    return AppError(numero, d);
}

AppError erroreSintassi(const QString &dettaglio)
{
    return erroreDb(ErrDb::Sintassi, dettaglio);
}

namespace {

// "Jet:<n>", the mark of an error raised by the library's functions inside the engine.
int32_t marcaJet(const QString &m)
{
    // The digits right after the first "Jet:" make the number. No mark, or no digit after it,
    // gives 0, which numeroJet reads as no mark. Reading stops at a non-digit or once the value
    // reaches 100000, so "Jet:3022." gives 3022.
    const qsizetype i = m.indexOf(QLatin1String("Jet:"));
    if (i < 0) return 0;
    int32_t n = 0;
    for (qsizetype k = i + 4; k < m.size() && m[k].isDigit() && n < 100000; ++k) n = n * 10 + m[k].digitValue();
    return n;
}

} // namespace

bool eDatabasePerso(int32_t numero)
{
    return numero == ErrDb::DiscoPieno || numero == ErrDb::ErroreDisco || numero == ErrDb::FileNonScrivibile ||
           numero == ErrDb::ConnessionePersa;
}

bool eErroreDatabase(int32_t numero)
{
    return numero >= 3000 && numero < 4000;
}

int32_t numeroJet(const GuastoMotore &g)
{
    // The library's mark wins; the route's table is asked only when the text has none, and with
    // neither the answer is 3146.
    if (const int32_t n = marcaJet(g.messaggio)) return n;
    return g.tabella ? g.tabella(g) : ErrDb::OdbcFallito;
}

AppError erroreMotore(const GuastoMotore &g)
{
    const int32_t n = numeroJet(g);
    // Below 1000 are the run-time's numbers (overflow 6, division by zero 11), raised with their
    // standard text alone.
    if (n < 1000) return AppError::standard(n);
    // Here 3075 stands for a statement beyond the engine's limits, so the detail says it is too
    // complex instead of quoting the engine.
    if (n == ErrDb::Sintassi) return erroreSintassi(QStringLiteral("istruzione troppo complessa"));
    // A number the library marked itself, and a missing field or table, take the bare Italian
    // text.
    if (marcaJet(g.messaggio) == n || n == ErrDb::ParametriInsufficienti || n == ErrDb::TabellaInesistente)
        return erroreDb(n);
    // one line: what the server said as it ended the session, not the client's account of it
    if (n == ErrDb::ConnessionePersa) return erroreDb(n, paroleDelServer(g.messaggio));
    return erroreDb(n, g.messaggio);
}

AppError inLettura(const AppError &e)
{
    // Only a 3260 whose description starts with the update text is rewritten; anything else comes
    // back unchanged.
    const QString aggiornare = descrizione(ErrDb::Bloccato);
    if (e.number() != ErrDb::Bloccato || !e.description().startsWith(aggiornare))
        return e;
    // The rest of the description (such as ": " and the engine's message) and the source are kept.
    return AppError(e.number(), QStringLiteral("Impossibile leggere: i dati sono bloccati da un altro utente") +
                                    e.description().mid(aggiornare.size()),
                    e.source());
}

QString paroleDelServer(const QString &messaggio)
{
    // Lines are searched in order, and within a line FATAL before PANIC. The first hit gives the
    // text after the marker, trimmed and without a final ';'.
    const QStringList righe = messaggio.split(QLatin1Char('\n'));
    for (const QString &riga : righe) {
        for (const char *gravita : {"FATAL:", "PANIC:"}) {
            const qsizetype i = riga.indexOf(QLatin1String(gravita));
            if (i >= 0) {
                QString p = riga.mid(i + qsizetype(qstrlen(gravita))).trimmed();
                if (p.endsWith(QLatin1Char(';'))) p.chop(1);
                return p.trimmed();
            }
        }
    }
    // With no severity marker, the first non-blank line is used; an all-blank message gives its
    // trimmed self.
    for (const QString &riga : righe)
        if (!riga.trimmed().isEmpty()) return riga.trimmed();
    return messaggio.trimmed();
}
