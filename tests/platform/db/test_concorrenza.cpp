// Two users on the same company database: locks, changes made since a row was read,
// duplicate keys, and transactions nested as the suite nests them.
#include "errori.h"
#include "provadb.h"
#include "utilgenerali.h"

#include <QSqlQuery>

namespace {

class Concorrenza : public ProvaDb {
protected:
    void SetUp() override
    {
        ProvaDb::SetUp();
        if (IsSkipped() || HasFailure()) return;
        crea(QStringLiteral("LockGest"),
             {{"Tipo", TipoCampo::Testo, 2}, {"Anno", TipoCampo::Intero}, {"NumReg", TipoCampo::Lungo},
              {"Utente", TipoCampo::Testo, 20}, {"Fase", TipoCampo::Testo, 1}},
             {QStringLiteral("Tipo"), QStringLiteral("Anno"), QStringLiteral("NumReg")});
        esegui("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Fase) VALUES ('O', 2024, 1, 'anna', '0')");
        conn2 = db2.Connetti(nomeConnessione(*scratch));
        db.ImpostaAttesaBlocchi(300);
        db2.ImpostaAttesaBlocchi(300);
    }
    void TearDown() override
    {
        rs2.ChiudiTutti();
        db2.Chiudi();
        ProvaDb::TearDown();
    }
    QString riga(GestRecordset &g, ConnessioneDb &c, const QString &n)
    {
        return g.Apri(c, n, QString(), QStringLiteral("Select * from LockGest Where Tipo = 'O' AND Anno = 2024 AND NumReg = 1"),
                      false, dbOpenDynaset);
    }
    ConnessioneDb db2;
    QString conn2;
    GestRecordset rs2;
};

TEST_P(Concorrenza, ARowHeldByAnotherUsersTransactionIsLocked)
{
    db.BeginTrans();
    const QString a = riga(rs, db, conn);
    rs.Edit(a);
    rs.ScriviCampo(a, u"Fase", Variant("1"));
    rs.Update(a);
    const QString b = riga(rs2, db2, conn2);
    rs2.Edit(b);
    rs2.ScriviCampo(b, u"Fase", Variant("2"));
    EXPECT_EQ(numeroErrore([&] { rs2.Update(b); }), ErrDb::Bloccato);
    EXPECT_EQ(numeroErrore([&] { db2.Esegui(conn2, QStringLiteral("UPDATE LockGest SET Fase = '3'")); }), ErrDb::Bloccato);
    db.CommitTrans();
    EXPECT_EQ(UtilGenerali::NumeroErrore(ErrDb::Bloccato), 3260);
}

TEST_P(Concorrenza, ARowChangedSinceItWasReadIsNotOverwritten)
{
    const QString a = riga(rs, db, conn);
    const QString b = riga(rs2, db2, conn2);
    rs.Edit(a);
    rs.ScriviCampo(a, u"Utente", Variant("anna"));
    rs.ScriviCampo(a, u"Fase", Variant("1"));
    rs.Update(a);
    rs2.Edit(b);
    rs2.ScriviCampo(b, u"Fase", Variant("2"));
    EXPECT_EQ(numeroErrore([&] { rs2.Update(b); }), ErrDb::ModificatoDaAltri);
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("1"));
    // Read again, the second user's write goes through.
    const QString c = riga(rs2, db2, conn2);
    rs2.Edit(c);
    rs2.ScriviCampo(c, u"Fase", Variant("2"));
    rs2.Update(c);
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("2"));
}

TEST_P(Concorrenza, ADuplicateKeyIsRefusedWith3022)
{
    const QString a = rs.Apri(db, conn, QString(), QStringLiteral("Select * from LockGest where 1=2"), false, dbOpenDynaset);
    rs.AddNew(a);
    rs.ScriviCampo(a, u"Tipo", Variant("o")); // the key ignores letter case
    rs.ScriviCampo(a, u"Anno", Variant(static_cast<int16_t>(2024)));
    rs.ScriviCampo(a, u"NumReg", Variant(1));
    EXPECT_EQ(numeroErrore([&] { rs.Update(a); }), ErrDb::ChiaveDuplicata);
    rs.ScriviCampo(a, u"NumReg", Variant(2));
    rs.Update(a);
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 2);
}

TEST_P(Concorrenza, NestedTransactionsKeepTheOuterWrite)
{
    db.Rollback(); // nothing open: nothing happens
    db.CommitTrans();
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'A'"));
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Utente = 'B'"));
    EXPECT_EQ(db.LivelloTransazioni(), 2);
    db.Rollback();
    db.CommitTrans();
    EXPECT_EQ(db.LivelloTransazioni(), 0);
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase & Utente AS X FROM LockGest")).toString(), QStringLiteral("Aanna"));
    // An inner commit is undone by the outer rollback.
    db.BeginTrans();
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'C'"));
    db.CommitTrans();
    db.Rollback();
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("A"));
}

