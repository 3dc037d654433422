#pragma once
// What a name that is there already is, in the words a tool refuses it with ("una cartella",
// "una FIFO", "un database SQLite", "un file di 12 byte").
#include <QString>
#include <sys/stat.h>

// `st` as lstat gave it for `percorso`.
QString cheCosE(const QString &percorso, const struct stat &st);
