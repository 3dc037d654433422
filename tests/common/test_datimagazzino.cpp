// Stock data: the level condition, the level marker, the summed progressives on the company
// fixture, and the re-chaining of price-list end dates, on both engines.
#include "companyfixture.h"
#include "connessionedb.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "datimagazzino.h"
#include "gestrecordset.h"
#include "scratchdb.h"

#include <gtest/gtest.h>

namespace {

// One case holds the Mag.GesTaglie parameter, the number of levels, the two level values (nullopt
// meaning none given), the senza and forza flags, and the expected SQL fragment.
struct CasoLivelli {
    const char *gesTaglie;
    int16_t numLivelli;
    std::optional<Variant> livello1, livello2;
    bool senza, forza;
    const char *atteso;
};

// Both levels are compared only when Mag.GesTaglie is S (in either case) and two levels are used.
// With one level, level 2 is compared with the marker unless forza is set. With zero levels, with
// senza, or with GesTaglie not S, both levels are compared with the marker whatever forza says.
TEST(SqlCondLivelli, WhenEachLevelIsCompared)
{
    const auto v = [](const char *t) { return std::optional<Variant>(Variant(t)); };
    const std::optional<Variant> no;
    // A level not given becomes the marker, an empty one stays '', and a quote inside a value is
    // doubled.
    const CasoLivelli casi[] = {
        {"N", 2, v("S"), v("ROSSO"), false, true, " And Livello1 = '~ç~' And Livello2 = '~ç~'"},
        {"", 2, v("S"), v("ROSSO"), false, false, " And Livello1 = '~ç~' And Livello2 = '~ç~'"},
        {"S", 1, v("S"), v("ROSSO"), false, false, " And Livello1 = 'S' And Livello2 = '~ç~'"},
        {"s", 1, v("S"), v("ROSSO"), false, true, " And Livello1 = 'S' And Livello2 = 'ROSSO'"},
        {"S", 2, v("S"), v("ROSSO"), false, false, " And Livello1 = 'S' And Livello2 = 'ROSSO'"},
        {"S", 0, v("S"), v("ROSSO"), false, false, " And Livello1 = '~ç~' And Livello2 = '~ç~'"},
        {"S", 2, v("S"), v("ROSSO"), true, true, " And Livello1 = '~ç~' And Livello2 = '~ç~'"},
        {"S", 2, v(""), v("O'NERO"), false, false, " And Livello1 = '' And Livello2 = 'O''NERO'"},
        {"S", 2, no, v("ROSSO"), false, false, " And Livello1 = '~ç~' And Livello2 = 'ROSSO'"},
        {"S", 2, v("S"), no, false, false, " And Livello1 = 'S' And Livello2 = '~ç~'"},
    };
    for (const auto &c : casi) {
        ContestoDiProva contesto;
        contesto.parametro("Mag.GesTaglie", Variant(c.gesTaglie));
        const Variant r = SqlCondLivelli(c.numLivelli, c.livello1, c.livello2, c.senza, c.forza);
        EXPECT_EQ(r.text(), QString::fromUtf8(c.atteso)) << c.gesTaglie << " " << c.numLivelli;
        // Each call reads Mag.GesTaglie exactly twice; every case has a fresh context, so the list
        // holds only this call's reads.
        EXPECT_EQ(contesto.chiaviLette(), (QStringList{"Mag.GesTaglie", "Mag.GesTaglie"}));
    }
}

TEST(NormLivello, LeadingBlanksOffInPlace)
{
    // Only leading blanks are removed, and the variable itself is changed. An all-blank code is
    // emptied but the return is LivelloVuoto, and an empty code also returns the marker.
    QString codice = "  S ";
    EXPECT_EQ(NormLivello(codice), "S ");
    EXPECT_EQ(codice, "S ");
    codice = "   ";
    EXPECT_EQ(NormLivello(codice), LivelloVuoto);
    EXPECT_EQ(codice, "");
    codice.clear();
    EXPECT_EQ(NormLivello(codice), QString::fromUtf8("~ç~"));
}

// The fixture is parameterised on the database engine; esegui runs SQL on the company connection
// through the globals ggDbAzienda and gsNomeConn.
class DatiMagazzino : public ::testing::TestWithParam<MotoreDb> {
protected:
    ContestoDiProva &contesto() { return m_contesto; }
    static void esegui(const QString &sql) { ggDbAzienda->Esegui(gsNomeConn, sql); }

private:
    // One context per test, alive while the test runs, so the parameters and company it sets up
    // stay in effect for every call.
    ContestoDiProva m_contesto;
};

// The progressives summed by the test itself, row by row.
struct Somme {
    double giacenza = 0, disponibile = 0;
};
// Sums the filtered ArticoliProg rows by hand. Stock is initial plus loaded minus unloaded, and
// available adds QtaOrdFor and takes off QtaImpCli, so a row 10, 5, 3, 4, 6 gives stock 12 and
// available 10. The filter is pasted into the SQL as it is.
Somme sommeDiProva(const QString &filtro)
{
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {},
                              QStringLiteral("Select * from ArticoliProg Where ") + filtro);
    Somme s;
    for (; !rs.Eof(a); rs.MoveNext(a)) {
        const auto q = [&](const char16_t *campo) { return rs.LeggiCampo(a, campo).toDouble(); };
        const double g = q(u"QtaIniziale") + q(u"QtaCarico") - q(u"QtaScarico");
        s.giacenza += g;
        s.disponibile += g + q(u"QtaOrdFor") - q(u"QtaImpCli");
    }
    return s;
}

