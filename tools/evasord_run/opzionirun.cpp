/*
 * Builds the command line from the single table kOpzioni. PreparaOpzioni registers each entry as a
 * QCommandLineOption, and AiutoRun prints each name with its wrapped description in table order.
 * LeggiOpzioni walks the same entries to turn a failed parse into an Italian message. An entry's
 * valore both makes the option take a value and names that value in the help, so one new entry
 * serves parsing, help and errors alike. PreparaOpzioni must run first, because LeggiOpzioni
 * parses with the same parser.
 */
#include "opzionirun.h"

namespace {

// One option: its name without dashes, the name of its value, and the Italian description that
// both the parser and AiutoRun use.
struct Opzione {
    const char *nome;
    const char *valore; // nullptr: an option without value
    const char *descrizione;
};

// In the order the help lists them: the company and the context, the request as the fulfilment
// dialog takes it, the recovery.
constexpr Opzione kOpzioni[] = {
    {"db", "database",
     "il database della ditta, come lo nomina il menu: un file SQLite (un nome con un punto), un'origine dati ODBC "
     "su file (.dsn) o di odbc.ini (un nome senza punto), oppure \"ODBC;\" seguito dalla stringa di connessione "
     "(PostgreSQL); predefinito: quello che nomina la configurazione (parametri di menu NomeDBAzie e ConnectDBAzie, "
     "scritti da prepara_demo)"},
    {"config", "file",
     "la configurazione del server menu: parametri di menu e personali, utente, data di lavoro "
     "(predefinita: demo/servermenu.ini, quella della ditta dimostrativa scritta da scripts/run-demo.sh)"},
    {"utente", "nome", "l'utente, al posto di quello della configurazione"},
    {"data-lavoro", "data", "la data di lavoro, al posto di quella della configurazione (senza l'una e l'altra: oggi)"},
    {"programma", "P", "l'identità del programma, l'opzione \"P\" del menu (predefinita: EVAORD)"},
    {"data", "data", "la data di evasione (predefinita: la data di lavoro)"},
    {"tipo-ordine", "tipo", "il tipo documento degli ordini (predefinito: il parametro di menu \"Fat.DocOrd\")"},
    {"tipo-evasione", "tipo", "il tipo documento di evasione, per esempio DDT o FAT (predefinito: quello del tipo ordine)"},
    {"corrispettivo", nullptr, "evasione con corrispettivo: un movimento di magazzino registrato per ordine, nessun documento"},
    {"solo-a-saldo", nullptr, "le righe selezionate sono solo chiuse a saldo, nessun documento"},
    {"moneta", "codice", "solo gli ordini in questa moneta"},
    {"cliente-da", "conto", "il primo cliente dell'intervallo"},
    {"cliente-a", "conto", "l'ultimo cliente dell'intervallo"},
    {"articolo-da", "codice", "il primo articolo dell'intervallo: gli ordini con righe di articoli nell'intervallo"},
    {"articolo-a", "codice", "l'ultimo articolo dell'intervallo"},
    {"consegna-da", "data", "la prima data di consegna"},
    {"consegna-a", "data", "l'ultima data di consegna"},
    {"data-rif-da", "data", "la prima data di registrazione degli ordini"},
    {"data-rif-a", "data", "l'ultima data di registrazione degli ordini (predefinita: la data di evasione)"},
    {"numero-da", "n", "il primo numero di registrazione degli ordini (un numero intero)"},
    {"numero-a", "n", "l'ultimo numero di registrazione degli ordini (un numero intero)"},
    {"in-descrizione", "testo", "solo gli ordini la cui descrizione comincia con questo testo"},
    {"periodo-iva", "MM/AAAA", "il periodo IVA dato ai nuovi documenti"},
    {"prefisso", "p", "il prefisso dei nuovi documenti (uno di quelli della ditta)"},
    {"raggruppa", "N|S|O|C", "la regola di raggruppamento data agli ordini selezionati prima dell'evasione"},
    {"cambio", "MONETA=cambio",
     "il cambio di una moneta non UE, un numero maggiore di zero (1,085 o 1.085); ripetibile; "
     "predefinito: il cambio noto alla data di evasione"},
    {"recupera", nullptr, "il ripristino dell'evasione interrotta di questo utente, al posto di un'evasione"},
    {"forza", nullptr,
     "con --recupera: conferma che l'evasione di questo utente avviata su un'altra postazione, di cui da qui non si può "
     "sapere se è ancora in corso, non lo è più (il programma chiuso, la postazione spenta); il ripristino ne prende "
     "il posto"},
    {"help", nullptr, "questo aiuto"},
};

// Descriptions start at column 30 of a 100-column help, so each description line holds about 70
// characters.
constexpr int kColonna = 30, kLarghezza = 100;

QString nomeCompleto(const Opzione &o)
{
    QString s = QStringLiteral("--") + QString::fromLatin1(o.nome);
    // For example, {"db", "database"} gives "--db <database>", and an option without value gives
    // just "--recupera".
    if (o.valore)
        s += QStringLiteral(" <") + QString::fromUtf8(o.valore) + u'>';
    return s;
}

// A text broken into lines of the width, the lines after the first indented.
QString aCapo(const QString &testo, int rientro, int primaRiga)
{
    QString out, riga;
    // The first line has only the room after primaRiga; the indentation is added after each break,
    // so the caller must already have placed the first line at that column.
    int spazio = kLarghezza - primaRiga;
    for (const QString &parola : testo.split(u' ', Qt::SkipEmptyParts)) {
        // A word goes to a new line only when the current one holds something, so a word longer
        // than the room stays whole and overruns the width instead of looping.
        if (!riga.isEmpty() && riga.size() + 1 + parola.size() > spazio) {
            out += riga + u'\n' + QString(rientro, u' ');
            riga.clear();
            // After the first break, the room is what the indentation leaves, e.g. 100 − 30 = 70
            // for a description.
            spazio = kLarghezza - rientro;
        }
        riga += (riga.isEmpty() ? QString() : QStringLiteral(" ")) + parola;
    }
    return out + riga;
}

} // namespace