TEST_P(Concorrenza, AFailedStatementLeavesTheTransactionStanding)
{
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'X'"));
    EXPECT_NE(numeroErrore([&] { esegui(QStringLiteral("UPDATE Inesistente SET A = 1")); }), 0);
    EXPECT_EQ(numeroErrore([&] { esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg) VALUES ('O', 2024, 1)")); }),
              ErrDb::ChiaveDuplicata);
    esegui(QStringLiteral("UPDATE LockGest SET Utente = 'Y'"));
    db.CommitTrans();
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase & Utente AS X FROM LockGest")).toString(), QStringLiteral("XY"));
}

TEST_P(Concorrenza, ExistenceChecksAnswerFromTheCatalogue)
{
    DatabaseDao d = db.Database(conn);
    EXPECT_TRUE(d.EsisteTabella(QStringLiteral("lockgest")));
    EXPECT_FALSE(d.EsisteTabella(QString()));
    EXPECT_FALSE(d.EsisteTabella(QStringLiteral("Nessuna")));
    EXPECT_TRUE(d.EsisteCampo(QStringLiteral("LockGest"), QStringLiteral("numreg")));
    EXPECT_FALSE(d.EsisteCampo(QStringLiteral("LockGest"), QStringLiteral("Manca")));
    EXPECT_FALSE(d.EsisteCampo(QStringLiteral("Manca"), QStringLiteral("Tipo")));
    EXPECT_EQ(d.TableDefs(QStringLiteral("LockGest")).Fields(QStringLiteral("Anno")).Type(), 3);
    EXPECT_EQ(d.TableDefs(QStringLiteral("LockGest")).Fields(QStringLiteral("NumReg")).Type(), 4);
    EXPECT_EQ(d.TableDefs(QStringLiteral("LockGest")).Fields(QStringLiteral("Utente")).Type(), 10);
    EXPECT_EQ(numeroErrore([&] { d.TableDefs(QStringLiteral("Manca")); }), ErrDb::ElementoNonTrovato);
    // Inside a transaction on PostgreSQL a check must not disturb it.
    db.BeginTrans();
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'Z'"));
    EXPECT_FALSE(d.EsisteCampo(QStringLiteral("LockGest"), QStringLiteral("Manca2")));
    db.CommitTrans();
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("Z"));
    EXPECT_FALSE(db.Impostazione(conn + QStringLiteral(":DbTipoSql")).toBool());
}

// A change that gives every field the value it read writes nothing, but still meets what
// another user did since: a change or a delete (3197), a row held in an open transaction (3260),
// inside a transaction of its own or outside one.
TEST_P(Concorrenza, AChangeThatWritesNothingStillMeetsAnotherUsersWork)
{
    struct Caso {
        const char *nome;
        const char *altro; // what the other user does after the read
        bool tiene;        // ... in a transaction still open
        bool inTransazione;
        int32_t atteso;
        const char *resta; // Fase & Utente afterwards ("" for no row)
    };
    const Caso casi[] = {
        {"nessuno", nullptr, false, false, 0, "0anna"},
        {"nessuno, in transazione", nullptr, false, true, 0, "0anna"},
        {"cambiata", "UPDATE LockGest SET Fase = 'B'", false, false, ErrDb::ModificatoDaAltri, "Banna"},
        {"cambiata, in transazione", "UPDATE LockGest SET Fase = 'B'", false, true, ErrDb::ModificatoDaAltri, "Banna"},
        {"cambiato un altro campo", "UPDATE LockGest SET Utente = 'bruno'", false, false, ErrDb::ModificatoDaAltri, "0bruno"},
        {"cancellata", "DELETE FROM LockGest", false, false, ErrDb::ModificatoDaAltri, ""},
        {"cancellata, in transazione", "DELETE FROM LockGest", false, true, ErrDb::ModificatoDaAltri, ""},
        {"tenuta", "UPDATE LockGest SET Utente = 'bruno'", true, false, ErrDb::Bloccato, "0anna"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM LockGest"));
        esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Fase) VALUES ('O', 2024, 1, 'anna', '0')"));
        const QString a = riga(rs, db, conn);
        if (c.altro) {
            if (c.tiene) db2.BeginTrans();
            db2.Esegui(conn2, QString::fromLatin1(c.altro));
        }
        if (c.inTransazione) db.BeginTrans();
        rs.Edit(a);
        rs.ScriviCampo(a, u"Fase", Variant("0"));
        rs.ScriviCampo(a, u"Utente", rs.LeggiCampo(a, u"Utente"));
        EXPECT_EQ(numeroErrore([&] { rs.Update(a); }), c.atteso);
        if (c.inTransazione) db.Rollback();
        if (c.tiene) db2.Rollback();
        rs.Chiudi(a);
        const Variant resta = scalare(QStringLiteral("SELECT Fase & Utente AS X FROM LockGest"));
        EXPECT_EQ(resta.isEmpty() ? QString() : resta.toString(), QString::fromLatin1(c.resta));
    }
}

