#pragma once
// The demo company in a SQLite file, built beside the name given and then given that name: the
// name must be free, or an empty file (which holds nothing to lose). Anything else there (a
// file with data, a company among them, a folder, a link, a FIFO, a journal of SQLite left by
// a database of that name) is never written over.
#include "companyfixture.h"

#include <QString>

// Builds the company into the file (folders made as needed) and returns its absolute path.
// Raises AppError, saying what is in the way or what failed (SQLite's words): nothing of the
// build is left then, and nothing that was there is touched.
QString creaInFile(const QString &percorso, const suite::FixtureOptions &opzioni);
