// Record sets on SQLite read through the engine's own interface, their statements kept prepared
// with the compared literals bound: the same cells and names as Qt's driver gives, and each read
// with its own values.
#include "connessione.h"
#include "istruzionisqlite.h"
#include "percorsosqlite.h"
#include "provadb.h"
#include "utilgenerali.h"

#include <QSqlRecord>

// The statements the SQLite route keeps prepared, which the record sets read through.
class ProvaPercorsoSqlite {
public:
    // The reference form of dynamic_cast throws std::bad_cast instead of giving null when the
    // connection's route is not a PercorsoSqlite, so this is only usable on the SQLite engine; the
    // suite is instantiated for SQLite alone.
    static IstruzioniSqlite &istruzioni(Connessione &c) { return *dynamic_cast<PercorsoSqlite &>(c.percorso()).m_letture; }
};

namespace {

// Rows are chosen to cover each field type, Null fields, codes in mixed letter case, a digit
// stored as text, and one column holding values of different kinds.
class LettureDirette : public ProvaDb {
protected:
    void SetUp() override
    {
        ProvaDb::SetUp();
        // Stops before creating tables when the base setup skipped or failed.
        if (IsSkipped() || HasFailure()) return;
        crea(QStringLiteral("Voci"),
             {{"Codice", TipoCampo::Testo, 10}, {"Riga", TipoCampo::Intero}, {"Numero", TipoCampo::Lungo},
              {"Cambio", TipoCampo::Doppio}, {"Importo", TipoCampo::Valuta}, {"Giorno", TipoCampo::Data},
              {"Momento", TipoCampo::DataOra}, {"Nota", TipoCampo::Memo}, {"Libero", TipoCampo::Sconosciuto}},
             {QStringLiteral("Codice"), QStringLiteral("Riga")});
        crea(QStringLiteral("Gruppi"), {{"Codice", TipoCampo::Testo, 10}, {"Nome", TipoCampo::Testo, 20}},
             {QStringLiteral("Codice")});
        esegui("INSERT INTO Voci (Codice, Riga, Numero, Cambio, Importo, Giorno, Momento, Nota, Libero) VALUES "
               "('A', 1, 2147483647, 1.085, 100.5, #05/02/2024#, #05/02/2024 10:30:00#, 'àèì €', 'x')");
        esegui("INSERT INTO Voci (Codice, Riga, Numero, Cambio, Importo, Nota) VALUES ('A', 2, -7, 0.1, -0.0001, '')");
        esegui("INSERT INTO Voci (Codice, Riga) VALUES ('b', 3)");
        esegui("INSERT INTO Voci (Codice, Riga, Libero) VALUES ('5', 4, '12')");
        // Sent with dbSQLPassThrough, so Libero holds text in rows 1 and 4 and the number 2.5 in
        // row 3.
        db.Esegui(conn, QStringLiteral("UPDATE Voci SET Libero = 2.5 WHERE Riga = 3"), dbSQLPassThrough);
        esegui("INSERT INTO Gruppi (Codice, Nome) VALUES ('A', 'Primo')");
    }
    // Dereferences the shared connection for conn without a null check.
    Connessione &connessione() { return *db.condivisa(conn); }
};

// Statements in SQLite's dialect, as the translation leaves them.
TEST_P(LettureDirette, CellsAndNamesAreThoseOfQtsDriver)
{
    Connessione &c = connessione();
    // Cover every column, a left join whose tables share names, quoted names, aliases, expressions
    // and a NULL, texts compared with numbers, and a statement that matches no row.
    const char *const istruzioni[] = {
        "SELECT * FROM Voci ORDER BY Riga",
        "SELECT Voci.*, Gruppi.* FROM Voci LEFT JOIN Gruppi ON Voci.Codice = Gruppi.Codice WHERE Voci.Riga >= 2 ORDER BY Voci.Riga",
        "SELECT \"Voci\".\"Codice\" AS \"Cod\", Numero * 2 AS Doppio, Riga + 0.5, 'k' AS Fisso, NULL AS Niente FROM Voci "
        "WHERE Codice = 'a' ORDER BY 2",
        "SELECT Codice, Libero FROM Voci WHERE Codice = 5 OR Libero = 12",
        "SELECT Codice FROM Voci WHERE Codice = 'nessuno'",
    };
    for (const char *sql : istruzioni) {
        SCOPED_TRACE(sql);
        QSqlQuery q = c.nuovaQuery();
        // Qt's driver runs the text as written and gives the reference cells and names.
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql)));
        std::vector<QString> nomiQt;
        const QSqlRecord r = q.record();
        std::vector<std::vector<QVariant>> righeQt;
        while (q.next()) {
            righeQt.emplace_back();
            for (int i = 0; i < r.count(); ++i) righeQt.back().push_back(q.value(i));
        }
        for (int i = 0; i < r.count(); ++i) nomiQt.push_back(r.fieldName(i));
        // Releases Qt's statement before the same connection reads directly.
        q.finish();

        IstruzioniSqlite &l = ProvaPercorsoSqlite::istruzioni(c);
        // The literals become parameters: t.sql keeps the placeholders and t.valori the values
        // bound to them.
        const TestoLegato t = legaLetterali(QString::fromUtf8(sql));
        IstruzioniSqlite::Lettura &p = l.prepara(t.sql);
        std::vector<QString> nomi;
        // Names come from the prepared statement, before any row is stepped.
        for (int i = 0; i < numeroColonne(p.stmt); ++i) nomi.push_back(nomeColonna(p.stmt, i));
        std::vector<std::vector<QVariant>> righe;
        // The callback runs once per row the bound statement yields.
        l.leggi(p, t.valori, [&](sqlite3_stmt *s) {
            righe.emplace_back();
            for (int i = 0; i < numeroColonne(s); ++i) righe.back().push_back(valoreColonna(s, i));
        });
        // For a statement with no rows only the row count is compared.
        if (!righeQt.empty()) {
            EXPECT_EQ(nomi, nomiQt);
        }
        ASSERT_EQ(righe.size(), righeQt.size());
        for (size_t k = 0; k < righe.size(); ++k)
            for (size_t i = 0; i < righe[k].size(); ++i) {
                const QVariant &a = righe[k][i], &b = righeQt[k][i];
                // Types are checked on their own, because QVariant equality can hold across
                // numeric types.
                EXPECT_EQ(a.metaType(), b.metaType()) << k << "," << i;
                EXPECT_EQ(a.isNull(), b.isNull()) << k << "," << i;
                EXPECT_EQ(a, b) << k << "," << i << " " << qPrintable(b.toString());
            }
    }
}

