// Runs killed at chosen instants: held inside one write by the database, then killed. After the
// recovery and a run of the rest, the documents are those of an undisturbed run: as many, each
// with its customer and lines, numbered from 1 without a hole.
#include "companyfixture.h"
#include "invarianti.h"
#include "provacrash.h"

namespace {

class UccisioneMirata : public ProvaCrash {
protected:
    struct Documenti {
        QString testa, dett;
    };
    static Documenti documenti(const QString &tipo)
    {
        return tipo == QLatin1String("FAT") ? Documenti{QStringLiteral("FatTest"), QStringLiteral("FatDett")}
                                            : Documenti{QStringLiteral("DdtTest"), QStringLiteral("DdtDett")};
    }

    // The company's documents as the test compares them: the number of each, its customer and
    // how many lines it has, by number.
    static QStringList elenco(const QSqlDatabase &q, const Documenti &d)
    {
        return testi(q, QStringLiteral("SELECT t.NumRif, t.GruppoCli || t.MastroCli || t.ContoCli, (SELECT COUNT(*) FROM %2 r"
                                       " WHERE r.Anno = t.Anno AND r.NumRif = t.NumRif) FROM %1 t ORDER BY t.NumRif")
                               .arg(d.testa, d.dett));
    }

    // What an undisturbed run of every order gives on a company made by `prepara`.
    std::optional<QStringList> indisturbata(const QString &tipo, const std::function<void(QSqlDatabase &)> &prepara)
    {
        auto db = nuovaDitta(prepara);
        if (!db)
            return std::nullopt;
        const Esito e = esegui(argomenti(*db, tipo));
        EXPECT_EQ(e.codice, 0) << e.giornale.toStdString();
        QSqlDatabase q = db->open(QStringLiteral("controllo"));
        const QStringList l = elenco(q, documenti(tipo));
        chiudi(q);
        return l;
    }