// LeggiProgArticolo is checked against the hand sums. No warehouse and null levels sum every row
// of the article and year, while a level pair or level 1 alone narrows the rows.
TEST_P(DatiMagazzino, ProgressivesOfTheFixtureWithAndWithoutLevels)
{
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    contesto().creaDitta(*db, suite::FixtureOptions{.orders = 12, .linesPerOrder = 3, .customers = 4, .articles = 10});
    // Quantity decimals are a global, and the results are rounded to them, as the next test shows.
    giNumDecQta = 2;
    // The test relies on article 5 having levels and article 1 having none, and stops here if the
    // fixture profiles say otherwise.
    ASSERT_TRUE(suite::articleProfile(5).livelli);
    ASSERT_FALSE(suite::articleProfile(1).livelli);
    const QString conLivelli = suite::articleCode(5);
    const QString senzaLivelli = suite::articleCode(1);
    const Variant nullo = Variant::null();

    // Every level of the level article, then one pair.
    Variant disp, giac, ord;
    const Somme tutte = sommeDiProva("Articolo = 'ART00005' And Anno = 2024");
    ASSERT_GT(tutte.giacenza, 0);
    // With the available output asked for, the return is the available quantity; giac gets the
    // stock, and ord gets the ordered quantity, which this fixture leaves at 0.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo(conLivelli, 2024, std::nullopt, nullo, nullo, &disp, &giac, &ord).toDouble(),
                     tutte.disponibile);
    EXPECT_DOUBLE_EQ(giac.toDouble(), tutte.giacenza);
    EXPECT_DOUBLE_EQ(ord.toDouble(), 0);
    const auto [l1, l2] = suite::articleLevels().at(1);
    const Somme coppia = sommeDiProva(QStringLiteral("Articolo = 'ART00005' And Livello1 = '%1' And Livello2 = '%2'")
                                          .arg(l1, l2));
    // Without outputs and without a kind, the return is the stock of that warehouse and level
    // pair.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo(conLivelli, 2024, Variant(suite::fx::kWarehouse), Variant(l1), Variant(l2))
                         .toDouble(),
                     coppia.giacenza);
    // The pair must be a strict part of the article's stock, or the level filter would not be
    // shown to narrow anything.
    EXPECT_LT(coppia.giacenza, tutte.giacenza);
    // Only level 1 given: every level 2 of it.
    const Somme taglia = sommeDiProva(QStringLiteral("Articolo = 'ART00005' And Livello1 = '%1'").arg(l1));
    // A null level 2 takes every level 2 under level 1, and the kind "d" returns the available
    // quantity with no output asked for.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo(conLivelli, 2024, std::nullopt, Variant(l1), nullo, nullptr, nullptr, nullptr,
                                       QStringLiteral("d"))
                         .toDouble(),
                     taglia.disponibile);

    // The article without levels is stored under the marker.
    const Somme senza = sommeDiProva("Articolo = 'ART00001'");
    // The empty warehouse text, with the marker for both levels, gives the same sum as every row
    // of the article without levels.
    EXPECT_DOUBLE_EQ(
        LeggiProgArticolo(senzaLivelli, 2024, Variant(""), Variant(LivelloVuoto), Variant(LivelloVuoto), &disp)
            .toDouble(),
        senza.disponibile);
    // The kind "G" returns the stock even though the available output is asked for.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo(senzaLivelli, 2024, std::nullopt, nullo, nullo, &disp, nullptr, nullptr,
                                       QStringLiteral("G"))
                         .toDouble(),
                     senza.giacenza);
    // A real level on an article stored under the marker finds no row and gives 0.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo(senzaLivelli, 2024, std::nullopt, Variant("S"), nullo).toDouble(), 0);

    // No row: a new year, another warehouse. Every output is 0, not an error.
    giac = Variant::null();
    EXPECT_DOUBLE_EQ(LeggiProgArticolo(conLivelli, 2030, std::nullopt, nullo, nullo, &disp, &giac, &ord).toDouble(), 0);
    EXPECT_EQ(disp.type(), Variant::Type::Double);
    EXPECT_DOUBLE_EQ(giac.toDouble(), 0);
    EXPECT_DOUBLE_EQ(ord.toDouble(), 0);
    // An unknown warehouse also gives 0.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo(conLivelli, 2024, Variant("99"), nullo, nullo).toDouble(), 0);
}

