/*
 * Reads the menu server's configuration, from a file or from a text, into a MenuConfig plus the
 * journal path. leggiFileServerMenu checks the path, the size and the bytes before handing the
 * file to IniFile. parse then reads [Server], [Programma], the [Lancio] sections, [ParametriMenu],
 * [ParametriPersonali] and [TastiCtrl]. Values go through typedValue, and any value or key it
 * cannot read stops the read with an AppError naming it rather than falling back to a default.
 * leggiTestoServerMenu skips the file checks and parses the given text directly.
 */
#include "serverconfigfile.h"

#include "apperror.h"
#include "inifile.h"
#include "numparse.h"
#include "textcompare.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Every value or key that parse rejects ends here, as a TypeMismatch naming `what`.
[[noreturn]] void badValue(const QString &what)
{
    throw AppError(ErrNum::TypeMismatch, QStringLiteral("Valore non valido nella configurazione: ") + what,
                   QStringLiteral("ServerMenu"));
}

Date parseDate(const QString &text, const QString &where)
{
    const auto d = Date::parse(text.trimmed());
    if (!d)
        badValue(where);
    return *d;
}

// For "@Integer 2", body is "Integer 2", the blank is at 7, type is "Integer" and arg is "2",
// giving int16 2. "@@x" gives the text "@x". "@Empty 1" and unknown types fall to the last branch
// and fail.
Variant typedValue(const QString &text, const QString &where)
{
    if (!text.startsWith(u'@'))
        return text;
    if (text.startsWith(QStringLiteral("@@")))
        return text.mid(1);
    const QString body = text.mid(1);
    const qsizetype blank = body.indexOf(u' ');
    const QString type = blank < 0 ? body : body.left(blank);
    const QString arg = blank < 0 ? QString() : body.mid(blank + 1).trimmed();
    bool ok = true;
    Variant v;
    if (textEquals(type, u"Empty") && arg.isEmpty()) {
        v = Variant();
    } else if (textEquals(type, u"Null") && arg.isEmpty()) {
        v = Variant::null();
    } else if (textEquals(type, u"Boolean")) {
        ok = textEquals(arg, u"True") || textEquals(arg, u"False");
        v = textEquals(arg, u"True");
    } else if (textEquals(type, u"Integer")) {
        const int n = arg.toInt(&ok);
        // toInt accepts any int, so the range is checked here: "@Integer 40000" fails, while
        // "@Long 40000" passes.
        ok = ok && n >= INT16_MIN && n <= INT16_MAX;
        v = static_cast<int16_t>(n);
    } else if (textEquals(type, u"Long")) {
        v = static_cast<int32_t>(arg.toInt(&ok));
    } else if (textEquals(type, u"Double")) {
        const auto d = parseNumber(arg);
        ok = d.has_value();
        v = d.value_or(0.0);
    } else if (textEquals(type, u"Currency")) {
        const auto c = Currency::parse(arg);
        ok = c.has_value();
        v = c.value_or(Currency());
    } else if (textEquals(type, u"Date")) {
        // A bad date throws inside parseDate, with the same key name, before ok is checked.
        v = parseDate(arg, where);
    } else {
        ok = false;
    }
    if (!ok)
        badValue(where);
    return v;
}

// 321: the run-time's "invalid file format"; 75: a path that is no file to read.
constexpr int32_t kErrFormato = 321, kErrPercorso = 75;

[[noreturn]] void nonLeggibile(const QString &path, const QString &perche, int32_t numero = kErrPercorso)
{
    throw AppError(numero, QStringLiteral("File di configurazione non leggibile: %1 (%2)").arg(path, perche),
                   QStringLiteral("ServerMenu"));
}

// A configuration is a text of sections and their keys: a binary file, a section left open or a
// line that is neither would otherwise be read as an empty or partial configuration, and a
// program would go on with defaults that nobody chose.
void controllaTesto(const QString &path, const QByteArray &testo)
{
    // Any control byte except tab, LF and CR, and also DEL, is refused as a format error. Bytes of
    // 0x80 and above pass, so UTF-8 text is accepted.
    for (const char c : testo) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F)
            nonLeggibile(path, QStringLiteral("non è un file di testo"), kErrFormato);
    }
    int numero = 0;
    // The BOM is dropped so that a first line starting with "[" is still seen as a section. numero
    // counts blank and comment lines too, so it matches the line in an editor.
    for (const QByteArray &grezza : (testo.startsWith("\xEF\xBB\xBF") ? testo.mid(3) : testo).split('\n')) {
        ++numero;
        const QByteArray riga = grezza.trimmed();
        if (riga.isEmpty() || riga.startsWith(';'))
            continue;
        // A section line only needs a "]" somewhere; any other line needs an "=". "[Server" fails
        // as a section left open.
        if (riga.startsWith('[') ? !riga.contains(']') : !riga.contains('='))
            nonLeggibile(path,
                         riga.startsWith('[') ? QStringLiteral("sezione non chiusa alla riga %1").arg(numero)
                                              : QStringLiteral("riga %1 senza sezione né chiave=valore").arg(numero),
                         kErrFormato);
    }
}