// Within the transaction it was read in, with nothing written since, a row no other user can
// reach (SQLite holds the whole file) is not checked again; once anything is written, it is.
TEST_P(Concorrenza, AChangeThatWritesNothingIsCheckedOnceSomethingWasWritten)
{
    db.BeginTrans();
    const QString a = riga(rs, db, conn);
    esegui(QStringLiteral("UPDATE LockGest SET Fase = 'B'"));
    rs.Edit(a);
    rs.ScriviCampo(a, u"Fase", Variant("0"));
    EXPECT_EQ(numeroErrore([&] { rs.Update(a); }), ErrDb::ModificatoDaAltri);
    const QString b = riga(rs, db, conn);
    rs.Edit(b);
    rs.ScriviCampo(b, u"Fase", Variant("B"));
    rs.Update(b);
    db.CommitTrans();
    EXPECT_EQ(scalare(QStringLiteral("SELECT Fase FROM LockGest")).toString(), QStringLiteral("B"));
}

// Bytes another program stored in a text field that are not a text: the row is found again
// as stored, changes to its other fields go through and leave them as they are. PostgreSQL
// holds neither such bytes nor a null character in a text.
TEST_P(Concorrenza, BytesThatAreNotATextAreCheckedAsStored)
{
    if (motore() == MotoreDb::PostgreSQL) {
        EXPECT_NE(numeroErrore([&] {
            db.Esegui(conn, QStringLiteral("UPDATE LockGest SET Utente = convert_from('\\xe282'::bytea, 'UTF8')"), 64);
        }), 0);
        EXPECT_NE(numeroErrore([&] { db.Esegui(conn, QStringLiteral("UPDATE LockGest SET Utente = chr(0)"), 64); }), 0);
        EXPECT_EQ(scalare(QStringLiteral("SELECT Utente FROM LockGest")).toString(), QStringLiteral("anna"));
        return;
    }
    QSqlDatabase grezza = scratch->open(QStringLiteral("grezza"));
    ASSERT_TRUE(grezza.open());
    const auto byte = [&] {
        QSqlQuery q(grezza);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT hex(Utente) || '/' || Fase FROM LockGest")));
        return q.next() ? q.value(0).toString() : QString();
    };
    esegui(QStringLiteral("UPDATE LockGest SET Fase = '0'"));
    QSqlQuery(grezza).exec(QStringLiteral("UPDATE LockGest SET Utente = CAST(X'E282' AS TEXT) || 'tronco'"));
    ASSERT_EQ(byte(), QStringLiteral("E28274726F6E636F/0"));

    const QString a = riga(rs, db, conn);
    const ::Recordset &r = rs.Recordset(a);
    for (int i = 0; i < r.FieldsCount(); ++i)
        EXPECT_EQ(r.TestoIntegro(i), !r.NomeCampo(i).endsWith(QStringLiteral("Utente"))) << r.NomeCampo(i).toStdString();
    // the field written back as read, another changed: the bytes stay
    rs.Edit(a);
    rs.ScriviCampo(a, u"Utente", rs.LeggiCampo(a, u"Utente"));
    rs.ScriviCampo(a, u"Fase", Variant("1"));
    rs.Update(a);
    EXPECT_EQ(byte(), QStringLiteral("E28274726F6E636F/1"));
    // nothing changed: checked, nothing written
    rs.Edit(a);
    rs.ScriviCampo(a, u"Fase", Variant("1"));
    rs.Update(a);
    // the bytes changed by another program since: refused
    QSqlQuery(grezza).exec(QStringLiteral("UPDATE LockGest SET Utente = CAST(X'E283' AS TEXT) || 'tronco'"));
    rs.Edit(a);
    rs.ScriviCampo(a, u"Fase", Variant("2"));
    EXPECT_EQ(numeroErrore([&] { rs.Update(a); }), ErrDb::ModificatoDaAltri);
    EXPECT_EQ(byte(), QStringLiteral("E28374726F6E636F/1"));
    // read again and given a text, the field holds it
    const QString b = riga(rs, db, conn);
    rs.Edit(b);
    rs.ScriviCampo(b, u"Utente", Variant("carla"));
    rs.Update(b);
    EXPECT_EQ(byte(), QStringLiteral("6361726C61/1"));
    grezza.close();
}

INSTANTIATE_TEST_SUITE_P(Motori, Concorrenza, kBothEngines, engineParamName);

} // namespace
