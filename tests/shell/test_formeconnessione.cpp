/*
 * Tests how connection texts are sorted into four forms, and how ODBC login pairs and file data
 * sources are turned into connection text.
 */
#include "apperror.h"
#include "apridbdao.h"
#include "formeconnessione.h"
#include "scrivifile.h"
#include "stampaqt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FormeConnessione, FourFormsInTheirOrder)
{
    struct Caso {
        const char *testo;
        FormaConnessione forma;
    };
    // Case-insensitive "ODBC;" prefix first, then a .dsn ending, then a name with no extension,
    // including the empty text; any other file, or "ODBC" without the semicolon, is a database
    // file.
    const Caso casi[] = {
        {"ODBC;DSN=ditta;UID=x", FormaConnessione::TestoOdbc},
        {"odbc;DSN=ditta.dsn", FormaConnessione::TestoOdbc}, // the prefix wins over the ending
        {"ODBC;ditta", FormaConnessione::TestoOdbc},
        {"/srv/dati/ditta.DSN", FormaConnessione::FileDsn},
        {"DITTA1", FormaConnessione::NomeDsn},
        {"", FormaConnessione::NomeDsn},
        {"/srv/dati/ditta.db", FormaConnessione::FileDb},
        {"D:\\Dati\\ditta.mdb", FormaConnessione::FileDb},
        {"ODBC ditta.db", FormaConnessione::FileDb},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.testo);
        EXPECT_EQ(formaConnessione(k.testo), k.forma);
        // EConnOdbc and EDbOdbc are exact opposites over these cases: only the database-file form
        // is not ODBC.
        EXPECT_EQ(EConnOdbc(k.testo), k.forma != FormaConnessione::FileDb);
        EXPECT_EQ(EDbOdbc(k.testo), k.forma == FormaConnessione::FileDb);
    }
}

TEST(FormeConnessione, LoginValuesAreQuotedNeverSpliced)
{
    // With no user the login text is empty even when a password is given.
    EXPECT_EQ(testoLoginOdbc("", "segreta"), "");
    // The company's own login settings may give a password alone.
    EXPECT_EQ(coppieLoginOdbc("", "a;b"), "PWD={a;b}");
    EXPECT_EQ(coppieLoginOdbc("", ""), "");
    EXPECT_EQ(testoLoginOdbc("mario", ""), "UID=mario");
    EXPECT_EQ(testoLoginOdbc("mario", "segreta"), "UID=mario;PWD=segreta");
    // A password holding ; or = is wrapped in braces, and a closing brace inside it is doubled, so
    // it cannot add keys of its own.
    EXPECT_EQ(testoLoginOdbc("mario", "a;b=c"), "UID=mario;PWD={a;b=c}");
    EXPECT_EQ(testoLoginOdbc("mario", "x};DRIVER={y"), "UID=mario;PWD={x}};DRIVER={y}");
    // The driver takes no braces around the user: a user that would end the key is refused.
    for (const char *utente : {"ma;rio", "a=b", "{x}"}) {
        SCOPED_TRACE(utente);
        EXPECT_THROW(testoLoginOdbc(utente, "p"), AppError);
    }
}

TEST(FormeConnessione, FileDataSourceBecomesItsKeys)
{
    QTemporaryDir dir;
    const QString dsn =
        scriviFile(dir.filePath("ditta.dsn"), "[ODBC]\nDRIVER=PostgreSQL Unicode\nSERVERNAME=db1\nDATABASE=ditta\n");
    // Keys of the [ODBC] section are joined with ";" in file order; a missing file raises
    // AppError.
    EXPECT_EQ(testoFileDsn(dsn), "DRIVER=PostgreSQL Unicode;SERVERNAME=db1;DATABASE=ditta");
    EXPECT_THROW(testoFileDsn(dir.filePath("manca.dsn")), AppError);
}

} // namespace
