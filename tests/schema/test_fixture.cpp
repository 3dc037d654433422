// The company fixture: the same company on both engines, coherent master data and
// committed quantities, hand-made orders on top, the menu parameters.
#include "apperror.h"
#include "companyfixture.h"
#include "orders.h"
#include "readback.h"
#include "scratchdb.h"
#include "textcompare.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace suite;

namespace {

// Holds a scratch database together with its open connection. On destruction it closes the
// connection and unregisters its name, so each test leaves no named connection behind.
struct OpenDb {
    std::unique_ptr<ScratchDb> scratch;
    QSqlDatabase db;
    // The name is read before the handle is reset, because a reset QSqlDatabase reports an empty
    // connection name. The handle is emptied before removeDatabase so this object holds no copy of
    // the connection while it is removed.
    ~OpenDb()
    {
        const QString name = db.connectionName();
        db = QSqlDatabase();
        // The name is empty when the object never got a connection, as happens when company
        // returns early, and then there is nothing to remove.
        if (!name.isEmpty())
            QSqlDatabase::removeDatabase(name);
    }
};

// Returns null when ScratchDb::create yields no scratch database for the engine, and callers treat
// that as a skipped test. Otherwise it opens a connection under the given name and builds the
// whole company with the options. Each test passes its own name so connections on the same engine
// do not collide.
std::unique_ptr<OpenDb> company(MotoreDb engine, const QString &name, const FixtureOptions &opt = {})
{
    auto o = std::make_unique<OpenDb>();
    o->scratch = ScratchDb::create(engine);
    if (!o->scratch)
        return nullptr;
    o->db = o->scratch->open(name);
    buildCompany(o->db, opt);
    return o;
}

// Reads the single value of a COUNT query as an int.
int count(const QSqlDatabase &db, const QString &sql) { return scalar(db, sql).toInt(); }

} // namespace

// Builds the default company on SQLite and on PostgreSQL and compares every table. The default
// options are expected to give 100 orders.
TEST(CompanyFixture, ReadsBackEqualOnBothEngines)
{
    auto lite = company(MotoreDb::SQLite, QStringLiteral("fx_equal_lite"));
    ASSERT_TRUE(lite);
    auto pg = company(MotoreDb::PostgreSQL, QStringLiteral("fx_equal_pg"));
    // Without a PostgreSQL scratch database there is nothing to compare, so the test ends here.
    if (!pg) return; // skipped (or failed when PostgreSQL is required)
    expectSameTables(lite->db, pg->db);
    EXPECT_EQ(count(pg->db, QStringLiteral("SELECT COUNT(*) FROM OrdVenTest")), 100);
}

// Two builds with the same options must give identical order lines, row by row. A build that only
// changes the seed to 2 must differ somewhere.
TEST(CompanyFixture, IsDeterministicFromItsSeed)
{
    auto a = company(MotoreDb::SQLite, QStringLiteral("fx_seed_a"), {.orders = 30});
    auto b = company(MotoreDb::SQLite, QStringLiteral("fx_seed_b"), {.orders = 30});
    auto c = company(MotoreDb::SQLite, QStringLiteral("fx_seed_c"), {.orders = 30, .seed = 2});
    const TableDef &lines = Schema::suite().tableOrThrow(u"OrdVenDett");
    const TableRows ra = readTable(a->db, lines), rb = readTable(b->db, lines), rc = readTable(c->db, lines);
    // The sizes are checked first so that the indexed loop below never reads past the end of rb.
    ASSERT_EQ(ra.size(), rb.size());
    for (size_t i = 0; i < ra.size(); ++i)
        ASSERT_TRUE(sameRow(ra[i], rb[i])) << i;
    // A difference in size already counts as a difference. Otherwise the loop runs only while the
    // sizes are equal, so rc[i] stays in range, and it stops at the first row that is not the
    // same.
    bool differs = ra.size() != rc.size();
    for (size_t i = 0; !differs && i < ra.size(); ++i)
        differs = !sameRow(ra[i], rc[i]);
    EXPECT_TRUE(differs);
}

