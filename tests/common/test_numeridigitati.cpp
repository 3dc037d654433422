// A rate typed into the windows: the Italian reading, a text that reads two ways refused, the
// rate shown as it will be stored.
#include "numeridigitati.h"

#include <gtest/gtest.h>

namespace {

TEST(CambioDigitato, ReadTheItalianWayAndNeverGuessed)
{
    const struct {
        const char *testo;
        double cambio;
        const char *mostrato;
    } presi[] = {
        {"1,085", 1.085, "1,085"}, {"1450", 1450, "1450"}, {"1.085.000", 1085000, "1085000"}, {"1.234,5", 1234.5, "1234,5"},
        {" 0,95 ", 0.95, "0,95"},  {"-2", -2, "-2"},       {"", 0, "0"},                      {"0", 0, "0"},
    };
    for (const auto &k : presi) {
        SCOPED_TRACE(k.testo);
        const CambioDigitato c = LeggiCambioDigitato("USD", QString::fromUtf8(k.testo));
        EXPECT_TRUE(c.rifiuto.isEmpty()) << c.rifiuto.toStdString();
        EXPECT_DOUBLE_EQ(c.cambio, k.cambio);
        EXPECT_EQ(TestoDelCambio(c.cambio), QString::fromUtf8(k.mostrato));
    }
    EXPECT_EQ(LeggiCambioDigitato("KRW", "1.450").rifiuto,
              QString::fromUtf8("Il cambio della moneta KRW \"1.450\" si può leggere in due modi: 1450 oppure 1,45.\r\n"
                                "Scriverlo senza il punto (1450) oppure con la virgola per i decimali (1,45)"));
    EXPECT_EQ(LeggiCambioDigitato("USD", "-12.345").rifiuto,
              QString::fromUtf8("Il cambio della moneta USD \"-12.345\" si può leggere in due modi: -12345 oppure -12,345.\r\n"
                                "Scriverlo senza il punto (-12345) oppure con la virgola per i decimali (-12,345)"));
    for (const char *testo : {"1.5", "1o", "abc", "1,2,3", "1e3", "1.0850"}) {
        SCOPED_TRACE(testo);
        const CambioDigitato c = LeggiCambioDigitato("USD", QString::fromUtf8(testo));
        EXPECT_EQ(c.rifiuto, QString::fromUtf8("Il cambio della moneta USD non è un numero: \"") + testo +
                                 "\"\r\nUsare la virgola per i decimali (1,5) e il punto solo per le migliaia (1.000)");
        EXPECT_EQ(c.cambio, 0);
    }
}

} // namespace