RichiestaLancio readLaunch(const IniFile &ini, const QString &section)
{
    return RichiestaLancio{ini.value(section, QStringLiteral("Param"), {}),
                           ini.value(section, QStringLiteral("ChiLancia"), {}),
                           ini.value(section, QStringLiteral("KeySecLancia"), {}),
                           ini.value(section, QStringLiteral("ParamLancia"), {}),
                           ini.value(section, QStringLiteral("TipoForm"), {})};
}

ServerMenuFile parse(const IniFile &ini)
{
    ServerMenuFile f;
    MenuConfig &c = f.config;
    const QString server = QStringLiteral("Server");
    c.utente = ini.value(server, QStringLiteral("Utente"), {});
    c.terminale = ini.value(server, QStringLiteral("Terminale"), {});
    // An empty or absent DataLavoro leaves dataLavoro unset.
    if (const auto d = ini.value(server, QStringLiteral("DataLavoro")); d && !d->isEmpty())
        c.dataLavoro = parseDate(*d, QStringLiteral("DataLavoro"));
    c.fileIni = ini.value(server, QStringLiteral("FileIni"), {});
    c.procCorrente = ini.value(server, QStringLiteral("ProcCorrente"), {});
    f.giornale = ini.value(server, QStringLiteral("Giornale"), {});

    const QString prog = QStringLiteral("Programma");
    c.programma = ini.value(prog, QStringLiteral("Percorso"), {});
    // The switches are read with no default, so an absent switch stays distinct from an empty one.
    c.switchM = ini.value(prog, QStringLiteral("M"));
    c.switchP = ini.value(prog, QStringLiteral("P"));
    c.switchF = ini.value(prog, QStringLiteral("F"));
    c.switchI = ini.value(prog, QStringLiteral("I"));

    // "Lancio" (any letter case) is the current request. "Lancio KEY2" is stored under "KEY2"; a
    // repeated name keeps the last.
    for (const QString &section : ini.sections()) {
        if (textEquals(section, u"Lancio"))
            c.lancio = readLaunch(ini, section);
        else if (section.startsWith(QStringLiteral("Lancio "), Qt::CaseInsensitive))
            c.lanci[section.mid(7).trimmed()] = readLaunch(ini, section);
    }

    const QString menu = QStringLiteral("ParametriMenu");
    for (const QString &key : ini.keys(menu))
        c.parametri.emplace(key, typedValue(ini.value(menu, key, {}), key));
    const QString pers = QStringLiteral("ParametriPersonali");
    for (const QString &key : ini.keys(pers)) {
        // For "Tutti.Massimizzato", dot is 5, giving section "Tutti" and name "Massimizzato". A
        // key with no dot, or starting with one, is refused. Only the first dot splits the key.
        const qsizetype dot = key.indexOf(u'.');
        if (dot <= 0)
            badValue(key);
        c.parametri.emplace(MenuConfig::chiavePersonale(key.left(dot), key.mid(dot + 1)),
                            typedValue(ini.value(pers, key, {}), key));
    }
    const QString tasti = QStringLiteral("TastiCtrl");
    for (const QString &key : ini.keys(tasti)) {
        bool ok = false;
        const int code = key.toInt(&ok);
        // The key must be an int16 number such as "-66"; a code that repeats keeps its last value.
        if (!ok || code < INT16_MIN || code > INT16_MAX)
            badValue(key);
        c.tastiCtrl[static_cast<int16_t>(code)] = typedValue(ini.value(tasti, key, {}), key);
    }
    return f;
}

} // namespace

Variant valoreConfigurazione(const QString &text)
{
    // The text itself is the name in the error message.
    return typedValue(text, text);
}

ServerMenuFile leggiFileServerMenu(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(ErrNum::FileNotFound, QStringLiteral("File di configurazione non trovato: ") + path,
                       QStringLiteral("ServerMenu"));
    if (info.isDir())
        nonLeggibile(path, QStringLiteral("è una cartella"));
    // a device or a pipe (/dev/zero) would be read without end
    if (!info.isFile())
        nonLeggibile(path, QStringLiteral("non è un file di testo"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        nonLeggibile(path, f.errorString());
    // Reading one byte more than kMaxSize shows an oversized file without reading it all.
    // IniFile::load then reads the file again from the path.
    const QByteArray testo = f.read(IniFile::kMaxSize + 1);
    if (testo.size() > IniFile::kMaxSize)
        nonLeggibile(path, QStringLiteral("più grande di %1 byte").arg(IniFile::kMaxSize));
    controllaTesto(path, testo);
    return parse(IniFile::load(path));
}

ServerMenuFile leggiTestoServerMenu(const QString &text)
{
    // None of the file checks run here, so only IniFile and the value parsing judge the text.
    return parse(IniFile::fromText(text));
}
