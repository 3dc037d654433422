#pragma once
// What the crash and recovery tests share: a small company on each engine whose order type has
// its stock causal for cash sales, evasord_run started on it (and killed when asked), the real
// program opened on it by the same user, queries on it, and a failure the database raises on a
// chosen row to stop a run where a test wants it.
#include "invarianti.h"
#include "programmadiprova.h"
#include "scratchdb.h"
#include "stampaqt.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

struct Esito {
    int codice = -1;  // -1: killed
    QString giornale; // standard error
};

class ProvaCrash : public ::testing::TestWithParam<MotoreDb> {
protected:
    static const QString kData;        // the runs' date and work date
    static const QString kDataAnnoDopo; // a date of the next year

    static void SetUpTestSuite();

    // A new company of a few orders on the engine, `prepara` run on it before the test; nullptr
    // when the engine is not available.
    std::unique_ptr<ScratchDb> nuovaDitta(const std::function<void(QSqlDatabase &)> &prepara = {});

    // evasord_run's arguments for a run on `data` (also the work date) into `tipoEvasione`.
    static QStringList argomenti(const ScratchDb &db, const QString &tipoEvasione, QStringList altri = {},
                                 const QString &data = kData);

    // Runs evasord_run; with `uccidiDopoMs` it is killed that long after its start (unless it
    // ended before).
    static Esito esegui(const QStringList &args, std::optional<int> uccidiDopoMs = std::nullopt);
    // evasord_run started and left running (`figlio` runs in the started process before the
    // program); then its end awaited.
    static std::unique_ptr<QProcess> avvia(const QStringList &args, const std::function<void()> &figlio = {});
    static Esito fine(QProcess &p);

    // A run held still inside one write: the first new row of `tabella` for which `condizione`
    // (on NEW) holds makes the database work on it until the run is killed (stalloUcciso).
    void stallo(const QSqlDatabase &q, const QString &tabella, const QString &condizione) const;
    // Waits until the run is held inside that write (false after two minutes), kills it, and
    // takes the stall away: the database as a kill at that instant leaves it.
    bool stalloUcciso(const ScratchDb &db, QSqlDatabase &q, QProcess &run, const QString &tabella) const;
    // Waits until the run is held inside that write (false after two minutes, or when it ended);
    // on PostgreSQL `pidServer` gets its server process. The run is left there.
    bool stalloRaggiunto(const ScratchDb &db, const QSqlDatabase &q, const QProcess &run, int *pidServer = nullptr) const;
    // Takes the stall away (on PostgreSQL, after ending the killed run's server process `pid`).
    void togliStallo(const QSqlDatabase &q, const QString &tabella, int pid) const;

    // The user's saved request as the version before this one saved it: without the rows that
    // name the run's menu entry, workstation and start (a user who updated the program between a
    // run that died and its recovery).
    static void richiestaDellaVersionePrecedente(const QSqlDatabase &q);

    // The documents of a kind ("DDT", "FAT"), one text each: year, number, customer, how many lines,
    // goods and document totals.
    static QStringList documentiConTotali(const QSqlDatabase &q, const QString &tipo);
    // What an undisturbed run into `tipo` (with the options `altri`) gives on a new company, as
    // `letti` reads it; empty without the engine.
    QStringList indisturbata(const QString &tipo, const QStringList &altri,
                             const std::function<QStringList(const QSqlDatabase &)> &letti);

    static int righe(const QSqlDatabase &db, const QString &sql);
    // The rows of a query, each one's values joined by blanks.
    static QStringList testi(const QSqlDatabase &db, const QString &sql);
    // The orders of the fixture's order type not yet fulfilled.
    static int ordiniAperti(const QSqlDatabase &q);
    // Closes the test's connection "controllo".
    static void chiudi(QSqlDatabase &q);

    // The NumRif of the `n`-th (0-based) open order of the fixture's type, in order of number.
    static QString ordineAperto(const QSqlDatabase &q, size_t n);
    // The NumRif of the `n`-th (0-based) order of the fixture's type, in order of number, that
    // moves stock on two lines at least.
    static QString ordineDiMagazzino(const QSqlDatabase &q, size_t n);

    // The database refuses, with "guasto di prova", a row of `tabella` that comes from order
    // `numRif` once `scritte` such rows are there.
    void guasto(const QSqlDatabase &q, const QString &tabella, const QString &numRif, int scritte) const;
    // The same for any new row of `tabella` for which `condizione` (on NEW) holds; with
    // `evento` "UPDATE", for any change of a row to which it holds (OLD named too).
    void guastoSe(const QSqlDatabase &q, const QString &tabella, const QString &condizione,
                  const QString &evento = QStringLiteral("INSERT")) const;
    void togliGuasto(const QSqlDatabase &q, const QString &tabella) const;

    // On SQLite, the file's integrity check.
    static void integrita(const QSqlDatabase &db, MotoreDb engine);

    // What a run of the user that did not end left for the recovery, one text a row: the locks
    // (its mark aside), the registered documents, the saved request and the user's staging of
    // orders, lines and expenses.
    static QStringList lasciatoAlRipristino(const QSqlDatabase &q);
    // The real program on the company as the runs' user, `tasti` typed into its dialog once it is
    // open (Richiesta::tasti()); null, after a failure, when it does not start.
    static std::unique_ptr<ProgrammaDiProva> programma(const ScratchDb &db, const QString &tasti);
    // The program ended by the menu (a failure when it does not end): the texts it showed.
    static QStringList chiuso(ProgrammaDiProva &p);
    // The user of the runs makes a request in the program's dialog (`tasti`, as programma()
    // takes them); once the program has said why it does not carry it out (a text holding
    // `rifiuto`), or after a minute, the menu ends it. The texts it showed.
    static QStringList richiestaRifiutata(const ScratchDb &db, const QString &tasti, const QString &rifiuto);
};

// The same, on one company a test works on: its connection "controllo" and a picture of its
// orders made before anything ran.
class ProvaCrashDitta : public ProvaCrash {
protected:
    // A new company, the test's connection to it and a picture of its orders; false without the
    // engine.
    bool ditta(const std::function<void(QSqlDatabase &)> &prepara = {});
    void TearDown() override;

    std::unique_ptr<ScratchDb> m_db;
    QSqlDatabase m_q;
    std::optional<FotoOrdini> m_prima;
};