// The rows are inserted by hand on a bare schema, so each sum and each rounding can be worked out
// exactly.
TEST_P(DatiMagazzino, StockAvailableAndOrderedRounding)
{
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    contesto().creaSchema(*db);
    giNumDecQta = 3;
    // Inserts a 2024 row of article PROVA with level 2 at the marker; valori gives QtaIniziale,
    // QtaCarico, QtaScarico, QtaOrdFor and QtaImpCli, in that order.
    const auto riga = [](const char *magazzino, const char *livello, const char *valori) {
        esegui(QStringLiteral("Insert into ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, "
                              "QtaCarico, QtaScarico, QtaOrdFor, QtaImpCli) values (2024, '%1', 'PROVA', '%2', '~ç~', %3)")
                   .arg(QString::fromLatin1(magazzino), QString::fromLatin1(livello), QString::fromLatin1(valori)));
    };
    riga("01", "S", "10, 5, 3, 4, 6");
    const Variant nullo = Variant::null();
    Variant disp, giac, ord;
    // Stock is 10 + 5 - 3 = 12, available is 12 + 4 - 6 = 10, and ordered is 4.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo("PROVA", 2024, std::nullopt, nullo, nullo, &disp, &giac, &ord).toDouble(), 10);
    EXPECT_DOUBLE_EQ(giac.toDouble(), 12);
    EXPECT_DOUBLE_EQ(ord.toDouble(), 4);
    // Without a kind and without the available output: the stock.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo("PROVA", 2024, std::nullopt, nullo, nullo).toDouble(), 12);

    // The second row adds stock 0.1236 and available 0.1236 + 0.6 - 0.0002 = 0.7234. With three
    // decimals, the totals 12.1236 and 10.7234 round to 12.124 and 10.723, while the ordered 4.6
    // is rounded to a whole number.
    riga("02", "M", "0.1235, 0.0001, 0, 0.6, 0.0002");
    EXPECT_DOUBLE_EQ(LeggiProgArticolo("PROVA", 2024, std::nullopt, nullo, nullo, &disp, &giac, &ord).toDouble(),
                     10.723);
    EXPECT_DOUBLE_EQ(giac.toDouble(), 12.124);
    EXPECT_DOUBLE_EQ(ord.toDouble(), 5); // 4.6 to a whole number
    // Warehouse 02 alone gives 0.1236, which rounds to 0.124.
    EXPECT_DOUBLE_EQ(LeggiProgArticolo("PROVA", 2024, Variant("02"), nullo, nullo).toDouble(), 0.124);
}

