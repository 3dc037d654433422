// A read or a write that the company's PostgreSQL server does not carry out (a statement it
// cancels at its time limit) is never "nothing found": the run stops where it is, with a line
// that says what the server said, and leaves nothing that the recovery and a later run do not
// finish as an undisturbed run would. Through ODBC and through Qt's own client.
#include "guastiserver.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kParoleDelServer = QStringLiteral("canceling statement due to ");

// What a run stopped by the server once said in place of the server's words.
const char *const kAltreParole[] = {
    "Vanno specificati i due tipi di documento", "in uso da utente sconosciuto", "di sola lettura",
    "Elemento non trovato in questo insieme",    "non ha risposto entro",        "QODBC",
    "QPSQL",                                     "This version of PostgreSQL",
};

// The errors a run showed, one each: a line of its list ("Errore n°...") or a message of its own
// ("Errore(...)", "Errore durante ...", "Errore nella lettura ...").
QStringList errori(const QString &giornale)
{
    QStringList trovati;
    for (const QString &riga : giornale.split(u'\n'))
        for (const QString &parte : riga.split(QStringLiteral(" / ")))
            if (parte.contains(QStringLiteral("Errore n\u00b0")) || parte.contains(QStringLiteral("Errore(")) ||
                parte.contains(QStringLiteral("Errore durante")) || parte.contains(QStringLiteral("Errore nella")))
                trovati << parte;
    return trovati;
}

void senzaAltreParole(const QString &giornale)
{
    for (const char *altre : kAltreParole)
        EXPECT_FALSE(giornale.contains(QLatin1String(altre))) << altre << "\n" << giornale.toStdString();
}

struct Fase {
    const char *nome;
    QStringList preparazione; // on the company before the run
    QString altrui;           // what another user holds meanwhile, "" for nothing
    int esito;
    QString dove;             // the line that says where the run stopped, the server's words in it
};

// Each stage held up by another user or by a trigger until the server cancels the statement at
// its time limit (1 s, within the program's wait for a lock): the run stops there, and says so
// in one line with the server's words.
TEST(LettureFallite, OnPostgreSQLEachStageStopsInTheServersWords)
{
    const auto tiene = [](const char *tabella) {
        return QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(QLatin1String(tabella));
    };
    // an insert into the table that sleeps while the condition holds
    const auto dormeSu = [](const char *tabella, const char *quando) {
        return QStringList{kDorme, QStringLiteral("CREATE TRIGGER dorme BEFORE INSERT ON %1 FOR EACH ROW WHEN (%2) "
                                                  "EXECUTE FUNCTION dorme()")
                                       .arg(QLatin1String(tabella), QLatin1String(quando))};
    };
    const Fase fasi[] = {
        {"i tipi documento della richiesta", {}, tiene("FattDocumenti"), 1,
         QStringLiteral("Errore n\u00b03146 : Chiamata al database non riuscita: ")},
        {"la causale di magazzino del tipo ordine", {}, tiene("MagCausali"), 1,
         QStringLiteral("Errore nella lettura della causale di magazzino VEN: ")},
        {"il segno del run", {}, tiene("LockGest"), 1, QStringLiteral("Errore n\u00b03146 : ")},
        {"la richiesta salvata", dormeSu("AppoggioTemp", "NEW.IdCampo = 'oiAnno'"), QString(), 1,
         QStringLiteral("Errore durante la creazione del file temporaneo delle selezioni: ")},
        {"il blocco della testata", dormeSu("LockGest", "NEW.Tipo = 'D'"), QString(), 3,
         QStringLiteral("errore nel loccaggio della testata doc.: ")},
        {"il piede dei documenti", {}, tiene("TaBolli"), 1, QStringLiteral(" in Chiusura delle fatture/bolle ")},
    };
    for (const Fase &f : fasi) {
        SCOPED_TRACE(f.nome);
        const std::unique_ptr<EvasioneReale> ditta = quattroOrdiniSuPostgreSQL(f.preparazione);
        if (!ditta)
            return;
        EvasioneReale &r = *ditta;
        limiteDelServer(r, 1000);
        QString giornale;
        EXPECT_EQ(runFermato(r, f.altrui, false, giornale), f.esito) << giornale.toStdString();
        limiteDelServer(r, 0);
        ripristinoChiestoSeLasciato(r, giornale);
        const QStringList dove = righeCon(giornale, f.dove);
        ASSERT_EQ(dove.size(), 1) << giornale.toStdString();
        EXPECT_TRUE(dove[0].contains(kParoleDelServer + QStringLiteral("statement timeout"))) << giornale.toStdString();
        EXPECT_LE(righeErrore(giornale), 1) << giornale.toStdString();
        senzaAltreParole(giornale);
        r.esegui(QStringLiteral("DROP TRIGGER IF EXISTS dorme ON AppoggioTemp"));
        r.esegui(QStringLiteral("DROP TRIGGER IF EXISTS dorme ON LockGest"));
        // with the limit gone
        finitiDalRipristino(r);
    }
}

