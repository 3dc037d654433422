// A rate typed into the windows: the Italian reading, a text that reads two ways refused, the
// rate shown as it will be stored and read back as itself; a whole number typed into a field.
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
        {"1.000.000.000.000.000", 1e15, "1000000000000000"}, {"123456789012345678901", 123456789012345678901.0,
                                                                "123456789012346000000"},
        {"0,000000000000001", 1e-15, "0,000000000000001"},
    };
    for (const auto &k : presi) {
        SCOPED_TRACE(k.testo);
        const CambioDigitato c = LeggiCambioDigitato("USD", QString::fromUtf8(k.testo));
        EXPECT_TRUE(c.rifiuto.isEmpty()) << c.rifiuto.toStdString();
        EXPECT_DOUBLE_EQ(c.cambio, k.cambio);
        EXPECT_EQ(TestoDelCambio(c.cambio), QString::fromUtf8(k.mostrato));
        // what the window shows it takes back as the rate it stores
        const CambioDigitato mostrato = LeggiCambioDigitato("USD", TestoDelCambio(c.cambio));
        EXPECT_TRUE(mostrato.rifiuto.isEmpty()) << mostrato.rifiuto.toStdString();
        EXPECT_EQ(TestoDelCambio(mostrato.cambio), QString::fromUtf8(k.mostrato));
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

// A whole number typed into a field, read as every number typed; anything else is none.
TEST(InteroDigitato, ReadTheItalianWay)
{
    const struct {
        const char *testo;
        std::optional<int64_t> numero;
    } casi[] = {
        {"1.000", 1000},         {"1000", 1000},          {" 7 ", 7},                 {"2.147.483.648", 2147483648},
        {"-3", -3},              {"1,0", 1},              {"1.5", std::nullopt},      {"1,5", std::nullopt},
        {"1o", std::nullopt},    {"", std::nullopt},      {"1e3", std::nullopt},      {"12.34.567", std::nullopt},
        {"99.999.999.999.999.999.999", std::nullopt},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.testo);
        EXPECT_EQ(LeggiInteroDigitato(QString::fromUtf8(k.testo)), k.numero);
    }
}

} // namespace
