/*
 * Turns the schema text into tables and fields and those tables into DDL for one engine. Parsing
 * reads the text line by line: a "table" line opens a table, and the key, unique, index and field
 * lines that follow attach to it. Each table is checked when the next "table" line arrives or the
 * text ends. Schema::suite parses the built-in text once and shares the result. createStatements
 * derives every CREATE statement from the parsed tables, and create runs them inside one
 * transaction.
 */
#include "suiteschema.h"

#include "apperror.h"
#include "currency.h"
#include "textcompare.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

// Generated at build time from suite_schema.txt.
extern const char *const kSuiteSchemaText;

namespace suite {

namespace {

const QString kSource = QStringLiteral("suite_schema");

// Every parse error is InvalidCall with the line number in front, e.g. "Schema, riga 12: campo non
// valido".
AppError schemaError(int lineNo, const QString &what)
{
    return AppError(ErrNum::InvalidCall,
                    QStringLiteral("Schema, riga %1: %2").arg(lineNo).arg(what), kSource);
}

// Only "text(N)" carries a length: "text(30)" gives Text with length 30. Every other known name
// leaves the length at 0. An unknown name gives nullopt, which the caller reports as an invalid
// field.
std::optional<FieldType> typeFromName(const QString &name, int *length)
{
    static const QRegularExpression textN(QStringLiteral("^text\\((\\d+)\\)$"));
    *length = 0;
    if (const auto m = textN.match(name); m.hasMatch()) {
        *length = m.captured(1).toInt();
        return FieldType::Text;
    }
    static const std::pair<const char *, FieldType> names[] = {
        {"memo", FieldType::Memo},         {"int16", FieldType::Integer}, {"int32", FieldType::Long},
        {"double", FieldType::Double},     {"currency", FieldType::Currency},
        {"date", FieldType::Date},         {"datetime", FieldType::DateTime},
        {"bool", FieldType::Boolean}};
    for (const auto &[n, t] : names)
        if (name == QLatin1String(n))
            return t;
    return std::nullopt;
}

// "Periodo{1..12}" gives Periodo1 .. Periodo12; any other name stands for itself.
QStringList expandName(const QString &name, int lineNo)
{
    // The prefix and suffix both stay on each name: "A{0..2}B" gives A0B, A1B and A2B.
    static const QRegularExpression range(QStringLiteral("^(\\w*)\\{(\\d+)\\.\\.(\\d+)\\}(\\w*)$"));
    const auto m = range.match(name);
    if (!m.hasMatch()) {
        // A plain name must start with a letter, so "1Anno" or "Anno-2" throws.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z]\\w*$"));
        if (!plain.match(name).hasMatch())
            throw schemaError(lineNo, QStringLiteral("nome non valido \"%1\"").arg(name));
        return {name};
    }
    const int from = m.captured(2).toInt(), to = m.captured(3).toInt();
    // A reversed range throws, and so does one wider than 101 names; "{5..5}" is allowed and gives
    // a single name.
    if (from > to || to - from > 100)
        throw schemaError(lineNo, QStringLiteral("intervallo non valido \"%1\"").arg(name));
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << m.captured(1) + QString::number(i) + m.captured(4);
    return out;
}

// This runs only once a table is complete, so every index field has already been declared. The
// line number is that of the table's "table" line. Key, unique and index fields must all name
// existing fields, matched ignoring case.
void checkTable(const TableDef &t, int lineNo)
{
    if (t.primaryKey.isEmpty())
        throw schemaError(lineNo, QStringLiteral("la tabella %1 non ha chiave").arg(t.name));
    auto checkFields = [&](const QStringList &fields) {
        for (const QString &f : fields)
            if (!t.field(f))
                throw schemaError(lineNo, QStringLiteral("%1.%2 non esiste").arg(t.name, f));
    };
    checkFields(t.primaryKey);
    for (const auto &u : t.uniqueIndexes)
        checkFields(u);
    for (const auto &x : t.indexes)
        checkFields(x);
}

QString columnDef(const TableDef &t, const FieldDef &f, MotoreDb engine)
{
    QString def = f.name + QLatin1Char(' ') + sqlType(f, engine);
    // Key fields are NOT NULL on both engines; the index code relies on this when it leaves key
    // fields without NULLS FIRST.
    if (t.isKeyField(f.name))
        def += QStringLiteral(" NOT NULL");
    if (f.defaultValue) {
        QString valore = *f.defaultValue;
        // A SQLite currency column holds scaled integer units, so a default written as a decimal
        // is rewritten in units. A literal that Currency::parse rejects is kept as written.
        if (f.type == FieldType::Currency && engine == MotoreDb::SQLite)
            if (const auto c = Currency::parse(valore)) valore = QString::number(c->units());
        def += QStringLiteral(" DEFAULT ") + valore;
    }
    return def;
}

} // namespace

MotoreDb engineOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE") ? MotoreDb::SQLite : MotoreDb::PostgreSQL;
}

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Text: return QStringLiteral("text");
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::Integer: return QStringLiteral("int16");
    case FieldType::Long: return QStringLiteral("int32");
    case FieldType::Double: return QStringLiteral("double");
    case FieldType::Currency: return QStringLiteral("currency");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Boolean: return QStringLiteral("bool");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

