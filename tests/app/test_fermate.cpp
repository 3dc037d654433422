// A refusal names the user as the interrupted run's rows hold the name.
#include "guastiserver.h"

#include <gtest/gtest.h>

namespace {

class Fermate : public ::testing::TestWithParam<MotoreDb> {};

// The refusal of a user's run while an interrupted run of the user waits for the recovery, or
// while another workstation's run of the user may be going, names the user as that run's rows
// hold the name ("m"), not as the refused program was given it ("M").
TEST_P(Fermate, ARefusalNamesTheUserAsTheRunsRowsHoldIt)
{
    EvasioneReale r(GetParam());
    if (!r.pronta())
        return;
    quattroOrdini(r);
    r.rifiutaScritture(QStringLiteral("DdtDett"), QStringLiteral("INSERT"), QStringLiteral("NEW.NumRifProv = 2"));
    QString giornale;
    EXPECT_EQ(r.eseguiRun({"--utente", "m"}, &giornale), 3) << giornale.toStdString();
    r.accettaScritture(QStringLiteral("DdtDett"));
    ASSERT_NE(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});

    const QString lockGest = QStringLiteral("SELECT Tipo, Anno, NumReg, Utente FROM LockGest ORDER BY Tipo, Anno, NumReg");
    const QStringList lock = r.righe(lockGest);
    EXPECT_EQ(r.eseguiRun({"--utente", "M"}, &giornale), 1) << giornale.toStdString();
    EXPECT_TRUE(giornale.contains(QStringLiteral("Risultano delle elaborazioni interrotte: l'evasione ordini dell'utente m ")))
        << giornale.toStdString();
    EXPECT_FALSE(giornale.contains(QStringLiteral("dell'utente M"))) << giornale.toStdString();
    EXPECT_EQ(r.righe(lockGest), lock);

    // another workstation's run of the user, whose end cannot be told from here
    r.esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie, Ora) VALUES "
                            "('R', 0, 4711, 'm', '0', '3', 'ffffffff;4321;abcdef12', '2024-12-31 10:02:00')"));
    r.esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie) VALUES "
                            "('R', 0, -4711, 'm', '0', '3', 'POSTAZIONE2')"));
    for (const QStringList &argomenti : {QStringList{"--utente", "M"}, QStringList{"--recupera", "--utente", "M"}}) {
        SCOPED_TRACE(argomenti.join(' ').toStdString());
        EXPECT_EQ(r.eseguiRun(argomenti, &giornale), 1) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(QStringLiteral("un'evasione ordini dell'utente m sulla postazione POSTAZIONE2")) ||
                    giornale.contains(QStringLiteral("un'evasione ordini dell'utente m in corso sulla postazione "
                                                     "POSTAZIONE2")))
            << giornale.toStdString();
        EXPECT_FALSE(giornale.contains(QStringLiteral("dell'utente M"))) << giornale.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Fermate, kBothEngines, engineParamName);

} // namespace
