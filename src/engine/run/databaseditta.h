#pragma once
// Whether the company database has every table and field of the suite that the program reads
// or writes: a field a record set does not find reads as empty, so a company file that lacks one
// would be fulfilled on defaults, with no word. The tables and fields the program asks for
// before reading them may be missing.
#include <QStringList>

// What the company database lacks, each as the message names it ("la tabella MovMagTes", "il
// campo RagOrd della tabella OrdVenTest"), in the schema's order; empty when nothing. An error
// of the database itself reaches the caller.
QStringList MancanzeDatabaseDitta();

// The message that refuses a run over those lacks.
QString TestoMancanzeDatabaseDitta(const QStringList &pMancanze);
