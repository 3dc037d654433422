#pragma once
// The literals of a statement taken out as values: a statement repeated with other keys is then
// one text, which an engine parses, plans and describes once (kept prepared by the route that
// runs it). The text is in the engine's dialect, SQLite's or PostgreSQL's; nothing here depends
// on either.
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

// A literal of the statement bound in its place: a text, a whole number, or (PostgreSQL) a
// decimal number as written, which the server takes as the "numeric" the literal is.
struct ValoreLegato {
    bool testo = false;
    qint64 numero = 0;
    QString stringa;
    bool decimale = false;
};

struct TestoLegato {
    QString sql;
    std::vector<ValoreLegato> valori;
};

// The statement with each text or whole-number literal that stands right after a comparison or
// an assignment ("=") turned into "?", and the values in order; with
// `argomenti`, also those that open or follow a "," in a list (a function's arguments, VALUES),
// which a write may take but a read may not, as they name the columns of its result. A number
// in ORDER BY or GROUP BY is a position and stays, as does anything else (LIMIT's numbers, a
// decimal); a text with parameters or comments of its own is given back whole.
// A whole number with its sign ("= -5", "(-5") is one value. With `decimali` (PostgreSQL, whose
// decimal literal is an exact "numeric") a decimal number is bound too, as written.
TestoLegato legaLetterali(QStringView sql, bool argomenti = false, bool decimali = false);
// The text of legaLetterali with each "?" outside quotes numbered as PostgreSQL wants it ($1,
// $2 ...).
QString numeraSegnaposto(const QString &sql, int quanti);