// One prepared statement serves every read of the same shape, each with its own values.
TEST_P(LettureDirette, EachReadOfAStatementKeptPreparedHasItsOwnValues)
{
    // Joins Codice and Riga of each row, e.g. "A1 A2"; an empty set gives an empty string.
    const auto codici = [&](const QString &sql) {
        QStringList out;
        const QString a = rs.Apri(db, conn, QStringLiteral("V"), sql, false, dbOpenDynaset);
        for (rs.MoveFirst(a); !rs.Eof(a); rs.MoveNext(a))
            out << rs.LeggiCampo(a, u"Codice").toString() + QString::number(rs.LeggiCampo(a, u"Riga").toLong());
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(codici("SELECT * FROM Voci WHERE Codice = 'A' ORDER BY Riga"), QStringLiteral("A1 A2"));
    EXPECT_EQ(codici("SELECT * FROM Voci WHERE Codice = 'B' ORDER BY Riga"), QStringLiteral("b3"));
    // A bare 5 matches the text '5' of row 4.
    EXPECT_EQ(codici("SELECT * FROM Voci WHERE Codice = 5 ORDER BY Riga"), QStringLiteral("54"));
    EXPECT_EQ(codici("SELECT * FROM Voci WHERE Codice = 'Z' ORDER BY Riga"), QString());
    EXPECT_EQ(codici("SELECT * FROM Voci WHERE Riga > 1 AND Riga < 4 ORDER BY Riga"), QStringLiteral("A2 b3"));
    EXPECT_EQ(codici("SELECT * FROM Voci WHERE Riga > 2 AND Riga < 5 ORDER BY Riga"), QStringLiteral("b3 54"));
    // A write through a set read by a shared statement goes to its own row, checked as read.
    const QString a = rs.Apri(db, conn, QStringLiteral("W"), "SELECT * FROM Voci WHERE Codice = 'A' AND Riga = 2", false,
                              dbOpenDynaset);
    rs.Edit(a);
    rs.ScriviCampo(a, u"Nota", Variant(QStringLiteral("seconda")));
    rs.Update(a);
    const QString b = rs.Apri(db, conn, QStringLiteral("W2"), "SELECT * FROM Voci WHERE Codice = 'A' AND Riga = 1", false,
                              dbOpenDynaset);
    rs.Edit(b);
    rs.ScriviCampo(b, u"Nota", Variant(QStringLiteral("prima")));
    rs.Update(b);
    EXPECT_EQ(scalare("SELECT Nota FROM Voci WHERE Riga = 2").toString(), QStringLiteral("seconda"));
    EXPECT_EQ(scalare("SELECT Nota FROM Voci WHERE Riga = 1").toString(), QStringLiteral("prima"));
    // Writes of one shape, each with its own values.
    esegui("INSERT INTO Gruppi (Codice, Nome) VALUES ('B', 'Secondo')");
    esegui("INSERT INTO Gruppi (Codice, Nome) VALUES ('C', 'Terzo')");
    // Row 2's Numero goes -7 + 3 + 4 = 0, and Nota "seconda" gains "x" then "y".
    esegui("UPDATE Voci SET Numero = Numero + 3, Nota = Nota & 'x' WHERE Riga = 2");
    esegui("UPDATE Voci SET Numero = Numero + 4, Nota = Nota & 'y' WHERE Riga = 2");
    // Lowercase 'c' finds 'C'.
    EXPECT_EQ(scalare("SELECT Nome FROM Gruppi WHERE Codice = 'c'").toString(), QStringLiteral("Terzo"));
    EXPECT_EQ(conta("Gruppi"), 3);
    EXPECT_EQ(scalare("SELECT Numero FROM Voci WHERE Riga = 2").toLong(), 0);
    EXPECT_EQ(scalare("SELECT Nota FROM Voci WHERE Riga = 2").toString(), QStringLiteral("secondaxy"));
    // 2147483647 + 5 exceeds the 32-bit Long range.
    EXPECT_EQ(numeroErrore([&] { esegui("UPDATE Voci SET Numero = Numero + 5 WHERE Riga = 1"); }), 6); // Jet's overflow
    // A failing read raises the library's error and leaves the statement ready for the next.
    EXPECT_EQ(numeroErrore([&] { codici("SELECT * FROM Voci WHERE Codice = 'A' AND Riga = Numero / 0"); }), 11);
    EXPECT_EQ(codici("SELECT * FROM Voci WHERE Codice = 'A' ORDER BY Riga"), QStringLiteral("A1 A2"));
}

// A table made anew with other fields under the same name is read with its own fields.
TEST_P(LettureDirette, ATableMadeAnewIsReadWithItsNewFields)
{
    // Opens a new set under alias G each call and reads the first row's field.
    const auto primo = [&](QStringView campo) {
        const QString a = rs.Apri(db, conn, QStringLiteral("G"), QStringLiteral("SELECT * FROM Gruppi"));
        return rs.LeggiCampo(a, campo).toString();
    };
    EXPECT_EQ(primo(u"Nome"), QStringLiteral("Primo"));
    // All sets are closed before Gruppi is dropped.
    rs.ChiudiTutti();
    db.Esegui(conn, QStringLiteral("DROP TABLE Gruppi"), dbSQLPassThrough);
    // Same table name and same select text, but other fields: the read must show Sigla and Titolo,
    // not the old names.
    crea(QStringLiteral("Gruppi"), {{"Sigla", TipoCampo::Testo, 10}, {"Titolo", TipoCampo::Testo, 20}},
         {QStringLiteral("Sigla")});
    esegui("INSERT INTO Gruppi (Sigla, Titolo) VALUES ('Z', 'Nuovo')");
    EXPECT_EQ(primo(u"Titolo"), QStringLiteral("Nuovo"));
    EXPECT_EQ(numeroErrore([&] { primo(u"Nome"); }), 0); // an absent field reads as Empty, no error
    // The missing field reads as an empty text.
    EXPECT_EQ(primo(u"Nome"), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, LettureDirette, ::testing::Values(MotoreDb::SQLite), engineParamName);

} // namespace
