#pragma once
// Whether the company database has every table and field of the suite that the program reads
// or writes (schemaditta.h).
#include "schemaditta.h"

#include <QStringList>

// What the company database lacks, each as the message names it, in the schema's order; empty
// when nothing. An error of the database itself reaches the caller.
QStringList MancanzeDatabaseDitta();
