#pragma once
// Names of tables, fields and aliases as they go into a statement for the engine: a plain
// name that no engine reserves goes as written; any other (a bracketed name with blanks or
// signs, a reserved word, letters outside ASCII) goes quoted in the engine's form, with the
// letter case the engine gives the unquoted names the schema was created with.
#include <QString>
#include <QStringView>

// `minuscole`: the engine folds unquoted names to lower case (the dialect tells).
QString nomeSql(QStringView nome, bool minuscole);
// Whether the name must be quoted.
bool nomeDaQuotare(QStringView nome);
