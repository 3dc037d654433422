#pragma once
// What the runs stopped by the company's database share: a few orders to fulfil, the error lines
// of a run's list, the server's statement time limit, a run held while another user holds a row
// (its session ended meanwhile when asked), and the company as a finished run leaves it.
#include "evasionereale.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

// The error lines of a run's list ("Errore n°...").
int righeErrore(const QString &giornale);
// The lines of what a run showed that hold the text.
QStringList righeCon(const QString &giornale, const QString &testo);

// Orders of four customers, each with a line of ART00001 and one of ART00003.
void quattroOrdini(EvasioneReale &r);
// Those orders in a company on PostgreSQL, with the statements run on it after them; null when
// the test is skipped (or failed) without a server.
std::unique_ptr<EvasioneReale> quattroOrdiniSuPostgreSQL(const QStringList &preparazione);
// Those four orders fulfilled, one delivery-note line each of their lines, nothing committed,
// locked or registered any more.
void quattroOrdiniEvasi(EvasioneReale &r);
// The recovery finishes what a stopped run left, a run the rest, and the four orders are as an
// undisturbed run leaves them.
void finitiDalRipristino(EvasioneReale &r);

// When the run left work for the recovery (documents registered, orders, documents or movements
// locked), its list says to run the recovery.
void ripristinoChiestoSeLasciato(EvasioneReale &r, const QString &giornale);

// A trigger function that sleeps as long as a test waits (PostgreSQL), for a statement held at a
// chosen stage until the test or the server's time limit ends it.
extern const QString kDorme;
// The statement that gives the company's PostgreSQL database a statement time limit of `ms`
// (0: none), for the sessions that start after it.
QString tempoMassimo(int ms);

// The same limit given, or taken away (0), from the server's own database: neither the test's
// connections to the company nor the statement that sets it are held to it.
void limiteDelServer(EvasioneReale &r, int ms);

// The backend of the company's database that waits, for a lock or in a trigger's sleep, other
// than `escluso` and the connection's own; 0 when none waits.
int backendFermo(QSqlDatabase &d, int escluso);

// A run that waits while another user holds what `altrui` takes (in a transaction of its own;
// "" for nothing), or while a trigger of the company sleeps; its session ended by the server
// meanwhile when asked (else the server's own limits end the wait). Its exit code, and what it
// showed into `giornale`.
int runFermato(EvasioneReale &r, const QString &altrui, bool terminaSessione, QString &giornale);
