// The company database by every name the tools take: a name without "." that reaches no data
// source is said to be taken for one.
#include "configurazionerun.h"
#include "scrivifile.h"
#include "strumento.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::string t(const QString &s)
{
    return s.toStdString();
}

// Everything under the folder: each path with its kind, size and time of last change.
QStringList contenuto(const QString &cartella)
{
    QStringList voci;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(percorso).constData(), &st);
        voci << QStringLiteral("%1 %2 %3 %4.%5")
                    .arg(percorso)
                    .arg(st.st_mode, 0, 8)
                    .arg(st.st_size)
                    .arg(st.st_mtim.tv_sec)
                    .arg(st.st_mtim.tv_nsec);
    }
    voci.sort();
    return voci;
}

// What a tool says of a name without "." that is no data source of odbc.ini.
QString nonSorgente(const QString &nome)
{
    return QStringLiteral("il nome %1, senza punto, è preso per un'origine dati ODBC di odbc.ini (un file SQLite si nomina "
                          "con la sua estensione, %1.db): Chiamata al database non riuscita: [unixODBC][Driver Manager]Data "
                          "source name not found and no default driver specified\n")
        .arg(nome);
}

} // namespace

// A name without "." (a path among them) is a data source of odbc.ini, for every tool: one that
// odbc.ini does not hold is said so, nothing written.
TEST(NomiDitta, ANameWithoutADotIsTakenForADataSource)
{
    QTemporaryDir cartella;
    scriviFile(cartella.filePath("odbc.ini"), "");
    const QStringList ambiente{"ODBCINI=" + cartella.filePath("odbc.ini")};
    const QStringList prima = contenuto(cartella.path());
    for (const QString nome : {"/dev/null", "dittac"}) {
        SCOPED_TRACE(t(nome));
        const Esito crea = esegui(CREA_DITTA_DEMO, {nome}, cartella.path(), ambiente);
        EXPECT_EQ(crea.codice, 1);
        EXPECT_EQ(crea.errori, t("Creazione della ditta dimostrativa non riuscita: " + nonSorgente(nome)));
        const Esito run = esegui(EVASORD_RUN, {"--db", nome, "--config", configurazioneRun()}, cartella.path(), ambiente);
        EXPECT_EQ(run.codice, 2);
        EXPECT_EQ(run.errori, t("[errore] Errore(3146): " + nonSorgente(nome) + "[esito] 2\n"));
        EXPECT_EQ(contenuto(cartella.path()), prima);
    }
}