void PreparaOpzioni(QCommandLineParser &p)
{
    // With this mode "-db x" reads as "--db x", which is why LeggiOpzioni also accepts the
    // single-dash form of a name.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Opzione &o : kOpzioni) {
        // Options get no short names, and Qt's own help option is not added; "help" is a plain
        // entry whose text main prints through AiutoRun.
        QCommandLineOption opzione(QString::fromLatin1(o.nome), QString::fromUtf8(o.descrizione));
        if (o.valore)
            opzione.setValueName(QString::fromUtf8(o.valore));
        p.addOption(opzione);
    }
}

QString AiutoRun()
{
    QString s = QStringLiteral("Uso: evasord_run [--db <database>] [opzioni]\n\n");
    s += aCapo(QStringLiteral("Evasione ordini vendita senza finestre: un'evasione, o il ripristino di una interrotta, sul "
                              "database di una ditta con i servizi del programma. La richiesta è controllata come la "
                              "controlla la finestra di evasione e rifiutata con il suo messaggio. Le date si scrivono "
                              "gg/mm/aaaa. Ogni messaggio è scritto sullo standard error con la risposta data."),
               0, 0);
    s += QStringLiteral("\n\nOpzioni:\n");
    for (const Opzione &o : kOpzioni) {
        const QString nome = QStringLiteral("  ") + nomeCompleto(o);
        // A name shorter than 30 characters is padded to 30, so its description starts on the same
        // line; a longer name keeps its own line, and the description starts below it after 30
        // spaces.
        QString riga = nome.size() < kColonna ? nome.leftJustified(kColonna) : nome + u'\n' + QString(kColonna, u' ');
        s += riga + aCapo(QString::fromUtf8(o.descrizione), kColonna, kColonna) + u'\n';
    }
    s += QStringLiteral("\nCodici di uscita:\n");
    const char *const codici[] = {
        "0  evasione terminata (\"Elaborazione terminata\"; il ripristino: \"Ripristino terminato\") senza errori",
        "3  terminata dopo errori (ordini rifiutati o fermati) o dopo un blocco lasciato con \"Esci\"",
        "4  niente da evadere (\"Non ci sono Ordini vendita nell'intervallo\"): nulla è stato scritto",
        "1  non terminata: richiesta rifiutata, errore in chiusura, database perso, ripristino che lascia "
        "qualcosa a un altro",
        "2  riga di comando errata (opzione sconosciuta, valore non valido, configurazione non leggibile, senza "
        "nulla di utilizzabile o senza l'esercizio della ditta) o database della ditta non aperto o che non è di "
        "una ditta",
    };
    for (const char *c : codici) {
        const QString codice = QString::fromUtf8(c);
        // Each code text starts with its digit; "  " + digit + "  " takes 5 columns, so wrapping
        // the rest with indentation 5 keeps its later lines under its first.
        s += QStringLiteral("  ") + codice.left(1) + QStringLiteral("  ") + aCapo(codice.mid(1).trimmed(), 5, 5) + u'\n';
    }
    return s;
}

std::optional<QString> LeggiOpzioni(QCommandLineParser &p, const QStringList &argomenti)
{
    // The parse fails on an unknown option, an option that lacks its value, or a value given to an
    // option that takes none; Qt reports these in English, so the cases are told apart here.
    if (!p.parse(argomenti)) {
        const QStringList sconosciute = p.unknownOptionNames();
        if (!sconosciute.isEmpty())
            return QStringLiteral("Opzione sconosciuta: ") + sconosciute.join(QStringLiteral(", "));
        // Qt's own texts are English: what else can be wrong is said here
        const QString ultimo = argomenti.size() > 1 ? argomenti.back() : QString();
        for (const Opzione &o : kOpzioni) {
            const QString nome = QStringLiteral("--") + QString::fromLatin1(o.nome);
            // For example, "evasord_run --config" or "evasord_run -config" gives "Manca il valore
            // di --config".
            if (o.valore && (ultimo == nome || ultimo == u'-' + nome.mid(2)))
                return QStringLiteral("Manca il valore di ") + nome;
            for (const QString &a : argomenti.mid(1)) {
                // Only the "--name=value" form of a valueless option is recognised, e.g.
                // "--forza=1"; any other failure ends at the generic message below.
                if (!o.valore && a.startsWith(nome + u'='))
                    return QStringLiteral("L'opzione %1 non vuole un valore: %2").arg(nome, a);
            }
        }
        return QStringLiteral("Riga di comando errata");
    }
    // No positional argument is defined, yet Qt accepts them: a stray word such as "ditta.db"
    // without --db is refused here rather than silently ignored.
    if (!p.positionalArguments().isEmpty())
        return QStringLiteral("Argomento inatteso: ") + p.positionalArguments().join(u' ');
    return std::nullopt;
}
