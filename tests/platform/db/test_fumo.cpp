/*
 * Two engine-parameterised checks on the ProvaDb fixture's helpers. The first writes one row
 * holding every kind of field, with literals built by SqlValore, and reads it back through the
 * record-set helper rs, checking each value's type and conversion. The second checks that
 * db.Esegui answers the rows a statement touched, inside nested transactions too, and that only a
 * rollback moves the Annullamenti counter.
 */
#include "provadb.h"
#include "utilgenerali.h"

namespace {

using Prova = ProvaDb;

TEST_P(Prova, ScriveELeggeUnaRiga)
{
    // Moneta is the key; the text fields are four and thirty characters long.
    crea(QStringLiteral("Monete"),
         {{"Moneta", TipoCampo::Testo, 4}, {"Descrizione", TipoCampo::Testo, 30}, {"NumDec", TipoCampo::Intero},
          {"Cambio", TipoCampo::Doppio}, {"Minimo", TipoCampo::Valuta}, {"DataIns", TipoCampo::Data}},
         {QStringLiteral("Moneta")});
    // Text literals go through SqlValore with 8 and the date with 7, the same second arguments the
    // other tests pass for those kinds.
    esegui(QStringLiteral("INSERT INTO Monete (Moneta, Descrizione, NumDec, Cambio, Minimo, DataIns) VALUES (") +
           UtilGenerali::SqlValore(Variant("EUR"), 8) + ", " + UtilGenerali::SqlValore(Variant("Euro"), 8) + ", 2, 1.5, 12.34, " +
           UtilGenerali::SqlValore(Variant(Date::fromYmd(2024, 3, 5)), 7) + ")");
    // The row was written as 'EUR' but is asked for as 'eur', with a lower-case column name: it
    // must still be found.
    const QString a = rs.Apri(db, conn, QString(), QStringLiteral("Select * from Monete where moneta = 'eur'"));
    ASSERT_FALSE(rs.NessunRecord(a));
    EXPECT_EQ(rs.LeggiCampo(a, u"Descrizione").toString(), QStringLiteral("Euro"));
    // A field is found whatever the case of its name, and an Intero field comes back as an Integer
    // variant, not as a double.
    EXPECT_EQ(rs.LeggiCampo(a, u"numdec").type(), Variant::Type::Integer);
    // 12.34 written into a Valuta field must read back as 123400 units, so one unit is a
    // ten-thousandth: 12.34 × 10000 = 123400.
    EXPECT_EQ(rs.LeggiCampo(a, u"Minimo").toCurrency(), Currency::fromUnits(123400));
    // A name qualified by its table is accepted as well as the bare one.
    EXPECT_EQ(rs.LeggiCampo(a, u"Monete.DataIns").toDate(), Date::fromYmd(2024, 3, 5));
    EXPECT_DOUBLE_EQ(rs.LeggiCampo(a, u"Cambio").toDouble(), 1.5);
}

// A statement tells how many rows it inserted, changed or deleted, also inside a transaction
// (where the native route sends the statement savepoint with it); rollbacks are counted.
TEST_P(Prova, AStatementTellsTheRowsItChangedAndRollbacksAreCounted)
{
    crea(QStringLiteral("Conti"), {{"K", TipoCampo::Intero}, {"N", TipoCampo::Intero}}, {QStringLiteral("K")});
    // Esegui answers the number of rows the statement inserted, changed or deleted.
    EXPECT_EQ(db.Esegui(conn, QStringLiteral("Insert into Conti (K, N) values (1, 0)")), 1);
    EXPECT_EQ(db.Esegui(conn, QStringLiteral("Insert into Conti (K, N) values (2, 0)")), 1);
    EXPECT_EQ(db.Annullamenti(conn), 0u);
    db.BeginTrans(conn);
    // Each round adds 2 to N of row 1: once for K = 1 and once for K >= 1, which matches both
    // rows. K = 3 matches nothing and answers 0 rather than failing.
    for (int giro = 0; giro < 2; ++giro) {
        EXPECT_EQ(db.Esegui(conn, QStringLiteral("Update Conti Set N = N + 1 where K = 3")), 0);
        EXPECT_EQ(db.Esegui(conn, QStringLiteral("Update Conti Set N = N + 1 where K = 1")), 1);
        EXPECT_EQ(db.Esegui(conn, QStringLiteral("Update Conti Set N = N + 1 where K >= 1")), 2);
    }
    // A second BeginTrans while the first is still open: this is the inner level the rollback
    // undoes.
    db.BeginTrans(conn);
    EXPECT_EQ(db.Esegui(conn, QStringLiteral("Delete from Conti where K = 2")), 1);
    // Only the inner level is undone: the delete goes, but the updates of the outer level stay
    // (checked below).
    db.Rollback(conn);
    EXPECT_EQ(db.Annullamenti(conn), 1u);
    // Committing the outer level does not reset the rollback counter.
    db.CommitTrans(conn);
    EXPECT_EQ(db.Annullamenti(conn), 1u);
    // Two rounds of +2 each: 4. The updates survived the inner rollback.
    EXPECT_EQ(scalare(QStringLiteral("Select N from Conti where K = 1")).toInteger(), 4);
    // Still 2 rows, because the rolled-back delete did not happen.
    EXPECT_EQ(conta(QStringLiteral("Conti")), 2);
}

// Every test of the suite runs once per engine, named by engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, Prova, kBothEngines, engineParamName);

} // namespace