// ---------------------------------------------------------------- price-list chain

QString dataIso(const Date &d)
{
    // The insert below writes its dates in this ISO form.
    return d.toQDate().toString(Qt::ISODate);
}

// Inserts a price of 1 for the article, list and level 1, with level 2 at the marker and the end
// defaulting to 01/01/2000. Both date texts must parse.
void prezzo(const char *articolo, const char *listino, const char *livello1, const char *inizio,
            const char *fine = "01/01/2000")
{
    const Date di = *Date::parse(QString::fromLatin1(inizio));
    const Date df = *Date::parse(QString::fromLatin1(fine));
    ggDbAzienda->Esegui(gsNomeConn,
                        QStringLiteral("Insert into ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, "
                                       "DataFine, Prezzo) values ('%1', '%2', '%3', '~ç~', '%4', '%5', 1)")
                            .arg(QString::fromLatin1(articolo), QString::fromLatin1(listino),
                                 QString::fromUtf8(livello1), dataIso(di), dataIso(df)));
}

// Start and end dates of the rows of article, level 1 and list, in start order: "01/01-29/02".
QStringList catena(const char *articolo = "A1", const char *listino = "L1", const char *livello1 = "~ç~")
{
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {},
                              QStringLiteral("Select DataInizio, DataFine from ArtListini Where Articolo = '%1' And "
                                             "Listino = '%2' And Livello1 = '%3' Order By DataInizio")
                                  .arg(QString::fromLatin1(articolo), QString::fromLatin1(listino),
                                       QString::fromUtf8(livello1)));
    QStringList out;
    for (; !rs.Eof(a); rs.MoveNext(a))
        out << rs.LeggiCampo(a, u"DataInizio").toDate().toQDate().toString("dd/MM/yyyy") + "-" +
                   rs.LeggiCampo(a, u"DataFine").toDate().toQDate().toString("dd/MM/yyyy");
    return out;
}

// Runs the update with both levels empty, which reaches the rows stored under the marker; the
// levels are passed as variables because the call may rewrite them.
void aggiorna(const char *inizio, const char *articolo = "A1", const char *listino = "L1")
{
    QString l1, l2;
    AggiornaDateListino(QString::fromLatin1(articolo), l1, l2, QString::fromLatin1(listino),
                        QString::fromLatin1(inizio));
}