    // The run held at the first new row of `tabella` meeting `condizione` and killed there; then
    // the recovery and a run of the rest: the documents must be the undisturbed run's.
    void uccisaE(const QString &tipo, const std::function<void(QSqlDatabase &)> &prepara, const QString &tabella,
                 const std::function<QString(const QSqlDatabase &)> &condizione,
                 const std::function<void(const QSqlDatabase &)> &dopoUccisione = {})
    {
        const std::optional<QStringList> attesi = indisturbata(tipo, prepara);
        if (!attesi)
            return;
        auto db = nuovaDitta(prepara);
        ASSERT_TRUE(db);
        QSqlDatabase q = db->open(QStringLiteral("controllo"));
        const FotoOrdini prima(q);
        stallo(q, tabella, condizione(q));
        const auto run = avvia(argomenti(*db, tipo));
        ASSERT_TRUE(stalloUcciso(*db, q, *run, tabella)) << fine(*run).giornale.toStdString();
        EXPECT_EQ(prima.violazioni(q), QStringList{}) << "dopo l'uccisione";
        if (dopoUccisione)
            dopoUccisione(q);

        const Esito recupero = esegui(argomenti(*db, tipo, {QStringLiteral("--recupera")}));
        EXPECT_EQ(recupero.codice, 0) << recupero.giornale.toStdString();
        EXPECT_EQ(prima.violazioni(q), QStringList{}) << "dopo il ripristino";
        const Esito resto = esegui(argomenti(*db, tipo));
        EXPECT_TRUE(resto.codice == 0 || resto.giornale.contains(QStringLiteral("Non ci sono Ordini vendita")))
            << resto.giornale.toStdString();

        EXPECT_EQ(elenco(q, documenti(tipo)), *attesi) << recupero.giornale.toStdString();
        EXPECT_EQ(prima.violazioni(q) + violazioniRiferimenti(q), QStringList{}) << "alla fine";
        EXPECT_EQ(ordiniAperti(q), 0);
        for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
            EXPECT_EQ(righe(q, QStringLiteral("SELECT * FROM ") + QLatin1String(tabella)), 0) << tabella;
        integrita(q, GetParam());
        chiudi(q);
    }
};

// Killed while the lock of its first new document is written: the document and its lock go
// together, so no empty document is left that nobody would find again.
TEST_P(UccisioneMirata, AKillWhileANewDocumentIsLockedLeavesNoEmptyDocument)
{
    for (const QString tipo : {QStringLiteral("DDT"), QStringLiteral("FAT")}) {
        SCOPED_TRACE(tipo.toStdString());
        uccisaE(tipo, {}, QStringLiteral("LockGest"), [&](const QSqlDatabase &) {
            return QStringLiteral("NEW.Tipo = '%1'").arg(tipo == QLatin1String("FAT") ? "F" : "D");
        });
    }
}

// Every order its own document (rule "N"), the third killed after its document was registered
// and before its first line: the recovery completes the order into that document, whose number
// stays the order's.
TEST_P(UccisioneMirata, AnOrderKilledBeforeItsFirstLineIsCompletedIntoTheDocumentMadeForIt)
{
    const auto regolaN = [](QSqlDatabase &q) { righeQuery(q, QStringLiteral("UPDATE OrdVenTest SET RagOrd = 'N'")); };
    for (const QString tipo : {QStringLiteral("DDT"), QStringLiteral("FAT")}) {
        SCOPED_TRACE(tipo.toStdString());
        const Documenti d = documenti(tipo);
        QString numero;
        uccisaE(
            tipo, regolaN, d.dett,
            [&](const QSqlDatabase &q) {
                numero = ordineAperto(q, 2);
                return QStringLiteral("NEW.NumRifProv = ") + numero;
            },
            [&](const QSqlDatabase &q) {
                // the order's document registered and without lines, the third of the run
                EXPECT_EQ(testi(q, QStringLiteral("SELECT NumRif FROM %1 WHERE OrdNumRif = %2").arg(d.testa, numero)),
                          QStringList{"3"});
                EXPECT_EQ(righe(q, QStringLiteral("SELECT * FROM %1 WHERE NumRif = 3").arg(d.dett)), 0);
            });
    }
}

// Killed after its first new document was stored and locked, before the document was
// registered: the recovery finds it by its lock and removes it, empty. Another program has
// numbered a document after it meanwhile, so its number stays unused: the recovery's list says
// which, as a notice (not as an error of one of its stages).
TEST_P(UccisioneMirata, ANumberTheRecoveryCannotKeepIsNamed)
{
    auto db = nuovaDitta();
    if (!db)
        return;
    QSqlDatabase q = db->open(QStringLiteral("controllo"));
    stallo(q, QStringLiteral("DocDaElab"), QStringLiteral("NEW.NumReg = 1"));
    const auto run = avvia(argomenti(*db, QStringLiteral("DDT")));
    ASSERT_TRUE(stalloUcciso(*db, q, *run, QStringLiteral("DocDaElab"))) << fine(*run).giornale.toStdString();
    EXPECT_EQ(testi(q, QStringLiteral("SELECT Tipo, NumReg FROM LockGest WHERE Tipo = 'D'")), QStringList{"D 1"});
    righeQuery(q, QStringLiteral("INSERT INTO DdtTest (Anno, NumRif, DataRif, Stato) VALUES (2024, 2, '2024-12-31', 'S')"));

    const Esito recupero = esegui(argomenti(*db, QStringLiteral("DDT"), {QStringLiteral("--recupera")}));
    EXPECT_EQ(recupero.codice, 3) << recupero.giornale.toStdString();
    EXPECT_TRUE(recupero.giornale.contains(QStringLiteral("[msgCom] Documento n.rif 1 anno 2024 senza righe eliminato: il "
                                                          "numero 1 resta inutilizzato, perch\u00e9 dopo di esso sono stati "
                                                          "numerati altri documenti. / ")))
        << recupero.giornale.toStdString();
    EXPECT_FALSE(recupero.giornale.contains(QStringLiteral("Errore n\u00b0"))) << recupero.giornale.toStdString();
    EXPECT_EQ(testi(q, QStringLiteral("SELECT NumRif FROM DdtTest ORDER BY NumRif")), QStringList{"2"});
    EXPECT_EQ(righe(q, QStringLiteral("SELECT * FROM LockGest")), 0);
    chiudi(q);
}

INSTANTIATE_TEST_SUITE_P(Engines, UccisioneMirata, kBothEngines, engineParamName);

} // namespace
