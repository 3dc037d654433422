// The stand-in server as seen from outside: a raw peer that breaks the protocol, and the
// servermenu program with its configuration file, journal file and commands on stdin.
#include "attese.h"
#include "menucodec.h"
#include "menufixture.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A call cut short makes the server refuse that peer and close it, while the server keeps serving
// the peers that connect after it.
TEST(MenuServer, MalformedFrameIsRejectedAndTheServerGoesOn)
{
    MenuServerControl server(sampleMenuConfig());
    QLocalSocket raw;
    raw.connectToServer(server.socketName());
    ASSERT_TRUE(raw.waitForConnected(kAttesaMassimaMs));
    raw.write(QByteArray("\x00\x00\x00\x02\x01\x00", 6)); // a call cut short
    raw.flush();
    // waitForReadyRead(10) lets the socket handle its events, so that its state can change once
    // the server closes the link.
    EXPECT_TRUE(MenuServerControl::waitFor([&] {
        raw.waitForReadyRead(10);
        return raw.state() != QLocalSocket::ConnectedState;
    }));
    const QStringList j = server.journalLines();
    ASSERT_EQ(j.size(), 3);
    EXPECT_TRUE(j[1].startsWith("rifiuto Messaggio del menu non valido")) << j[1].toStdString();
    EXPECT_EQ(j[2], "disconnessione");

    // a peer that answers a command it was never sent, then a good client
    QLocalSocket liar;
    liar.connectToServer(server.socketName());
    ASSERT_TRUE(liar.waitForConnected(kAttesaMassimaMs));
    // Reply number 99 answers no command the server sent, so the server must refuse it with the
    // reason checked just below.
    liar.write(encodeFrame(MenuMessage{MenuMessage::Kind::CommandReply, 99, {}, {Variant()}}));
    liar.flush();
    EXPECT_TRUE(MenuServerControl::waitFor(
        [&] { return server.journalLines().contains("rifiuto Messaggio del menu non valido: risposta a un comando mai inviato"); }));
    // A client that follows the protocol still gets its answer after both bad peers, which shows
    // the server went on.
    SocketMenuClient client(server.socketName());
    EXPECT_EQ(client.NomeUtente(), "mario");
}

// servermenu runs as its own process: it reads the configuration written here, starts the program
// at Percorso, and takes commands from stdin.
TEST(MenuServer, ProgramOfItsOwnRunsTheConfiguredProgram)
{
    QTemporaryDir dir;
    const QString config = dir.filePath("servermenu.ini"), journal = dir.filePath("giornale.txt");
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("[Server]\nUtente=mario\nGiornale=%1\n[Programma]\nPercorso=%2\nM=menu1\nP=EVAORD\n"
                    "[ParametriMenu]\nMag.GesTaglie=N\n")
                .arg(journal, MENU_TEST_PROG)
                .toUtf8());
    f.close();

    QProcess server;
    // stderr goes to the test's own output, and stdout is kept so that the answers can be read
    // after the process ends.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(SERVERMENU_PROG, {config});
    ASSERT_TRUE(server.waitForStarted(kAttesaMassimaMs));
    auto journalText = [&] {
        QFile j(journal);
        return j.open(QIODevice::ReadOnly) ? QString::fromUtf8(j.readAll()) : QString();
    };
    // Commands are written only after the program has read its parameter, so the program is
    // already linked when they are sent.
    ASSERT_TRUE(MenuServerControl::waitFor([&] { return journalText().contains("LeggiParametro"); }));
    // The journal shows key "-" as an empty key and "@Long 5" as 5&. After fine the process must
    // end with code 0.
    server.write("echo - @Long 5\nfine\n");
    ASSERT_TRUE(server.waitForFinished(kAttesaMassimaMs));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    const QString out = QString::fromUtf8(server.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Risposta 1: 5&")) << out.toStdString();
    const QStringList lines = journalText().split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(R"(chiamata LeggiParametro("Mag.GesTaglie", "") => "N")"));
    EXPECT_TRUE(lines.contains(R"(comando echo("", 5&) => 5&)"));
    EXPECT_TRUE(lines.contains(R"(comando fine("", Empty) => "")"));
    EXPECT_TRUE(lines.contains("uscita 0"));
}

} // namespace
