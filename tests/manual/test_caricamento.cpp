// Loading the picking form: the parameters it reads.
#include "evamanuprova.h"

class Caricamento : public EvaManuProva {};

TEST_P(Caricamento, ParametriDelCaricamento)
{
    // Levels are on even with a lowercase "s". The personal EvaManLivGruppo "S" starts with the
    // levels hidden while the toggle button stays visible.
    contesto->parametro(QStringLiteral("Mag.GesTaglie"), Variant(QStringLiteral("s")));
    contesto->personale(QStringLiteral("Ordini"), QStringLiteral("EvaManLivGruppo"), Variant(QStringLiteral("S")));
    contesto->personale(QStringLiteral("Vendite"), QStringLiteral("QtaDaDimen"), Variant(QStringLiteral("s")));
    // The unit list is wrapped in semicolons as ";M;CM;", so a unit can be looked up as ";UNIT;".
    // With no area units set, the list becomes ";;".
    contesto->personale(QStringLiteral("Vendite"), QStringLiteral("QtaDaDimUML"), Variant(QStringLiteral("M;CM")));
    // A ratio of 0 is replaced by 1000.
    contesto->personale(QStringLiteral("Vendite"), QStringLiteral("QtaDimenRapp"), Variant(QStringLiteral("0")));
    ControlloEvaManu &c = nuovoControllo();
    EXPECT_EQ(c.oiLoadOk(), 1);
    EXPECT_FALSE(c.mbMostraLivelli);
    EXPECT_TRUE(finestra.pulsLivVisibile);
    EXPECT_EQ(finestra.didascaliaLivelli, QStringLiteral("&Mostra Livelli"));
    EXPECT_TRUE(c.mbQtaDaDimen);
    EXPECT_EQ(c.msUMLineari, QStringLiteral(";M;CM;"));
    EXPECT_EQ(c.msUMQuadre, QStringLiteral(";;"));
    EXPECT_EQ(c.mdQtaDimenRapp, 1000);
    EXPECT_EQ(c.msCampiDett.size(), 17);
}

TEST_P(Caricamento, SenzaLivelliIlPulsanteNonSiVede)
{
    // With levels off, the levels count as shown, the toggle button is hidden, and quantity from
    // dimensions stays off.
    contesto->parametro(QStringLiteral("Mag.GesTaglie"), Variant(QStringLiteral("N")));
    ControlloEvaManu &c = nuovoControllo();
    EXPECT_TRUE(c.mbMostraLivelli);
    EXPECT_FALSE(finestra.pulsLivVisibile);
    EXPECT_FALSE(c.mbQtaDaDimen);
}

INSTANTIATE_TEST_SUITE_P(Engines, Caricamento, kBothEngines, engineParamName);
