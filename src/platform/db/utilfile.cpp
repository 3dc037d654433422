// UtilGenerali: command-line switches, files and ini files.
#include "utilgenerali.h"

#include "apripercorso.h"
#include "inifile.h"
#include "winpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// A switch word: "/" followed by letters only.
bool parolaOpzione(QStringView w)
{
    if (w.size() < 2 || w.front() != QLatin1Char('/')) return false;
    for (qsizetype i = 1; i < w.size(); ++i)
        if (!w[i].isLetter()) return false;
    return true;
}

// One word of a command text. virgolette marks a word that was double-quoted, which ValoreOpzione
// never takes as a switch, even when it reads "/RO".
struct Parola {
    QString testo;
    bool virgolette = false;
};

// Blanks separate words. A word opening with a quote runs to the closing quote, with "" inside
// giving one ", and an unclosed quote runs to the end. The closing quote ends the word even
// without a blank after it, so "a b"c gives the words a b and c.
std::vector<Parola> parole(const QString &s)
{
    std::vector<Parola> out;
    qsizetype i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i].isSpace()) ++i;
        if (i >= s.size()) break;
        Parola p;
        if (s[i] == QLatin1Char('"')) {
            p.virgolette = true;
            ++i;
            while (i < s.size()) {
                if (s[i] == QLatin1Char('"')) {
                    if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                        p.testo.append(QLatin1Char('"'));
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                p.testo.append(s[i++]);
            }
        } else {
            while (i < s.size() && !s[i].isSpace()) p.testo.append(s[i++]);
        }
        out.push_back(std::move(p));
    }
    return out;
}

QString cartella(const QString &file) { return QFileInfo(file).absolutePath(); }

} // namespace

namespace UtilGenerali {

QString ValoreOpzione(const QString &testo, const QString &nome)
{
    const std::vector<Parola> w = parole(testo);
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i].virgolette || !parolaOpzione(w[i].testo)) continue;
        // The name is compared without the slash, letter case ignored.
        if (QStringView(w[i].testo).mid(1).compare(nome, Qt::CaseInsensitive) != 0) continue;
        QStringList valore;
        size_t j = i + 1;
        // The value is every following word up to the next switch word, rejoined with single
        // blanks. For /DB "C:\Dati\x.mdb" /RO, "db" gives C:\Dati\x.mdb. For /T a   b, "t" gives
        // "a b".
        for (; j < w.size() && (w[j].virgolette || !parolaOpzione(w[j].testo)); ++j) valore << w[j].testo;
        if (valore.isEmpty()) return w[i].testo;
        return valore.join(QLatin1Char(' '));
    }
    return {};
}

bool EsisteFile(const QString &percorso)
{
    // A blank path gives false before any mapping, and the path is trimmed before it is mapped. A
    // directory also gives false.
    if (percorso.trimmed().isEmpty()) return false;
    const QFileInfo fi(mapWindowsPath(percorso.trimmed()));
    return fi.exists() && fi.isFile();
}

QString DirProgramma()
{
    // Before an application object exists, the working directory stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString ComponiPercorso(const QString &base, const QString &drive, const QString &cartellaDati)
{
    QString r;
    for (const QString &parte : {base, drive, cartellaDati}) {
        QString p = parte.trimmed();
        if (p.isEmpty()) continue;
        if (r.isEmpty()) {
            r = p;
            continue;
        }
        const bool fine = r.endsWith(QLatin1Char('\\')) || r.endsWith(QLatin1Char('/'));
        const bool inizio = p.startsWith(QLatin1Char('\\')) || p.startsWith(QLatin1Char('/'));
        // One separator is kept where two parts meet and one is added where neither has it. So
        // ("C:\", "", "\dati") and ("", "C:", "dati") both give "C:\dati", and blank parts are
        // skipped.
        if (fine && inizio) p.remove(0, 1);
        else if (!fine && !inizio) r.append(QLatin1Char('\\'));
        r += p;
    }
    return r;
}

QString LeggiValoreIni(const QString &sezione, const QString &chiave, const QString &predefinito, const QString &fileIni)
{
    return IniFile::load(mapWindowsPath(fileIni)).value(sezione, chiave, predefinito);
}

QString FileIniScelta(const QString &fileIni, const QString &iniScelta)
{
    if (iniScelta.trimmed().isEmpty()) return {};
    const QString scelta = mapWindowsPath(iniScelta.trimmed());
    // A relative choice is resolved against the absolute folder of the mapped main ini file. An
    // absolute one is kept as mapped.
    return QFileInfo(scelta).isRelative() ? QDir(cartella(mapWindowsPath(fileIni))).filePath(scelta) : scelta;
}

int32_t LeggiChiaveIni(const QString &sezione, const QString &chiave, const Variant &predefinito, Variant &valore,
                       const QString &fileIni, const QString &iniScelta)
{
    const QString principale = mapWindowsPath(fileIni);
    const QString scelta = FileIniScelta(fileIni, iniScelta);
    // The chosen file is read only when one is named, and it wins only when it holds the key.
    // Otherwise the main ini file is read, and the default is used only when neither has the key.
    if (!scelta.isEmpty()) {
        if (const auto v = IniFile::load(scelta).value(sezione, chiave)) {
            valore = Variant(*v);
            return 0;
        }
    }
    if (const auto v = IniFile::load(principale).value(sezione, chiave)) {
        valore = Variant(*v);
        return 0;
    }
    valore = predefinito;
    return 1;
}

int32_t RecuperaDatabase(const QString &nomeDb)
{
    const QString percorso = mapWindowsPath(nomeDb.trimmed());
    // Answers 0 only for an existing regular file that fileIntegro accepts. A missing path gives
    // 1, as a rejected file does.
    return QFileInfo(percorso).isFile() && fileIntegro(percorso) ? 0 : 1;
}

} // namespace UtilGenerali