// Whatever the time limit, from one that cancels the driver's first statement to one that most
// of the run's statements keep within: the run ends, or it stops with the server's words and
// nothing else in their place, and asks for the recovery when it leaves work to it; with the
// limit gone, the recovery and a run finish the orders.
TEST(LettureFallite, OnPostgreSQLAnyTimeLimitStopsTheRunInTheServersWordsOrLetsItEnd)
{
    for (const int ms : {1, 2, 5, 10, 20, 50, 100, 200}) {
        SCOPED_TRACE(ms);
        EvasioneReale r(MotoreDb::PostgreSQL);
        if (!r.pronta())
            return;
        quattroOrdini(r);
        limiteDelServer(r, ms);
        QString giornale;
        const int esito = r.eseguiRun({}, &giornale);
        limiteDelServer(r, 0);
        ripristinoChiestoSeLasciato(r, giornale);
        if (esito != 0) {
            EXPECT_TRUE(esito == 1 || esito == 2 || esito == 3) << esito << "\n" << giornale.toStdString();
            EXPECT_FALSE(righeCon(giornale, kParoleDelServer).isEmpty()) << giornale.toStdString();
        }
        // every error said is one the server said (a statement cancelled as the run stopped may
        // add its own line)
        for (const QString &errore : errori(giornale))
            EXPECT_TRUE(errore.contains(kParoleDelServer)) << errore.toStdString() << "\n" << giornale.toStdString();
        senzaAltreParole(giornale);
        // with the limit gone
        finitiDalRipristino(r);
    }
}

// Qt's own client asks the server its version as it connects; a server whose answer it cannot
// read (here the question fails; a statement time limit does the same) makes it warn in English
// on the terminal. The run goes on, and the user reads none of it: as the ODBC driver's own
// warnings, Qt's are kept off the terminal.
TEST(AvvisiDelDriver, OnPostgreSQLQtsOwnWarningsStayOffTheTerminal)
{
    EvasioneReale r(MotoreDb::PostgreSQL);
    if (!r.pronta())
        return;
    quattroOrdini(r);
    r.esegui(QStringLiteral("CREATE FUNCTION public.version() RETURNS text AS $$ BEGIN RAISE EXCEPTION 'versione "
                            "riservata'; END $$ LANGUAGE plpgsql"));
    r.esegui(QStringLiteral("DO $$ BEGIN EXECUTE 'ALTER DATABASE ' || quote_ident(current_database()) || "
                            "' SET search_path = public, pg_catalog'; END $$"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({}, &giornale), 0) << giornale.toStdString();
    for (const char *avviso : {"This version of PostgreSQL", "QPSQL", "QODBC", "Warning"})
        EXPECT_FALSE(giornale.contains(QLatin1String(avviso))) << avviso << "\n" << giornale.toStdString();
    quattroOrdiniEvasi(r);
}

} // namespace
