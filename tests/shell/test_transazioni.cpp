/*
 * Checks, once per database engine, the nested transaction helpers, how ImpostaCampo writes dates
 * that are empty or not dates, and the table and field existence checks. Each test makes a
 * ContestoDiProva, takes a scratch database or skips, creates the schema, then works through
 * ggDbAzienda on connection gsNomeConn. The fixture's scrivi adds an AppoggioTemp row named by its
 * IdCampo, and righe reads every IdCampo back sorted, so each expectation is a plain sorted list.
 */
#include "connessione.h"
#include "connessionedb.h"
#include "contesto.h"
#include "contestodiprova.h"
#include "gestrecordset.h"
#include "scratchdb.h"
#include "transazioni.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class Transazioni : public ::testing::TestWithParam<MotoreDb> {
protected:
    // A row of AppoggioTemp per field id.
    static void scrivi(const QString &id)
    {
        ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("INSERT INTO AppoggioTemp (Utente, IdProgramma, IdCampo) "
                                                       "VALUES ('mario', 'EvaOrd', '%1')")
                                            .arg(id));
    }
    // Opens its own recordset on the same connection, so it sees what an open transaction has
    // written; ordering by IdCampo makes the list independent of insertion order.
    static QStringList righe()
    {
        GestRecordset rs;
        const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {}, "Select IdCampo from AppoggioTemp Order By IdCampo");
        QStringList out;
        for (; !rs.Eof(a); rs.MoveNext(a))
            out << rs.LeggiCampo(a, u"IdCampo").text();
        return out;
    }
};

TEST_P(Transazioni, NestedLevelsCommitAndRollBackApart)
{
    ContestoDiProva c;
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    c.creaSchema(*db);

    IniziaTransazione();
    scrivi("A");
    IniziaTransazione();
    scrivi("B");
    // Undoes level two only: B goes, while A waits for the outer commit.
    AnnullaTransazione();
    ConfermaTransazione();
    EXPECT_EQ(righe(), QStringList{"A"});

    IniziaTransazione();
    scrivi("C");
    IniziaTransazione();
    scrivi("D");
    // Closes level two without saving anything yet: the outer rollback on the next line still
    // removes both C and D.
    ConfermaTransazione();
    AnnullaTransazione();
    EXPECT_EQ(righe(), QStringList{"A"});
    EXPECT_EQ(ggDbAzienda->LivelloTransazioni(gsNomeConn), 0);
}

TEST_P(Transazioni, RollbackWithNothingOpenDoesNothing)
{
    ContestoDiProva c;
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    c.creaSchema(*db);
    // With no transaction open, both the rollback and the commit are no-ops rather than errors.
    EXPECT_NO_THROW(AnnullaTransazione());
    EXPECT_NO_THROW(ConfermaTransazione());
    // The usual error path: an error before the begin, then the handler's rollback.
    IniziaTransazione();
    scrivi("A");
    ConfermaTransazione();
    // The level count is already 0 after the commit, so this rollback must leave A in place.
    EXPECT_NO_THROW(AnnullaTransazione());
    EXPECT_EQ(righe(), QStringList{"A"});
}

TEST_P(Transazioni, SqlServerSettingNeverBreaksTheTransaction)
{
    // An engine that does not take the isolation statement inside a transaction is not sent it:
    // on PostgreSQL it would abort a transaction that has read anything.
    ContestoDiProva c;
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    c.creaSchema(*db);
    ggDbAzienda->Impostazione(gsNomeConn + ":DbTipoSql", 12, Variant(true));

    IniziaTransazione();
    // The isolation level stays PostgreSQL's default, read committed, so no isolation statement
    // took effect inside the transaction.
    if (GetParam() == MotoreDb::PostgreSQL) {
        QSqlQuery q(ggDbAzienda->connessione(gsNomeConn).db());
        ASSERT_TRUE(q.exec("SELECT current_setting('transaction_isolation')") && q.next());
        EXPECT_EQ(q.value(0).toString(), "read committed");
    }
    // A read inside the open transaction; the writes after it must still commit, which the final
    // check proves.
    EXPECT_TRUE(righe().isEmpty());
    IniziaTransazione();
    scrivi("A");
    ConfermaTransazione();
    scrivi("B");
    // Closes the outer level, committing B, written after the inner commit, together with A.
    ConfermaTransazione();
    EXPECT_EQ(righe(), (QStringList{"A", "B"}));
}

TEST_P(Transazioni, ImpostaCampoWritesTheMissingDateAsNothing)
{
    ContestoDiProva c;
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    c.creaSchema(*db);

    struct Caso {
        const char *id;
        Variant valore;
        Variant atteso;
    };
    // Text that is not a date and the empty-date marker both store as Null; a real date, 5 March
    // 2024, is stored unchanged.
    const Caso casi[] = {
        {"testo", Variant("01/01/100"), Variant::null()},
        {"data", Variant(Date::emptyMarker()), Variant::null()},
        {"altra", Variant(Date::fromYmd(2024, 3, 5)), Variant(Date::fromYmd(2024, 3, 5))},
    };
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {}, "Select * from AppoggioTemp", false, dbOpenDynaset);
    for (const auto &k : casi) {
        rs.AddNew(a);
        ImpostaCampo(rs, a, "Utente", Variant("mario"));
        ImpostaCampo(rs, a, "IdProgramma", Variant("EvaOrd"));
        ImpostaCampo(rs, a, "IdCampo", Variant(k.id));
        ImpostaCampo(rs, a, "Valoredata", k.valore);
        rs.Update(a);
    }
    // Closed before the reads, so each case reopens with a plain query on its own handle b.
    rs.Chiudi(a);
    for (const auto &k : casi) {
        SCOPED_TRACE(k.id);
        const QString b = rs.Apri(*ggDbAzienda, gsNomeConn, {},
                                  QStringLiteral("Select Valoredata from AppoggioTemp where IdCampo = '%1'").arg(k.id));
        EXPECT_TRUE(rs.ValoreCampo(b, u"Valoredata").sameAs(k.atteso)) << rs.ValoreCampo(b, u"Valoredata").text().toStdString();
        rs.Chiudi(b);
    }
}

TEST_P(Transazioni, ExistenceChecksNeverRaise)
{
    ContestoDiProva c;
    EXPECT_FALSE(EsisteTabella("Monete")); // no connection at all
    EXPECT_FALSE(EsisteCampo("Monete", "Cee"));
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    c.creaSchema(*db);
    EXPECT_TRUE(EsisteTabella("monete"));
    EXPECT_TRUE(EsisteCampo("MONETE", "cee"));
    EXPECT_FALSE(EsisteCampo("Monete", "Cambio"));
    EXPECT_FALSE(EsisteCampo("NonCeNe", "Cee"));
    EXPECT_FALSE(EsisteTabella("NonCeNe"));
    // An empty name and a Null name both answer false.
    EXPECT_FALSE(EsisteTabella(""));
    EXPECT_FALSE(EsisteTabella(Variant::null()));
}

INSTANTIATE_TEST_SUITE_P(Engines, Transazioni, kBothEngines, engineParamName);

} // namespace
