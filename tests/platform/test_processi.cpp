// The identity of a process as the lock rows keep it, on a machine whose process files show its
// boot id, only the time of its boot, or neither.
#include "processi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Processi : public ::testing::Test {
protected:
    QTemporaryDir radice;
    const int64_t pid = QCoreApplication::applicationPid();

    void scrivi(const QString &percorso, const QByteArray &testo)
    {
        const QString file = radice.filePath(percorso);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // This process's stat line with the given start (field 22), its name holding blanks and brackets.
    void avvio(const QByteArray &inizio)
    {
        scrivi(QStringLiteral("%1/stat").arg(pid),
               QByteArray::number(pid) + " (prova (con) spazi) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 " + inizio +
                   " 20 21\n");
    }
};

TEST_F(Processi, WithoutABootIdTheTimeOfTheBootTellsTheStartOfTheMachine)
{
    scrivi(QStringLiteral("stat"), "cpu  1 2 3\nbtime 1797124596\nprocesses 10\n");
    avvio("4242");
    const IdentitaProcesso io = QuestoProcesso(radice.path());
    EXPECT_TRUE(io.valida());
    EXPECT_EQ(io.pid, pid);
    EXPECT_EQ(io.avvio.size(), 8) << io.avvio.toStdString();
    EXPECT_EQ(StatoDelProcesso(io, radice.path()), StatoProcesso::Vivo);
    // the same number given to another process since: not the one that wrote the row
    avvio("4343");
    EXPECT_EQ(StatoDelProcesso(io, radice.path()), StatoProcesso::Terminato);
    // a boot id readable now still recognises the row written without it
    avvio("4242");
    scrivi(QStringLiteral("sys/kernel/random/boot_id"), "bc44920e-be7a-47be-905f-aa4791abb6c6\n");
    EXPECT_EQ(StatoDelProcesso(io, radice.path()), StatoProcesso::Vivo);
    EXPECT_NE(QuestoProcesso(radice.path()).avvio, io.avvio);
}

TEST_F(Processi, AMachineThatTellsNoStartStillNamesTheProcess)
{
    avvio("4242");
    const IdentitaProcesso io = QuestoProcesso(radice.path());
    EXPECT_TRUE(io.valida());
    EXPECT_EQ(io.avvio, kAvvioIgnoto);
    EXPECT_EQ(StatoDelProcesso(io, radice.path()), StatoProcesso::Vivo);
    IdentitaProcesso finito = io;
    finito.pid = 0x3FFFFFFF; // no process has that number
    EXPECT_EQ(StatoDelProcesso(finito, radice.path()), StatoProcesso::Terminato);
}

TEST_F(Processi, AnotherMachinesProcessCannotBeJudgedFromHere)
{
    avvio("4242");
    IdentitaProcesso altra = QuestoProcesso(radice.path());
    altra.macchina = QStringLiteral("ffffffff");
    EXPECT_EQ(StatoDelProcesso(altra, radice.path()), StatoProcesso::Sconosciuto);
}

} // namespace
