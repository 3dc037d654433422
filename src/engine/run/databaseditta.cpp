/*
 * Returns what the company database on the run's connection lacks of the schema.
 */
#include "databaseditta.h"

#include "connessionedb.h"
#include "contesto.h"

QStringList MancanzeDatabaseDitta() { return ConfrontaSchemaDitta(ggDbAzienda->Database(gsNomeConn)).mancanze; }
