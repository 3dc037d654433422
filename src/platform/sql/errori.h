#pragma once
// The database errors in the numbering the suite's callers test (Jet's), with Italian
// descriptions, and the error of what an engine reported, numbered by its route's table.
#include "apperror.h"

#include <QString>
#include <cstdint>

namespace ErrDb {
inline constexpr int32_t ChiaveDuplicata = 3022;    // duplicate value in a unique key
inline constexpr int32_t FileNonTrovato = 3024;     // database file not found
inline constexpr int32_t SolaLettura = 3027;        // record set or field not updatable
inline constexpr int32_t PasswordNonValida = 3031;  // wrong database password
inline constexpr int32_t AccessoNegato = 3059;      // server login refused
inline constexpr int32_t ParametriInsufficienti = 3061; // a statement names a field no table has
inline constexpr int32_t CampoSconosciuto = 3070;   // criterion names no field of the set
inline constexpr int32_t TabellaInesistente = 3078; // a statement names a table the database lacks
inline constexpr int32_t Sintassi = 3075;           // statement the translator cannot read
inline constexpr int32_t FunzioneSconosciuta = 3085; // a function the dialect does not have
inline constexpr int32_t NessunRecordCorrente = 3021;
inline constexpr int32_t SenzaAddNewEdit = 3020;    // Update or a field write without AddNew/Edit
inline constexpr int32_t RecordEliminato = 3167;
inline constexpr int32_t CampoTroppoPiccolo = 3163;
inline constexpr int32_t OdbcFallito = 3146;        // any other failure of the engine
inline constexpr int32_t ModificatoDaAltri = 3197;  // changed by another user since it was read
inline constexpr int32_t Bloccato = 3260;           // locked by another user
inline constexpr int32_t ElementoNonTrovato = 3265; // no field (or table) of that name
inline constexpr int32_t NonDatabase = 3343;        // the file is not a database
// The database itself lost: nothing more can be read or written until it is back.
inline constexpr int32_t DiscoPieno = 3026;         // no room left on the database's disk
inline constexpr int32_t ErroreDisco = 3043;        // the disk failed a read or a write
inline constexpr int32_t FileNonScrivibile = 3051;  // the database file cannot be written
inline constexpr int32_t ConnessionePersa = 3151;   // the link with the database server is gone
} // namespace ErrDb

// Whether a Jet number is one of the database itself lost (its link, its disk, its file), as
// against an error of one statement or one record.
bool eDatabasePerso(int32_t numero);
// Whether a Jet number is one of the database's (Jet's 3000s): a statement the database did not
// carry out, as against an error of the program's own arithmetic or checks.
bool eErroreDatabase(int32_t numero);

// An error of the library with its standard Italian description; `dettaglio` (the engine's own
// message, a name) is appended when given.
AppError erroreDb(int32_t numero, const QString &dettaglio = {});
AppError erroreSintassi(const QString &dettaglio);

struct GuastoMotore;
// A route's table of what its engine reports (SQLite's result codes, a server's SQLSTATE): the
// Jet number of a failure.
using TabellaGuasti = int32_t (*)(const GuastoMotore &);

// What an engine reported for a failed statement.
struct GuastoMotore {
    TabellaGuasti tabella = nullptr; // the table of the route that met it
    int codice = 0;                  // the engine's own result code (SQLite's extended code)
    QString statoSql;                // SQLSTATE of the diagnostic (PostgreSQL)
    QString messaggio;               // the engine's text
};

// The Jet number of an engine failure: the library's own mark "Jet:<n>" in the engine's text
// (an error raised by the library's functions inside the engine), else the route's table, else
// 3146. The tables give: locked 3260, deadlock 3260, serialisation 3197, duplicate key 3022,
// not a database 3343, value too long 3163; the database lost: its disk full 3026, a disk
// error 3043, its file not writable 3051, the server's link gone 3151 (with the server's
// shutdown of the session); the run-time's errors of Jet's arithmetic and functions (overflow
// 6, division by zero 11, wrong type 13, invalid argument 5); a statement beyond the engine's
// limits 3075; anything else 3146.
int32_t numeroJet(const GuastoMotore &g);
// The error to raise for it: the run-time's and Jet's own numbers with their Italian text
// alone, a link lost with the server's own words of it, any other failure with the engine's
// message.
AppError erroreMotore(const GuastoMotore &g);
// The same error for a statement that only reads: a lock that held it up says it could not
// read (the standard text speaks of an update).
AppError inLettura(const AppError &e);
// The server's own words in a failure's text: the line that gives its severity (FATAL, PANIC),
// without it, or else the first line.
QString paroleDelServer(const QString &messaggio);
