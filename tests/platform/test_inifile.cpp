/*
 * Checks IniFile and the path helpers. Sections and keys are matched without regard to case, and
 * the first of duplicate keys wins. Missing, oversized or device files read as empty. Both UTF-8
 * and Windows-1252 text are decoded. profileInt reads numbers leniently, and Windows paths are
 * mapped onto local directories through environment variables.
 */
#include "inifile.h"
#include "winpaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniFile, SectionsAndKeysIgnoreCaseFirstKeyWins)
{
    // numini repeats NumIni with another case and must lose to the first value, 3. Quotes around
    // TUTTO are dropped, and the blanks around primo are trimmed.
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "; comment\r\n[Parametri Generali]\r\nNumIni = 3\r\nOrdIniDBase=ditta1\r\nnumini=9\r\n"
        "VisParam=\"TUTTO\"\r\n[lista file ini]\r\nOrdIniDBase1 = primo \r\nvuota=\r\n"));
    // value without a default returns an optional; with a default it returns the string itself.
    EXPECT_EQ(ini.value("PARAMETRI GENERALI", "ordinidbase").value_or("?"), "ditta1");
    EXPECT_EQ(ini.intValue("parametri generali", "NUMINI", 0), 3);
    EXPECT_EQ(ini.value("Parametri Generali", "VisParam", "x"), "TUTTO");
    EXPECT_EQ(ini.value("Lista File Ini", "OrdIniDBase1", "x"), "primo");
    EXPECT_EQ(ini.value("Lista File Ini", "vuota", "x"), "");
    EXPECT_FALSE(ini.value("Lista File Ini", "OrdIniDBase2").has_value());
    EXPECT_EQ(ini.value("Manca", "Chiave", "predefinito"), "predefinito");
    // An empty value is not a number, so the default 7 is returned.
    EXPECT_EQ(ini.intValue("Lista File Ini", "vuota", 7), 7);
    EXPECT_EQ(ini.intValue("Manca", "Chiave", -1), -1);
}

TEST(IniFile, MissingFileIsEmpty)
{
    const IniFile ini = IniFile::load("/nonexistent/suite.ini");
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.value("Setup", "IniPrincipale", "d"), "d");
}

// A file far beyond any ini file is not read whole, nor is a device: both are refused as empty.
TEST(IniFile, AFileBeyondASaneSizeOrNoFileIsRefused)
{
    QTemporaryDir dir;
    const QString grande = dir.filePath("grande.ini"), limite = dir.filePath("limite.ini");
    QFile f(grande);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Setup]\nIniPrincipale=x.ini\n");
    // The file is 64 MiB, far above kMaxSize, so it must be refused without being read.
    ASSERT_TRUE(f.resize(64 * 1024 * 1024)); // sparse: nothing to write
    f.close();
    QFile g(limite);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("[Setup]\nIniPrincipale=x.ini\n");
    // A file of exactly kMaxSize is still accepted, so the limit itself is allowed.
    ASSERT_TRUE(g.resize(IniFile::kMaxSize));
    g.close();

    const IniFile refused = IniFile::load(grande);
    EXPECT_TRUE(refused.refused());
    EXPECT_FALSE(refused.exists());
    EXPECT_EQ(refused.value("Setup", "IniPrincipale", "d"), "d");
    const IniFile device = IniFile::load("/dev/zero");
    EXPECT_TRUE(device.refused());
    EXPECT_FALSE(device.exists());
    const IniFile allLimite = IniFile::load(limite);
    EXPECT_FALSE(allLimite.refused());
    EXPECT_EQ(allLimite.value("Setup", "IniPrincipale", "d"), "x.ini");
    // A missing file reads as absent but is not marked refused.
    EXPECT_FALSE(IniFile::load("/nonexistent/suite.ini").refused());
}

TEST(IniFile, ReadsUtf8AndWindows1252Files)
{
    QTemporaryDir dir;
    const QString utf = dir.filePath("a.ini"), ansi = dir.filePath("b.ini");
    QFile f(utf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The same text is written once in UTF-8 with a leading byte-order mark, and once in
    // Windows-1252.
    f.write("\xEF\xBB\xBF[S]\nK=perch\xC3\xA9 \xE2\x82\xAC\n");
    f.close();
    QFile g(ansi);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("[S]\r\nK=perch\xE9 \x80\r\n");
    g.close();
    EXPECT_EQ(IniFile::load(utf).value("s", "k", ""), QString::fromUtf8("perché €"));
    EXPECT_EQ(IniFile::load(ansi).value("s", "k", ""), QString::fromUtf8("perché €"));
}

TEST(IniFile, ProfileIntReadsAsTheWindowsCall)
{
    // profileInt skips leading blanks, takes a sign or a 0x prefix, and stops at the first
    // character it cannot use. With no digits at all it gives 0.
    struct { const char *text; int expected; } cases[] = {
        {"12", 12}, {" 42abc", 42}, {"-5", -5}, {"abc", 0}, {"0x1F", 31}, {"3.7", 3}, {"+8", 8},
    };
    for (const auto &c : cases)
        EXPECT_EQ(profileInt(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(WinPaths, InstallIniAndDrives)
{
    // SUITE_INST_INI overrides where the install ini is found.
    qputenv("SUITE_INST_INI", "/tmp/x/SuiteInst.ini");
    EXPECT_EQ(mapWindowsPath("c:\\suiteinst.ini"), "/tmp/x/SuiteInst.ini");
    qunsetenv("SUITE_INST_INI");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // Under an empty config home the path falls back to /etc; once suite/SuiteInst.ini exists
    // there, that file wins.
    EXPECT_EQ(installIniPath(), "/etc/suite/SuiteInst.ini");
    QDir().mkpath(home.filePath("suite"));
    QFile f(home.filePath("suite/SuiteInst.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(installIniPath(), home.filePath("suite/SuiteInst.ini"));
    // A drive letter with a SUITE_DRIVE_x variable maps under that directory, a drive without one
    // maps to the root, and POSIX paths pass through unchanged.
    qputenv("SUITE_DRIVE_D", "/srv/dati");
    EXPECT_EQ(mapWindowsPath("D:\\Dati\\ditta.mdb"), "/srv/dati/Dati/ditta.mdb");
    EXPECT_EQ(mapWindowsPath("E:\\x.ini"), "/x.ini");
    EXPECT_EQ(mapWindowsPath("/home/u/suite.ini"), "/home/u/suite.ini");
}

} // namespace
