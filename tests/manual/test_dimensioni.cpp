// Quantity from dimensions: the formulas, the shown quantity, the line's dimensions.
#include "evamanuprova.h"

#include "contesto.h"

class Dimensioni : public EvaManuProva {};

TEST_P(Dimensioni, Formule)
{
    // Three decimals for the shown text: a length of 1234.5678 at ratio 1000 gives 1.2345678,
    // shown as "1,235".
    giNumDecQta = 3;
    const QString lin = QStringLiteral(";ML;M;"), qua = QStringLiteral(";MQ;M;"), cub = QStringLiteral(";MC;");
    // The quantity is pieces times each dimension over the ratio. Linear: 4 × 2500 / 1000 = 10.
    // Area: 3 × 2000 × 500 / 1000² = 3. Cube: 2 × 2000 × 1000 × 500 / 1000³ = 2. At ratio 100:
    // 1500 / 100 = 15.
    struct Caso {
        const char *um;
        double l, w, h, r;
        const char *pezzi;
        const char *mostrata;
        bool larghezza, altezza;
    } const casi[] = {
        {"ML", 2500, 0, 0, 1000, "4", "10", false, false},
        {"mq", 2000, 500, 0, 1000, "3", "3", true, false},
        {"MC", 2000, 1000, 500, 1000, "2", "2", true, true},
        {"M", 2500, 500, 0, 1000, "2", "5", true, false}, // linear and area: computed as linear
        {"ML", 1234.5678, 0, 0, 1000, "1", "1,235", false, false},
        {"ML", 2500, 0, 0, 1000, "", "", false, false},
        {"PZ", 2500, 0, 0, 1000, "4", "", false, false},
        {"ML", 1500, 0, 0, 100, "1", "15", false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.um) + " " + c.pezzi);
        DatiQtaDaDim d{QString::fromLatin1(c.um), c.l, c.w, c.h, c.r, lin, qua, cub};
        // The pieces text is parsed, multiplied out, then formatted. An empty pieces text, or a
        // unit in no list such as PZ, shows an empty text.
        const QString mostrata = DatiQtaDaDim::TestoQuantita(d.Quantita(DatiQtaDaDim::Pezzi(QString::fromLatin1(c.pezzi))));
        EXPECT_EQ(mostrata, QString::fromUtf8(c.mostrata));
        EXPECT_EQ(d.mostraLarghezza(), c.larghezza);
        EXPECT_EQ(d.mostraAltezza(), c.altezza);
    }
    // The reverse parse reads the Italian way: comma for decimals, dot for thousands.
    EXPECT_DOUBLE_EQ(DatiQtaDaDim::QuantitaDaTesto(QStringLiteral("1,235")), 1.235);
    EXPECT_DOUBLE_EQ(DatiQtaDaDim::QuantitaDaTesto(QStringLiteral("1.234,5")), 1234.5);
}

TEST_P(Dimensioni, DimensioniDellaRiga)
{
    suite::OrderInput o;
    o.numRif = 1;
    o.righe.push_back({.articolo = suite::articleCode(6), .qta = 10, .prezzo = 2,
                       .extra = {{"UM", "ML"}, {"Lunghezza", 2500.0}, {"Larghezza", 40.0}}});
    o.righe.push_back({.articolo = suite::articleCode(1), .qta = 10, .prezzo = 2, .extra = {{"UM", "PZ"}}});
    ordine(o);
    contesto->personale(QStringLiteral("Vendite"), QStringLiteral("QtaDaDimen"), Variant(QStringLiteral("S")));
    // The lowercase "ml" still matches the line's unit "ML".
    contesto->personale(QStringLiteral("Vendite"), QStringLiteral("QtaDaDimUML"), Variant(QStringLiteral("ml")));
    contesto->personale(QStringLiteral("Vendite"), QStringLiteral("QtaDimenRapp"), Variant(QStringLiteral("100")));
    ControlloEvaManu &c = nuovoControllo();
    // Arguments are the year, the order's NumRif and the line number.
    const auto d = c.DatiQtaDaDimRiga(2024, 1, 1);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->um, QStringLiteral("ML"));
    EXPECT_EQ(d->lunghezza, 2500);
    EXPECT_EQ(d->larghezza, 40);
    EXPECT_EQ(d->altezza, 0);
    EXPECT_EQ(d->rapporto, 100);
    // 2 × 2500 / 100 = 50. The width of 40 plays no part for a linear unit.
    EXPECT_EQ(d->Quantita(2), 50);
    EXPECT_FALSE(c.DatiQtaDaDimRiga(2024, 1, 2).has_value()) << "a unit of no list";
    EXPECT_FALSE(c.DatiQtaDaDimRiga(2024, 1, 9).has_value()) << "no such line";

    // Writes the computed quantity into the form's quantity-to-fulfil box.
    c.AggQtaDaDim(50);
    EXPECT_EQ(finestra.qtaDaEva, 50);

    // With the flag off, even the ML line yields no dimension data.
    c.mbQtaDaDimen = false;
    EXPECT_FALSE(c.DatiQtaDaDimRiga(2024, 1, 1).has_value());
    EXPECT_TRUE(dialoghi->testi.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, Dimensioni, kBothEngines, engineParamName);