// Checks the default company against itself: the row counts follow the options, no code points to
// a missing master row, and the derived totals agree with the rows they come from.
TEST(CompanyFixture, MasterDataAndOrdersHangTogether)
{
    const FixtureOptions opt;
    auto c = company(MotoreDb::SQLite, QStringLiteral("fx_coherent"), opt);
    const QSqlDatabase &db = c->db;

    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenTest")), opt.orders);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenDett WHERE TipoRiga = 'A'")), opt.orders * opt.linesPerOrder);
    // Description lines come one per seven orders, by integer division. For example, 100 orders
    // give 100 / 7 = 14.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenDett WHERE TipoRiga = 'D'")), opt.orders / 7);
    // Customers sit in group 14. Account 9999 is left out of the count, so what remains matches
    // opt.customers.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM PianoConti WHERE Gruppo = '14' AND Conto <> '9999'")), opt.customers);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Articoli")), opt.articles);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenLiv")), 0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenSpese")), 0);
    // One order in ten is in state 'P', so 100 orders give 10.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenTest WHERE Stato = 'P'")), opt.orders / 10);

    // Every code the orders use exists in its master table.
    const char *const dangling[] = {
        "SELECT COUNT(*) FROM OrdVenTest o LEFT JOIN PianoConti p ON p.Gruppo = o.GruppoCli AND p.Mastro = o.MastroCli "
        "AND p.Conto = o.ContoCli WHERE p.Conto IS NULL",
        "SELECT COUNT(*) FROM OrdVenTest o LEFT JOIN Pagamenti p ON p.Pagamento = o.Pagamento WHERE p.Pagamento IS NULL",
        "SELECT COUNT(*) FROM OrdVenTest o LEFT JOIN Monete m ON m.Moneta = o.Moneta WHERE m.Moneta IS NULL",
        "SELECT COUNT(*) FROM OrdVenTest o LEFT JOIN FattDocumenti f ON f.FattDocumento = o.FattDocumento "
        "WHERE f.Tipo IS NULL OR f.Tipo <> 'O'",
        "SELECT COUNT(*) FROM FattDocumenti o LEFT JOIN FattDocumenti f ON f.FattDocumento = o.FattDocEvasione "
        "WHERE o.FattDocEvasione IS NOT NULL AND f.FattDocumento IS NULL",
        "SELECT COUNT(*) FROM OrdVenDett d LEFT JOIN Articoli a ON a.Articolo = d.Articolo "
        "WHERE d.TipoRiga = 'A' AND (a.Articolo IS NULL OR a.Inattivo = 'S')",
        "SELECT COUNT(*) FROM OrdVenDett d LEFT JOIN TabIva i ON i.Iva = d.Iva WHERE d.TipoRiga = 'A' AND i.Iva IS NULL",
        "SELECT COUNT(*) FROM OrdVenSpese s LEFT JOIN Spese m ON m.Spesa = s.Spesa WHERE m.Spesa IS NULL",
        "SELECT COUNT(*) FROM Pagamenti p LEFT JOIN PagTipi t ON t.PagTipo = p.PagTipo WHERE t.PagTipo IS NULL",
        "SELECT COUNT(*) FROM Pagamenti p LEFT JOIN Spese s ON s.Spesa = p.Spesa WHERE p.Spesa IS NOT NULL AND s.Spesa IS NULL",
        "SELECT COUNT(*) FROM TaBolli b LEFT JOIN TabIva i ON i.Iva = b.CodEseBollo WHERE i.Iva IS NULL",
        "SELECT COUNT(*) FROM OrdVenLiv l LEFT JOIN OrdVenDett d ON d.Anno = l.Anno AND d.NumRif = l.NumRif "
        "AND d.RigLiv = l.RigLiv WHERE d.Articolo IS NULL",
        "SELECT COUNT(*) FROM OrdVenDett d JOIN Articoli a ON a.Articolo = d.Articolo "
        "WHERE (a.LivGruppo1 IS NULL) <> (NOT EXISTS (SELECT 1 FROM OrdVenLiv l WHERE l.Anno = d.Anno "
        "AND l.NumRif = d.NumRif AND l.RigLiv = d.RigLiv))",
    };
    // Each query counts orphan rows and must give zero; the SQL is printed on failure. The last
    // query checks that a line has level rows exactly when its article has LivGruppo1 set.
    for (const char *sql : dangling)
        EXPECT_EQ(count(db, QString::fromLatin1(sql)), 0) << sql;

    // A line with levels carries their totals; states follow the fulfilled quantities.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenDett d WHERE EXISTS (SELECT 1 FROM OrdVenLiv l "
                                       "WHERE l.Anno = d.Anno AND l.NumRif = d.NumRif AND l.RigLiv = d.RigLiv) AND "
                                       "abs(d.Qta - (SELECT SUM(Qta) FROM OrdVenLiv l WHERE l.Anno = d.Anno AND "
                                       "l.NumRif = d.NumRif AND l.RigLiv = d.RigLiv)) > 1e-9")), 0);
    // A line's state follows its fulfilled quantity. Nothing fulfilled means a null state, at
    // least Qta fulfilled means 'E', and anything in between means 'P'.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenDett WHERE TipoRiga = 'A' AND NOT "
                                       "((QtaEvasa = 0 AND StatoRiga IS NULL) OR (QtaEvasa >= Qta AND StatoRiga = 'E') "
                                       "OR (QtaEvasa > 0 AND QtaEvasa < Qta AND StatoRiga = 'P'))")), 0);

    // The committed quantities of the progressives are what the open orders still have to deliver.
    const QString remaining = QStringLiteral(
        "SELECT SUM(r) FROM ("
        " SELECT d.Qta - d.QtaEvasa AS r FROM OrdVenDett d JOIN Articoli a ON a.Articolo = d.Articolo"
        "  WHERE a.ArtMag = 'S' AND NOT EXISTS (SELECT 1 FROM OrdVenLiv l WHERE l.Anno = d.Anno AND l.NumRif = d.NumRif AND l.RigLiv = d.RigLiv)"
        " UNION ALL"
        " SELECT l.Qta - l.QtaEvasa FROM OrdVenLiv l JOIN OrdVenDett d ON d.Anno = l.Anno AND d.NumRif = l.NumRif AND d.RigLiv = l.RigLiv"
        "  JOIN Articoli a ON a.Articolo = d.Articolo WHERE a.ArtMag = 'S') x");
    // Sums what remains to deliver on stock articles (ArtMag = 'S'). Lines without levels count at
    // the line, and lines with levels count at their level rows. Since a line's Qta equals the sum
    // of its levels' Qta, this split counts nothing twice.
    const double open = scalar(db, remaining).toDouble();
    EXPECT_GT(open, 0);
    // The committed total in ArticoliProg must match the open quantity within 1e-6, because both
    // sides are summed as doubles.
    EXPECT_NEAR(scalar(db, QStringLiteral("SELECT SUM(QtaImpCli) FROM ArticoliProg")).toDouble(), open, 1e-6);
    // Articles that are not stock articles must have nothing committed.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM ArticoliProg p JOIN Articoli a ON a.Articolo = p.Articolo "
                                       "WHERE a.ArtMag <> 'S' AND p.QtaImpCli <> 0")), 0);

    // Foreign-currency lines carry their euro and lire twins.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenDett d JOIN OrdVenTest t ON t.Anno = d.Anno AND "
                                       "t.NumRif = d.NumRif WHERE d.TipoRiga = 'A' AND t.Moneta = 'Euro' AND "
                                       "(d.ValEuro <> d.ValTotale OR abs(d.ValLire - round(d.ValEuro * 1936.27)) > 0.5)")), 0);

    // The file is left with the journal the program opens it with.
    EXPECT_EQ(scalar(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// Runs each hand-made order test once per engine, instantiated below.
class FixtureOnEngine : public ::testing::TestWithParam<MotoreDb> {};

TEST_P(FixtureOnEngine, HandMadeOrderGoesOnTopOfTheMasterData)
{
    // The engine's number goes into the connection name, so the two instances never share a name.
    // Three generated orders leave room for the hand-made one.
    auto c = company(GetParam(), QStringLiteral("fx_hand_%1").arg(int(GetParam())), {.orders = 3});
    // The test ends here when this engine has no scratch database.
    if (!c) return;
    QSqlDatabase &db = c->db;
    const int16_t year = 2024;
    // Reads the committed quantity of one article and level pair for the year 2024 in warehouse
    // '01'.
    const auto committed = [&](const QString &art, const QString &l1, const QString &l2) {
        return scalar(db, QStringLiteral("SELECT QtaImpCli FROM ArticoliProg WHERE Anno = ? AND Magazzino = '01' AND "
                                         "Articolo = ? AND Livello1 = ? AND Livello2 = ?"),
                      {int(year), art, l1, l2}).toDouble();
    };
    // Quantities are taken before the order is added, so the checks below look only at what this
    // order adds.
    const double before1 = committed(articleCode(1), fx::kNoLevel, fx::kNoLevel);
    const double beforeS = committed(articleCode(5), QStringLiteral("S"), QStringLiteral("ROSSO"));

    // Customer 3 gets an order with an article line discounted "10+5", a description line, and an
    // article whose levels give the line quantity. The order also carries one expense and two
    // extra head fields.
    OrderInput o;
    o.cliente = 3;
    o.righe = {{.articolo = articleCode(1), .qta = 10, .prezzo = 2.5, .sconto = QStringLiteral("10+5")},
               {.tipoRiga = QStringLiteral("D"), .descrizione = QStringLiteral("Riga di descrizione")},
               {.articolo = articleCode(5), .prezzo = 12, .livelli = {{"S", "ROSSO", 1, 1}, {"m", "BLU", 2, 0}}}};
    o.spese = {{.spesa = QStringLiteral("TRA"), .importo = 15}};
    o.extra = {{"RagOrd", "O"}, {"CIG", "Z1234567"}};
    // The test expects 4, the number that follows the three generated orders.
    const int32_t numRif = addOrder(db, o);
    EXPECT_EQ(numRif, 4);

    const TableRows head = readTable(db, Schema::suite().tableOrThrow(u"OrdVenTest"));
    // Three generated heads plus the new one. Row 3 is read as the new order.
    ASSERT_EQ(head.size(), 4u);
    const TableDef &th = Schema::suite().tableOrThrow(u"OrdVenTest");
    // Finds a column by name, ignoring letter case as textEquals does, and returns a null Variant
    // when the table has no such field.
    const auto at = [](const TableDef &t, const TableRows &rows, size_t row, const char *field) {
        for (size_t i = 0; i < t.fields.size(); ++i)
            if (textEquals(t.fields[i].name, QString::fromLatin1(field))) return rows[row][i];
        return Variant();
    };
    // Customer 3 appears as the four-character account "0003".
    EXPECT_EQ(at(th, head, 3, "ContoCli").text(), QStringLiteral("0003"));
    EXPECT_EQ(at(th, head, 3, "RagOrd").text(), QStringLiteral("O"));
    EXPECT_EQ(at(th, head, 3, "CIG").text(), QStringLiteral("Z1234567"));
    EXPECT_EQ(at(th, head, 3, "Stato").text(), QStringLiteral("P"));
    EXPECT_EQ(at(th, head, 3, "DataRif").toDate(), Date::fromYmd(2024, 3, 1));
    // The payment is taken from the customer's profile when the order does not set one.
    EXPECT_EQ(at(th, head, 3, "Pagamento").text(), customerProfile(3).pagamento);

    const TableDef &td = Schema::suite().tableOrThrow(u"OrdVenDett");
    TableRows lines = readTable(db, td);
    // Keeps only the new order's lines. Column 1 is read as NumRif here.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const auto &r) { return r[1].toLong() != numRif; }), lines.end());
    ASSERT_EQ(lines.size(), 3u);
    // 10 x 2.50 less 10 % and 5 %: 21.375, to two decimals 21.38.
    EXPECT_DOUBLE_EQ(at(td, lines, 0, "ValTotale").toDouble(), 21.38);
    EXPECT_DOUBLE_EQ(at(td, lines, 0, "ValLire").toDouble(), 41397); // 21.38 x 1936.27 = 41397.4526
    // The VAT code comes from the article's profile.
    EXPECT_EQ(at(td, lines, 0, "Iva").text(), articleProfile(1).iva);
    EXPECT_TRUE(at(td, lines, 0, "StatoRiga").isNull());
    EXPECT_EQ(at(td, lines, 1, "TipoRiga").text(), QStringLiteral("D"));
    // A description line carries no quantity; its text goes to NotaSopra.
    EXPECT_TRUE(at(td, lines, 1, "Qta").isNull());
    EXPECT_EQ(at(td, lines, 1, "NotaSopra").text(), QStringLiteral("Riga di descrizione"));
    // The levels give Qta 1 + 2 = 3 and QtaEvasa 1 + 0 = 1. ValTotale is 3 x 12 = 36. Because 0 <
    // 1 < 3, the line state is 'P'.
    EXPECT_DOUBLE_EQ(at(td, lines, 2, "Qta").toDouble(), 3);
    EXPECT_DOUBLE_EQ(at(td, lines, 2, "QtaEvasa").toDouble(), 1);
    EXPECT_DOUBLE_EQ(at(td, lines, 2, "ValTotale").toDouble(), 36);
    EXPECT_EQ(at(td, lines, 2, "StatoRiga").text(), QStringLiteral("P"));
    // The level with 1 ordered and 1 fulfilled is in state 'E'.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenLiv WHERE NumRif = 4 AND RigLiv = 3 AND StatoRiga = 'E'")), 1);
    // The single expense is stored as row 1 of the order's expenses.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM OrdVenSpese WHERE NumRif = 4 AND Spesa = 'TRA' AND Riga = 1")), 1);

    // Committed: 10 more of article 1; nothing more for the level delivered in full; 2 of "M"/"BLU"
    // (written "m", found as "M").
    EXPECT_DOUBLE_EQ(committed(articleCode(1), fx::kNoLevel, fx::kNoLevel), before1 + 10);
    // The level delivered in full leaves its committed quantity as it was.
    EXPECT_DOUBLE_EQ(committed(articleCode(5), QStringLiteral("S"), QStringLiteral("ROSSO")), beforeS);
    // Only "at least 2" is checked, because the generated orders may already commit this pair.
    EXPECT_GE(committed(articleCode(5), QStringLiteral("M"), QStringLiteral("BLU")), 2);

    // An explicit number that is taken already is refused by the key.
    OrderInput dup;
    // An order left empty apart from an explicit number that is already taken fails on the key
    // with an AppError.
    dup.numRif = 4;
    EXPECT_THROW(addOrder(db, dup), AppError);
}

// Both engines, with test names taken from engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, FixtureOnEngine, kBothEngines, engineParamName);

// Each menu parameter that names a code must find exactly one matching row in the master data of
// the default company.
TEST(CompanyFixture, MenuParametersMatchTheMasterData)
{
    const FixtureOptions opt;
    auto c = company(MotoreDb::SQLite, QStringLiteral("fx_params"), opt);
    const QSqlDatabase &db = c->db;
    const QMap<QString, QString> p = menuParameters(opt);
    // True only when the count is exactly 1, so a duplicate row fails the check just as a missing
    // one does.
    const auto exists = [&](const QString &sql, const QVariantList &values) { return scalar(db, sql, values).toInt() == 1; };

    EXPECT_TRUE(exists(QStringLiteral("SELECT COUNT(*) FROM Monete WHERE Moneta = ?"), {p["Ditta.Moneta"]}));
    EXPECT_TRUE(exists(QStringLiteral("SELECT COUNT(*) FROM Monete WHERE Moneta = ? AND NumDec = 0"), {p["Ditta.CodLira"]}));
    EXPECT_TRUE(exists(QStringLiteral("SELECT COUNT(*) FROM Monete WHERE Moneta = ?"), {p["Ditta.CodEuro"]}));
    // The exchange rate is written with a decimal comma.
    EXPECT_EQ(p["Ditta.CambioLiraEuro"], QStringLiteral("1936,27"));
    EXPECT_TRUE(exists(QStringLiteral("SELECT COUNT(*) FROM FattDocumenti WHERE FattDocumento = ? AND Tipo = 'O'"), {p["Fat.DocOrd"]}));
    EXPECT_TRUE(exists(QStringLiteral("SELECT COUNT(*) FROM FattDocumenti WHERE PrefBolle = ? AND Tipo = 'B'"), {p["Fat.PrefDdt"]}));
    // The list of offered DDT prefixes must include the chosen one.
    EXPECT_TRUE(p["Fat.ElePrefDdt"].contains(p["Fat.PrefDdt"]));
    // The sales VAT register is looked up for the current year, which is read from Mag.AnnoCorr as
    // an integer.
    EXPECT_TRUE(exists(QStringLiteral("SELECT COUNT(*) FROM LibriIva WHERE Anno = ? AND TipoReg = 'V' AND Pref = ?"),
                       {p["Mag.AnnoCorr"].toInt(), p["Ditta.RegIvaVen"]}));
    EXPECT_TRUE(p["Ditta.EleRegIvaVen"].contains(p["Ditta.RegIvaVen"]));
    EXPECT_TRUE(exists(QStringLiteral("SELECT COUNT(*) FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"),
                       {p["CauCon.GruppoVen"], p["CauCon.MastroVen"], p["CauCon.ContoVen"]}));
    EXPECT_TRUE(exists(QStringLiteral("SELECT COUNT(*) FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"),
                       {p["CauCon.GruppoCliCorr"], p["CauCon.MastroCliCorr"], p["CauCon.ContoCliCorr"]}));
    EXPECT_EQ(p["Mag.GesTaglie"], QStringLiteral("S"));
    EXPECT_EQ(p["Mag.AnnoCorr"], QString::number(opt.year));
    EXPECT_EQ(p["Mag.DataInizio"], QStringLiteral("01/01/2024"));
}

// Two customers are refused with an AppError. OpenDb removes the connection at the end of the
// test.
TEST(CompanyFixture, RefusesOptionsThatCannotMakeACompany)
{
    auto s = ScratchDb::create(MotoreDb::SQLite);
    OpenDb o;
    o.db = s->open(QStringLiteral("fx_bad"));
    EXPECT_THROW(buildCompany(o.db, {.customers = 2}), AppError);
}
