// The hooks of the end-to-end tests (dialogs answered into a journal, keys typed by a script,
// the progress notice journalled) are in the test program only: the program users run reads
// none of their environment variables.
#include "dialoghigiornale.h"
#include "giornaleavanzamento.h"
#include "tastiscritti.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray contenuto(const char *programma)
{
    QFile f(QString::fromUtf8(programma));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << programma;
    return f.readAll();
}

TEST(Agganci, OnlyTheTestProgramReadsTheHooksVariables)
{
    const QByteArray programma = contenuto(EVASORD_APP);
    const QByteArray prova = contenuto(EVASORD_PROG);
    ASSERT_FALSE(programma.isEmpty());
    for (const char *variabile : {kGiornaleDialoghiEnv, kRisposteDialoghiEnv, kTastiScrittiEnv, kGiornaleAvanzamentoEnv}) {
        EXPECT_FALSE(programma.contains(variabile)) << variabile;
        EXPECT_TRUE(prova.contains(variabile)) << variabile;
    }
}

} // namespace