// With several rows, the update starts from the row whose start is given. That row ends the day
// before the next start, or on 31/12/9999 if it is the last. The row before it ends the day before
// the given start, and a start that matches no row changes nothing.
TEST_P(DatiMagazzino, PriceListChainOfThreeRows)
{
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    contesto().creaSchema(*db);
    prezzo("A1", "L1", "~ç~", "01/01/2024");
    prezzo("A1", "L1", "~ç~", "01/03/2024");
    prezzo("A1", "L1", "~ç~", "01/06/2024");
    // Neighbours that are no part of the chain.
    prezzo("A1", "L2", "~ç~", "01/03/2024");
    prezzo("A2", "L1", "~ç~", "01/03/2024");
    prezzo("A1", "L1", "S", "01/03/2024");
    // Rows of another list, article or level 1 are recorded before the updates, to be checked
    // unchanged at the end.
    const QStringList vicini = catena("A1", "L2") + catena("A2") + catena("A1", "L1", "S");

    // 15/04 is the start of no row, so all three ends stay at 01/01/2000.
    aggiorna("15/04/2024");
    EXPECT_EQ(catena(), (QStringList{"01/01/2024-01/01/2000", "01/03/2024-01/01/2000", "01/06/2024-01/01/2000"}));

    aggiorna("01/03/2024");
    // 2024 is a leap year, so the row before ends on 29/02.
    EXPECT_EQ(catena(), (QStringList{"01/01/2024-29/02/2024", "01/03/2024-31/05/2024", "01/06/2024-01/01/2000"}));

    // The ends are reset so the next update shows only what it writes: the first row keeps
    // 01/01/2000.
    esegui("Update ArtListini Set DataFine = #01/01/2000# Where Articolo = 'A1' And Listino = 'L1'");
    aggiorna("01/06/2024");
    EXPECT_EQ(catena(), (QStringList{"01/01/2024-01/01/2000", "01/03/2024-31/05/2024", "01/06/2024-31/12/9999"}));

    // The first row has no row before it, so only its own end changes.
    aggiorna("01/01/2024");
    EXPECT_EQ(catena(), (QStringList{"01/01/2024-29/02/2024", "01/03/2024-31/05/2024", "01/06/2024-31/12/9999"}));

    EXPECT_EQ(catena("A1", "L2") + catena("A2") + catena("A1", "L1", "S"), vicini);
}

TEST_P(DatiMagazzino, PriceListChainOfOneAndTwoRows)
{
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    contesto().creaSchema(*db);
    aggiorna("01/01/2024"); // no row: nothing, no error
    EXPECT_TRUE(catena().isEmpty());

    prezzo("A1", "L1", "~ç~", "01/03/2024");
    aggiorna("15/04/2024"); // one row ends on 31/12/9999 whatever the start
    EXPECT_EQ(catena(), QStringList{"01/03/2024-31/12/9999"});

    // A row earlier than the existing one: updating it closes it the day before 01/03/2024 without
    // touching the later row.
    prezzo("A1", "L1", "~ç~", "01/01/2024", "31/12/9999");
    aggiorna("01/01/2024");
    EXPECT_EQ(catena(), (QStringList{"01/01/2024-29/02/2024", "01/03/2024-31/12/9999"}));

    prezzo("A1", "L1", "~ç~", "01/02/2025", "31/12/9999");
    // After the delete, the 2024 row is the one before 01/02/2025, so the update ends it on
    // 31/01/2025, across the change of year.
    esegui("Delete from ArtListini Where DataInizio = #01/01/2024#");
    aggiorna("01/02/2025");
    EXPECT_EQ(catena(), (QStringList{"01/03/2024-31/01/2025", "01/02/2025-31/12/9999"}));
}

TEST_P(DatiMagazzino, PriceListLevelsTrimmedAndMarked)
{
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    contesto().creaSchema(*db);
    prezzo("A1", "L1", "S", "01/01/2024");
    prezzo("A1", "L1", "S", "01/03/2024");
    QString l1 = "  S";
    QString l2 = "   ";
    // l1 loses its leading blanks and the blank l2 is emptied, in the caller's variables. The rows
    // of level S are updated, and the later row keeps its end.
    AggiornaDateListino("A1", l1, l2, "L1", "01/01/2024");
    EXPECT_EQ(l1, "S");
    EXPECT_EQ(l2, "");
    EXPECT_EQ(catena("A1", "L1", "S"), (QStringList{"01/01/2024-29/02/2024", "01/03/2024-01/01/2000"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DatiMagazzino, kBothEngines, engineParamName);

} // namespace
