// Stored values read back as the program's types.
#include "dialetto.h"
#include "valoricampo.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Each value, from both 64-bit extremes down to minus one unit and a default Currency, must reach
// SQLite as a 64-bit integer equal to its units and read back unchanged. On PostgreSQL only the
// round trip is checked, and the written value is printed when it fails.
TEST(ValoriCampo, CurrencyGoesToSQLiteAsTenThousandthsAndComesBackExactOverTheWholeRange)
{
    const Currency estremi[] = {Currency::fromUnits(INT64_MAX), Currency::fromUnits(INT64_MIN),
                                Currency::fromUnits(1234567890123456), Currency::fromUnits(-1), Currency()};
    for (const Currency c : estremi) {
        const QVariant scritto = versoMotore(Variant(c), TipoCampo::Valuta, dialetto(MotoreDb::SQLite));
        EXPECT_EQ(scritto.typeId(), QMetaType::LongLong);
        EXPECT_EQ(scritto.toLongLong(), c.units());
        EXPECT_EQ(daMotore(scritto, TipoCampo::Valuta).toCurrency(), c);
        const QVariant pg = versoMotore(Variant(c), TipoCampo::Valuta, dialetto(MotoreDb::PostgreSQL));
        EXPECT_EQ(daMotore(pg, TipoCampo::Valuta).toCurrency(), c) << pg.toString().toStdString();
    }
    // A decimal string is scaled to ten-thousandths: "12.3400" reads as 12.34 × 10000 = 123400
    // units.
    EXPECT_EQ(daMotore(QVariant(QStringLiteral("12.3400")), TipoCampo::Valuta).toCurrency(), Currency::fromUnits(123400));
    // ten-thousandths that reached the column as a floating-point number
    EXPECT_EQ(daMotore(QVariant(125000.0), TipoCampo::Valuta).toCurrency(), Currency::fromUnits(125000));
    EXPECT_TRUE(versoMotore(Variant::null(), TipoCampo::Valuta, dialetto(MotoreDb::SQLite)).isNull());
}

TEST(ValoriCampo, EmptyIntoANumberOrDateStoresNull)
{
    // Both an empty string and a default Variant must become a null for every numeric and date
    // type, on both engines.
    for (TipoCampo t : {TipoCampo::Intero, TipoCampo::Lungo, TipoCampo::Doppio, TipoCampo::Valuta, TipoCampo::Data,
                        TipoCampo::DataOra})
        for (MotoreDb m : {MotoreDb::SQLite, MotoreDb::PostgreSQL}) {
            EXPECT_TRUE(versoMotore(Variant(""), t, dialetto(m)).isNull());
            EXPECT_TRUE(versoMotore(Variant(), t, dialetto(m)).isNull());
        }
    // Text is the exception: an empty string stays an empty value that is not null.
    EXPECT_EQ(versoMotore(Variant(""), TipoCampo::Testo, dialetto(MotoreDb::PostgreSQL)).toString(), QString());
    EXPECT_FALSE(versoMotore(Variant(""), TipoCampo::Testo, dialetto(MotoreDb::PostgreSQL)).isNull());
    // The fourth component given to fromYmd does not reach a date-only column. A plain date
    // written to a DataOra column gets a 00:00:00 time.
    EXPECT_EQ(versoMotore(Variant(Date::fromYmd(2024, 3, 5, 10)), TipoCampo::Data, dialetto(MotoreDb::SQLite)).toString(),
              QStringLiteral("2024-03-05"));
    EXPECT_EQ(versoMotore(Variant(Date::fromYmd(2024, 3, 5)), TipoCampo::DataOra, dialetto(MotoreDb::SQLite)).toString(),
              QStringLiteral("2024-03-05 00:00:00"));
    // PostgreSQL receives currency as a decimal string: 12345 units are written as 1.2345.
    EXPECT_EQ(versoMotore(Variant(Currency::fromUnits(12345)), TipoCampo::Valuta, dialetto(MotoreDb::PostgreSQL)).toString(),
              QStringLiteral("1.2345"));
}

} // namespace
