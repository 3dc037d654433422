// The program started by hand where there is no display (Qt's offscreen platform, or none
// chosen): no one could answer a window, so what it has to say goes to standard error, and it
// ends with its exit code instead of waiting for a click; nothing of Qt's is printed beside it.
// Alone, and under the stand-in menu server on a demo company of the tools.
#include "strumento.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A session without a display nor a runtime folder (root in a console, a service), on the
// platform given (none: the one the program chooses).
QProcessEnvironment senzaSchermo(const char *piattaforma)
{
    QProcessEnvironment ambiente = ambienteStrumento();
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    ambiente.remove(QStringLiteral("SUITE_MENU_SOCKET"));
    if (piattaforma)
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(piattaforma));
    return ambiente;
}

void strumento(const char *programma, const QStringList &argomenti, const QString &cartella)
{
    const Esito e = esegui(programma, argomenti, cartella);
    ASSERT_EQ(e.codice, 0) << programma << ": " << e.errori;
}

// The demo company and the server's configuration for the program, as the README makes them.
class SottoIlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(strumento(CREA_DITTA_DEMO, {QStringLiteral("--ordini"), QStringLiteral("5"),
                                                            QStringLiteral("ditta.db")},
                                          m_cartella.path()));
        ASSERT_NO_FATAL_FAILURE(strumento(PREPARA_DEMO, {m_cartella.path(), QStringLiteral(EVASORD_APP),
                                                         m_cartella.filePath(QStringLiteral("ditta.db"))},
                                          m_cartella.path()));
    }

    void avvia(QProcess &server, const QProcessEnvironment &ambiente = senzaSchermo("offscreen"))
    {
        server.setProcessEnvironment(ambiente);
        server.setWorkingDirectory(m_cartella.path());
        server.start(QStringLiteral(SERVERMENU), {m_cartella.filePath(QStringLiteral("servermenu.ini"))});
    }

    // Until the program's start-up is over (its last question to the server is in the journal)
    // or it has ended.
    bool attendiAvvio(QProcess &server)
    {
        QFile giornale(m_cartella.filePath(QStringLiteral("giornale.txt")));
        for (;;) {
            if (giornale.open(QIODevice::ReadOnly)) {
                const bool avviato = giornale.readAll().contains("DisabTermVisPrz");
                giornale.close();
                if (avviato)
                    return true;
            }
            if (server.waitForFinished(50))
                return false;
        }
    }

    // Under the server on `ambiente`, the program opens on the company and ends on "fine",
    // nothing said on standard error.
    void apreEFinisce(const QProcessEnvironment &ambiente = senzaSchermo("offscreen"))
    {
        QProcess server;
        avvia(server, ambiente);
        ASSERT_TRUE(attendiAvvio(server)) << server.readAllStandardError().toStdString();
        server.write("fine\n");
        server.closeWriteChannel();
        const Esito f = fineStrumento(server);
        EXPECT_EQ(f.codice, 0);
        EXPECT_EQ(f.errori, "");
        EXPECT_NE(f.uscita.find("Programma terminato (0)\n"), std::string::npos) << f.uscita;
    }

    QTemporaryDir m_cartella;
};

TEST(SenzaSchermo, AloneTheProgramSaysItNeedsTheMenuAndEnds)
{
    for (const char *piattaforma : {static_cast<const char *>(nullptr), "offscreen"}) {
        SCOPED_TRACE(piattaforma ? piattaforma : "(nessuna)");
        QTemporaryDir cartella;
        QProcess p;
        p.setProcessEnvironment(senzaSchermo(piattaforma));
        p.setWorkingDirectory(cartella.path());
        p.start(QStringLiteral(EVASORD_APP), {});
        p.closeWriteChannel();
        const Esito f = fineStrumento(p);
        EXPECT_EQ(f.codice, 1);
        EXPECT_EQ(f.errori, "Il menu principale non è in esecuzione\nQuesto programma non può essere eseguito "
                            "autonomamente\n");
        EXPECT_EQ(f.uscita, "");
        EXPECT_EQ(QDir(cartella.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }
}

TEST_F(SottoIlServer, TheProgramOpensOnTheCompanyAndEndsOnFineSayingNothing)
{
    apreEFinisce();
}

// A display named and not there (no server on its socket) is no display: the menu server and the
// program run as without one, saying nothing of Qt's.
TEST_F(SottoIlServer, ADisplayNamedButNotThereIsNoDisplay)
{
    for (const char *variabile : {"DISPLAY=:77", "WAYLAND_DISPLAY=wayland-77", "DISPLAY=unix:77.0"}) {
        SCOPED_TRACE(variabile);
        QFile::remove(m_cartella.filePath(QStringLiteral("giornale.txt")));
        QProcessEnvironment ambiente = senzaSchermo(nullptr);
        const QString v = QString::fromLatin1(variabile);
        ambiente.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        apreEFinisce(ambiente);
    }
}

TEST_F(SottoIlServer, ACompanyThatIsNotThereIsSaidAndTheProgramEndsWithCode1)
{
    ASSERT_TRUE(QFile::remove(m_cartella.filePath(QStringLiteral("ditta.db"))));
    QProcess server;
    avvia(server);
    const Esito f = fineStrumento(server);
    EXPECT_EQ(f.codice, 1);
    EXPECT_EQ(f.errori, "Errore(3024): Impossibile trovare il file: " +
                            m_cartella.filePath(QStringLiteral("ditta.db")).toStdString() + "\n");
    EXPECT_NE(f.uscita.find("Programma terminato (1)\n"), std::string::npos) << f.uscita;
}

} // namespace
