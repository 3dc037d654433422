#pragma once
// A company database held against the suite's schema (schema/): the tables and fields the
// program reads or writes. A field a record set does not find reads as empty, so a company that
// lacks one would be fulfilled on defaults, with no word. The tables and fields the program asks
// for before reading them may be missing.
#include <QStringList>

class DatabaseDao;

struct SchemaDitta {
    int tabelleRichieste = 0;   // the schema's tables every company has
    QStringList tabellePresenti; // of those, the ones the database has
    // What the database lacks, each as the message names it ("la tabella MovMagTes", "il campo
    // RagOrd della tabella OrdVenTest"), in the schema's order.
    QStringList mancanze;
};

// An error of the database itself reaches the caller.
SchemaDitta ConfrontaSchemaDitta(const DatabaseDao &db);

// The message that refuses a run over those lacks.
QString TestoMancanzeDatabaseDitta(const QStringList &pMancanze);