// A linear scan that returns the first field whose name matches ignoring case.
const FieldDef *TableDef::field(QStringView fieldName) const
{
    for (const FieldDef &f : fields)
        if (textEquals(f.name, fieldName))
            return &f;
    return nullptr;
}

bool TableDef::isKeyField(QStringView fieldName) const
{
    for (const QString &k : primaryKey)
        if (textEquals(k, fieldName))
            return true;
    return false;
}

Schema Schema::parse(QStringView text)
{
    Schema s;
    TableDef *cur = nullptr;
    int tableLine = 0;
    // Anything after "#" is a comment. Words are split on single spaces, so runs of spaces are
    // ignored, but tabs are not separators.
    const auto lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QStringView line = lines[i];
        if (const auto hash = line.indexOf(QLatin1Char('#')); hash >= 0)
            line = line.left(hash);
        QStringList words = line.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString head = words[0];
        if (head == QLatin1String("table")) {
            // "table Name optional" marks the table optional; any other third word, or more words,
            // throws.
            const bool facoltativa = words.size() == 3 && words[2] == QLatin1String("optional");
            if (words.size() != 2 && !facoltativa)
                throw schemaError(lineNo, QStringLiteral("\"table\" vuole un nome"));
            // The previous table is checked here, before the new one is added, so its errors
            // surface at its own line.
            if (cur)
                checkTable(*cur, tableLine);
            if (s.table(words[1]))
                throw schemaError(lineNo, QStringLiteral("tabella %1 ripetuta").arg(words[1]));
            // This only checks that the table name is well formed. The name is stored as written,
            // not expanded.
            expandName(words[1], lineNo);
            s.m_tables.push_back(TableDef{words[1], {}, {}, {}, {}, facoltativa});
            // cur points into m_tables, and a push_back can move the elements. It is reset after
            // every table push, and field lines only grow cur->fields, so the pointer stays valid
            // until the next table.
            cur = &s.m_tables.back();
            tableLine = lineNo;
            continue;
        }
        if (!cur)
            throw schemaError(lineNo, QStringLiteral("riga fuori da una tabella"));
        if (head == QLatin1String("key") || head == QLatin1String("unique") || head == QLatin1String("index")) {
            const QStringList fields = words.mid(1);
            if (fields.isEmpty())
                throw schemaError(lineNo, QStringLiteral("\"%1\" senza campi").arg(head));
            if (head == QLatin1String("key")) {
                // Each table has exactly one key line, whereas unique and index lines may repeat.
                if (!cur->primaryKey.isEmpty())
                    throw schemaError(lineNo, QStringLiteral("chiave ripetuta"));
                cur->primaryKey = fields;
            } else if (head == QLatin1String("unique")) {
                cur->uniqueIndexes.push_back(fields);
            } else {
                cur->indexes.push_back(fields);
            }
            continue;
        }
        // <Field> <type> [default <value>] [optional]
        const bool facoltativo = words.size() > 2 && words.back() == QLatin1String("optional");
        if (facoltativo)
            words.removeLast();
        int length = 0;
        const auto type = words.size() >= 2 ? typeFromName(words[1], &length) : std::nullopt;
        if (!type || (words.size() != 2 && words.size() != 4)
            || (words.size() == 4 && words[2] != QLatin1String("default")))
            throw schemaError(lineNo, QStringLiteral("campo non valido"));
        std::optional<QString> def;
        if (words.size() == 4) {
            bool isNumber = false;
            // The default must read as a number: "0", "-1" and "1.5" pass, while a quoted text
            // default throws.
            words[3].toDouble(&isNumber);
            if (!isNumber)
                throw schemaError(lineNo, QStringLiteral("valore predefinito non numerico"));
            def = words[3];
        }
        // Every expanded name gets the same type, length, default and optional flag. A repeat is
        // caught even when it comes from another range on the same table.
        for (const QString &name : expandName(head, lineNo)) {
            if (cur->field(name))
                throw schemaError(lineNo, QStringLiteral("campo %1 ripetuto").arg(name));
            cur->fields.push_back(FieldDef{name, *type, length, def, facoltativo});
        }
    }
    // The last table has no following "table" line to trigger its check, so it is checked here.
    if (cur)
        checkTable(*cur, tableLine);
    return s;
}

