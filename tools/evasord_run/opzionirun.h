#pragma once
// evasord_run's command line: each option with its Italian description, the help that lists
// them, and the reading of the arguments.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// The options into the parser (without Qt's own help option, whose texts are English).
void PreparaOpzioni(QCommandLineParser &p);

// The help: usage, what the tool does, the options with their descriptions, the exit codes.
QString AiutoRun();

// Reads the arguments (the program's name first). nullopt when they are right, else what is
// wrong with them: an unknown option, a missing value, an argument that is no option.
std::optional<QString> LeggiOpzioni(QCommandLineParser &p, const QStringList &argomenti);
