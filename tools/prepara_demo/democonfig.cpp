/*
 * Writes the three demo files into one folder: suite.ini and ditta.ini with fixed contents, and
 * servermenu.ini built from the fixture's menu parameters plus the caller's. fileDemo names the
 * three paths, and scrivi creates missing folders and writes each file from scratch, raising 75
 * when it cannot. testo adjusts each menu parameter value so that reading servermenu.ini back
 * gives the text that was meant.
 */
#include "democonfig.h"

#include "apperror.h"
#include "companyfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr int32_t kErrPercorso = 75;

// A value as the configuration file reads it back as text: "@" begins a typed value, and one
// pair of enclosing quotes is taken off.
QString testo(const QString &v)
{
    // A leading "@" is doubled, and a value enclosed in matching quotes gets one more pair. The
    // reader takes off that added pair, so "\"x\"" is written as "\"\"x\"\"" and "@Long 3" as
    // "@@Long 3". A lone quote (size 1) is left as it is.
    const QString t = v.startsWith(u'@') ? u'@' + v : v;
    const bool traVirgolette = t.size() >= 2 && t.front() == t.back() && (t.front() == u'"' || t.front() == u'\'');
    return traVirgolette ? u'"' + t + u'"' : t;
}

void scrivi(const QString &percorso, const QString &contenuto)
{
    // The result of mkpath is not checked; a folder that cannot be made shows up as the open below
    // failing.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    // Truncate makes an existing file be rewritten whole rather than partly overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(kErrPercorso, QStringLiteral("Impossibile scrivere ") + percorso, QStringLiteral("prepara_demo"));
    f.write(contenuto.toUtf8());
}

} // namespace

FileDemo fileDemo(const QString &cartella)
{
    const QDir dir(cartella);
    return {dir.absoluteFilePath(QStringLiteral("suite.ini")), dir.absoluteFilePath(QStringLiteral("ditta.ini")),
            dir.absoluteFilePath(QStringLiteral("servermenu.ini"))};
}

FileDemo scriviConfigurazioneDemo(const ConfigurazioneDemo &c)
{
    const FileDemo f = fileDemo(c.cartella);

    scrivi(f.suiteIni, QStringLiteral("[Parametri Generali]\n"
                                      "OrdIniDBase=ditta.ini\n"
                                      "BeepCome=\n"
                                      "\n"
                                      "[Risoluzione Video]\n"
                                      "Generale=1\n"));
    scrivi(f.dittaIni, QStringLiteral("[Configurazioni]\n"
                                      "FormatData=dd/mm/yyyy\n"));

    suite::FixtureOptions opzioni;
    opzioni.year = c.anno;
    // The order of the inserts matters: the fixture's parameters come first, then the fixed ones,
    // then the caller's. QMap::insert replaces an existing key, so the caller's values win.
    QMap<QString, QString> parametri = suite::menuParameters(opzioni);
    parametri.insert(QStringLiteral("NomeDBAzie"), c.database);
    parametri.insert(QStringLiteral("ConnectDBAzie"), QString());
    parametri.insert(QStringLiteral("VersMenu"), QStringLiteral("1.07"));
    parametri.insert(QStringLiteral("Versione"), QStringLiteral("0.1"));
    parametri.insert(QStringLiteral("DataVersione"), QStringLiteral("2024"));
    for (auto it = c.parametri.cbegin(); it != c.parametri.cend(); ++it)
        parametri.insert(it.key(), it.value());

    QString s;
    QTextStream out(&s);
    out << "[Server]\n"
        << "Utente=" << c.utente << "\n"
        << "Terminale=" << c.terminale << "\n"
        << "DataLavoro=30/06/" << c.anno << "\n"
        << "FileIni=" << f.suiteIni << "\n"
        << "ProcCorrente=demo\n";
    if (!c.giornale.isEmpty())
        out << "Giornale=" << QFileInfo(c.giornale).absoluteFilePath() << "\n";
    const QString lancio = c.fileHelp.isEmpty()
                               ? QStringLiteral("/F frmEvasOrd")
                               : QStringLiteral("/F frmEvasOrd /H \"%1\"").arg(c.fileHelp);
    out << "\n[Programma]\n"
        << "Percorso=" << QFileInfo(c.programma).absoluteFilePath() << "\n"
        << "M=MENU\n"
        << "P=EVAORD\n"
        << "F=frmEvasOrd\n"
        << "\n[Lancio]\n"
        << "Param=" << lancio << "\n"
        << "TipoForm=0\n"
        << "\n[Lancio DEMO]\n"
        << "Param=" << lancio << "\n"
        << "TipoForm=0\n"
        << "\n[ParametriMenu]\n";
    // QMap iterates in key order, so the parameters are written sorted by name.
    for (auto it = parametri.cbegin(); it != parametri.cend(); ++it)
        out << it.key() << "=" << testo(it.value()) << "\n";
    // QTextStream buffers its output, so s is only complete after the flush.
    out.flush();
    scrivi(f.serverMenu, s);
    return f;
}