QString Schema::suiteText()
{
    return QString::fromUtf8(kSuiteSchemaText);
}

const Schema &Schema::suite()
{
    // This is built on the first call and kept for the program's life. A malformed built-in text
    // throws from that first call and from each later one, because the static is never set.
    static const Schema s = parse(suiteText());
    return s;
}

const TableDef *Schema::table(QStringView name) const
{
    for (const TableDef &t : m_tables)
        if (textEquals(t.name, name))
            return &t;
    return nullptr;
}

const TableDef &Schema::tableOrThrow(QStringView name) const
{
    if (const TableDef *t = table(name))
        return *t;
    throw AppError(ErrNum::InvalidCall, QStringLiteral("Tabella inesistente: ") + name.toString(), kSource);
}

QString sqlType(const FieldDef &field, MotoreDb engine)
{
    const bool lite = engine == MotoreDb::SQLite;
    switch (field.type) {
    case FieldType::Text:
        // On PostgreSQL citext drops the declared length; only SQLite's VARCHAR keeps it.
        return lite ? QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(field.length) : QStringLiteral("citext");
    case FieldType::Memo:
        return lite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("citext");
    case FieldType::Integer:
    case FieldType::Boolean:
        return lite ? QStringLiteral("SMALLINT") : QStringLiteral("smallint");
    case FieldType::Long:
        return lite ? QStringLiteral("INTEGER") : QStringLiteral("integer");
    case FieldType::Double:
        return lite ? QStringLiteral("DOUBLE") : QStringLiteral("double precision");
    case FieldType::Currency:
        // SQLite: the amount's ten-thousandths in an INTEGER, exact over the whole currency range.
        return lite ? QStringLiteral("CURRENCY_E4") : QStringLiteral("numeric(19,4)");
    case FieldType::Date:
        return lite ? QStringLiteral("DATE") : QStringLiteral("date");
    case FieldType::DateTime:
        return lite ? QStringLiteral("DATETIME") : QStringLiteral("timestamp(0) without time zone");
    }
    return {};
}

QStringList Schema::createStatements(MotoreDb engine) const
{
    QStringList out;
    // The citext extension must exist before any table uses that type, so its statement comes
    // first.
    if (engine == MotoreDb::PostgreSQL)
        out << QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext");
    for (const TableDef &t : m_tables) {
        QStringList cols;
        for (const FieldDef &f : t.fields)
            cols << columnDef(t, f, engine);
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
        out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.name, cols.join(QStringLiteral(",\n  ")));
        // Index names are numbered per table and per kind, e.g. FatDett_u1, FatDett_u2 and then
        // FatDett_i1, because n restarts for plain indexes.
        int n = 0;
        for (const QStringList &u : t.uniqueIndexes)
            out << QStringLiteral("CREATE UNIQUE INDEX %1_u%2 ON %1 (%3)")
                       .arg(t.name)
                       .arg(++n)
                       .arg(u.join(QStringLiteral(", ")));
        n = 0;
        for (const QStringList &x : t.indexes) {
            // PostgreSQL sorts Nulls last unless told; the suite's SQL sorts them as the lowest
            // values ("NULLS FIRST" ascending, "NULLS LAST" descending), and an index in that
            // order serves both directions without a sort.
            QStringList campi;
            for (const QString &f : x)
                campi << (engine == MotoreDb::PostgreSQL && !t.isKeyField(f) ? f + QStringLiteral(" NULLS FIRST") : f);
            out << QStringLiteral("CREATE INDEX %1_i%2 ON %1 (%3)")
                       .arg(t.name)
                       .arg(++n)
                       .arg(campi.join(QStringLiteral(", ")));
        }
    }
    return out;
}

void Schema::create(QSqlDatabase &db, MotoreDb engine) const
{
    // All statements run in one transaction. A failure rolls back what was already executed, so
    // the database gets either the whole schema or none of it.
    if (!db.transaction())
        throw AppError(ErrNum::InvalidCall, db.lastError().text(), kSource);
    QSqlQuery q(db);
    for (const QString &sql : createStatements(engine)) {
        if (!q.exec(sql)) {
            const QString msg = q.lastError().text();
            // The query is finished before rollback and before commit, so that no open statement
            // remains on the connection when the transaction ends.
            q.finish();
            db.rollback();
            throw AppError(ErrNum::InvalidCall, QStringLiteral("Creazione dello schema: ") + msg, kSource);
        }
    }
    q.finish();
    if (!db.commit())
        throw AppError(ErrNum::InvalidCall, db.lastError().text(), kSource);
}

} // namespace suite
