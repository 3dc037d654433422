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

    // The company's documents as the test compares them: the number of each, its customer, how
    // many lines it has and its totals, by number.
    static QStringList elenco(const QSqlDatabase &q, const Documenti &d)
    {
        return testi(q, QStringLiteral("SELECT t.NumRif, t.GruppoCli || t.MastroCli || t.ContoCli, (SELECT COUNT(*) FROM %2 r"
                                       " WHERE r.Anno = t.Anno AND r.NumRif = t.NumRif), t.TotMerce, t.TotDocum FROM %1 t"
                                       " ORDER BY t.NumRif")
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

    // Every order its own document (rule "N"), the `n`-th open order (0-based) killed after its
    // document was stored and before its first line; with `perdiRegistrazione` the document's
    // registration is then lost, and with it the charges a new invoice gets when registered (as
    // an older version left it).
    void uccisoPrimaDellaRiga(size_t n, bool perdiRegistrazione)
    {
        // every customer paying by bank receipts with their charge, so that each invoice has one
        const auto regolaN = [](QSqlDatabase &q) {
            righeQuery(q, QStringLiteral("UPDATE OrdVenTest SET RagOrd = 'N', Pagamento = 'RB306090'"));
            righeQuery(q, QStringLiteral("UPDATE PianoConti SET SpeseBan = 'S'"));
        };
        const QString nota = QString::number(n + 1);
        for (const QString tipo : {QStringLiteral("DDT"), QStringLiteral("FAT")}) {
            SCOPED_TRACE(tipo.toStdString());
            const Documenti d = documenti(tipo);
            QString numero;
            uccisaE(
                tipo, regolaN, d.dett,
                [&](const QSqlDatabase &q) {
                    numero = ordineAperto(q, n);
                    return QStringLiteral("NEW.NumRifProv = ") + numero;
                },
                [&](const QSqlDatabase &q) {
                    // the order's document registered and without lines, the run's n-th
                    EXPECT_EQ(testi(q, QStringLiteral("SELECT NumRif FROM %1 WHERE OrdNumRif = %2").arg(d.testa, numero)),
                              QStringList{nota});
                    EXPECT_EQ(righe(q, QStringLiteral("SELECT * FROM %1 WHERE NumRif = %2").arg(d.dett, nota)), 0);
                    if (perdiRegistrazione) {
                        righeQuery(q, QStringLiteral("DELETE FROM DocDaElab WHERE NumReg = ") + nota);
                        righeQuery(q, QStringLiteral("DELETE FROM %1Spese WHERE NumRif = %2").arg(d.testa.left(3), nota));
                    }
                });
        }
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
    uccisoPrimaDellaRiga(2, false);
}

// Every order its own document, the fifth killed before its first line, and the registration of
// its document lost (as an older version could leave it): the recovery finds the document by its
// lock and completes the order into it, so that its number stays the order's and no number is
// left unused.
TEST_P(UccisioneMirata, AnOrderIsCompletedIntoTheDocumentMadeForItThatWasNeverRegistered)
{
    uccisoPrimaDellaRiga(4, true);
}

// Killed while its first new document was being registered: the document, its number and its
// lock go with the registration, nothing of them is left. A header stored and locked but never
// registered, as the version before this one left it when killed there, is found by its lock and
// removed, empty. Another program has numbered a document after it meanwhile, so its number stays
// unused: the recovery's list says which, as a notice (not as an error of one of its stages).
TEST_P(UccisioneMirata, ANumberTheRecoveryCannotKeepIsNamed)
{
    auto db = nuovaDitta();
    if (!db)
        return;
    QSqlDatabase q = db->open(QStringLiteral("controllo"));
    stallo(q, QStringLiteral("DocDaElab"), QStringLiteral("NEW.NumReg = 1"));
    const auto run = avvia(argomenti(*db, QStringLiteral("DDT")));
    ASSERT_TRUE(stalloUcciso(*db, q, *run, QStringLiteral("DocDaElab"))) << fine(*run).giornale.toStdString();
    EXPECT_EQ(testi(q, QStringLiteral("SELECT Tipo, NumReg FROM LockGest WHERE Tipo = 'D'")), QStringList{});
    EXPECT_EQ(righe(q, QStringLiteral("SELECT * FROM DdtTest")), 0);
    righeQuery(q, QStringLiteral("INSERT INTO DdtTest (Anno, NumRif, DataRif) VALUES (2024, 1, '2024-12-31')"));
    righeQuery(q, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, PadreTipo, PadreAnno, "
                                 "PadreNumReg) VALUES ('D', 2024, 1, 'mario', '0', '3', 'O', 2024, %1)")
                      .arg(ordineAperto(q, 0)));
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

// A run killed in the fourth order's lines, its request as the version before this one saved it
// (no menu entry), beside documents registered under another menu entry that comes first by name:
// another user's, or the user's own of another year. The recovery completes the run's documents
// under the entry they are registered with, as an undisturbed run leaves them, and touches the
// others nothing; the user's own of another year it names, for a recovery of their own. A year
// the request does not say as a number (lost, or kept as text) is the year of the run's date.
TEST_P(UccisioneMirata, TheRecoveryTakesTheEntryOfTheUsersOwnRun)
{
    const auto regolaN = [](QSqlDatabase &q) { righeQuery(q, QStringLiteral("UPDATE OrdVenTest SET RagOrd = 'N'")); };
    const std::optional<QStringList> attesi = indisturbata(QStringLiteral("DDT"), regolaN);
    if (!attesi)
        return;
    struct Caso {
        const char *utente;
        int anno;
        const char *annoRichiesta; // what is done to the request's year, after the WHERE that finds it
    };
    for (const Caso c : {Caso{"altro", 2024, nullptr}, Caso{"mario", 2023, nullptr},
                         Caso{"mario", 2023, "DELETE FROM AppoggioTemp"},
                         Caso{"mario", 2023, "UPDATE AppoggioTemp SET Valorenumero = NULL, Valorestringa = '2024'"}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.utente)).arg(c.anno).arg(QLatin1String(c.annoRichiesta)).toStdString());
        auto db = nuovaDitta(regolaN);
        ASSERT_TRUE(db);
        QSqlDatabase q = db->open(QStringLiteral("controllo"));
        stallo(q, QStringLiteral("DdtDett"), QStringLiteral("NEW.NumRifProv = ") + ordineAperto(q, 3));
        const auto run = avvia(argomenti(*db, QStringLiteral("DDT")));
        ASSERT_TRUE(stalloUcciso(*db, q, *run, QStringLiteral("DdtDett"))) << fine(*run).giornale.toStdString();
        richiestaDellaVersionePrecedente(q);
        if (c.annoRichiesta)
            righeQuery(q, QLatin1String(c.annoRichiesta) + QStringLiteral(" WHERE IdCampo = 'oiAnno'"));
        const QString altra = QStringLiteral("%1 AAAEVA %2 1").arg(QLatin1String(c.utente)).arg(c.anno);
        righeQuery(q, QStringLiteral("INSERT INTO DocDaElab (Utente, Programma, Anno, NumReg, DataOraEvas, Comando) VALUES "
                                     "('%1', 'AAAEVA', %2, 1, CURRENT_TIMESTAMP, 'C')")
                          .arg(QLatin1String(c.utente))
                          .arg(c.anno));
        const bool propria = QLatin1String(c.utente) == QLatin1String("mario");

        const Esito recupero = esegui(argomenti(*db, QStringLiteral("DDT"), {QStringLiteral("--recupera")}));
        EXPECT_EQ(recupero.codice, propria ? 1 : 0) << recupero.giornale.toStdString();
        EXPECT_EQ(recupero.giornale.contains(QStringLiteral("Documento n.rif 1 anno 2023 di un'altra evasione interrotta "
                                                            "(voce di menu AAAEVA): resta da ripristinare")),
                  propria)
            << recupero.giornale.toStdString();
        EXPECT_EQ(testi(q, QStringLiteral("SELECT Utente, Programma, Anno, NumReg FROM DocDaElab")), QStringList{altra});
        EXPECT_EQ(testi(q, QStringLiteral("SELECT NumRif FROM DdtTest WHERE TotDocum IS NULL")), QStringList{});
        righeQuery(q, QStringLiteral("DELETE FROM DocDaElab"));
        const Esito resto = esegui(argomenti(*db, QStringLiteral("DDT")));
        EXPECT_EQ(resto.codice, 0) << resto.giornale.toStdString();
        EXPECT_EQ(elenco(q, documenti(QStringLiteral("DDT"))), *attesi) << recupero.giornale.toStdString();
        for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
            EXPECT_EQ(righe(q, QStringLiteral("SELECT * FROM ") + QLatin1String(tabella)), 0) << tabella;
        chiudi(q);
    }
}

// Every order its own document (rule "N"), the run killed at the second order's first line, the
// first document's lines then put under a VAT code whose rate no amount can hold: the recovery
// completes the second order, cannot compute the first document's footer, undoes it and gives its
// order back as it stood before the run, naming both and the number left unused; nothing waits
// for another recovery, and the next run fulfils the order into a document of its own.
TEST_P(UccisioneMirata, ADocumentWhoseFooterTheRecoveryCannotComputeIsUndoneAndItsOrderGivenBack)
{
    for (const QString tipo : {QStringLiteral("DDT"), QStringLiteral("FAT")}) {
        SCOPED_TRACE(tipo.toStdString());
        const Documenti d = documenti(tipo);
        auto db = nuovaDitta([](QSqlDatabase &q) { righeQuery(q, QStringLiteral("UPDATE OrdVenTest SET RagOrd = 'N'")); });
        if (!db)
            return;
        QSqlDatabase q = db->open(QStringLiteral("controllo"));
        const QString primo = ordineAperto(q, 0);
        const QString righeDelPrimo =
            QStringLiteral("SELECT RigLiv, QtaEvasa, StatoRiga FROM OrdVenDett WHERE NumRif = %1 ORDER BY RigLiv").arg(primo);
        const QStringList primaDellaRun = testi(q, righeDelPrimo);
        stallo(q, d.dett, QStringLiteral("NEW.NumRifProv = ") + ordineAperto(q, 1));
        const auto run = avvia(argomenti(*db, tipo));
        ASSERT_TRUE(stalloUcciso(*db, q, *run, d.dett)) << fine(*run).giornale.toStdString();
        ASSERT_EQ(testi(q, QStringLiteral("SELECT NumRif FROM %1 WHERE OrdNumRif = %2").arg(d.testa, primo)), QStringList{"1"});
        righeQuery(q, QStringLiteral("INSERT INTO TabIva (Iva, TipoIva, Aliquota, DescrizioneBreve) VALUES ('X1', 'I', 1e18, 'X')"));
        righeQuery(q, QStringLiteral("UPDATE %1 SET Iva = 'X1' WHERE NumRif = 1").arg(d.dett));

        const Esito recupero = esegui(argomenti(*db, tipo, {QStringLiteral("--recupera")}));
        EXPECT_EQ(recupero.codice, 3) << recupero.giornale.toStdString();
        EXPECT_TRUE(recupero.giornale.contains(QStringLiteral("Doc. n.rif 1 anno 2024: errori nel calcolo del piede; "
                                                              "documento annullato, ordini restituiti: n.rif %1 anno 2024")
                                                   .arg(primo)))
            << recupero.giornale.toStdString();
        EXPECT_TRUE(recupero.giornale.contains(QStringLiteral("Il numero 1 resta inutilizzato"))) << recupero.giornale.toStdString();
        EXPECT_FALSE(recupero.giornale.contains(QStringLiteral("lanciare il programma di ripristino")))
            << recupero.giornale.toStdString();
        EXPECT_EQ(testi(q, righeDelPrimo), primaDellaRun);
        EXPECT_EQ(testi(q, QStringLiteral("SELECT NumRif FROM %1 WHERE NumRif = 1").arg(d.testa)), QStringList{});
        for (const char *tabella : {"LockGest", "DocDaElab"})
            EXPECT_EQ(righe(q, QStringLiteral("SELECT * FROM ") + QLatin1String(tabella)), 0) << tabella;

        const Esito resto = esegui(argomenti(*db, tipo));
        EXPECT_EQ(resto.codice, 0) << resto.giornale.toStdString();
        EXPECT_EQ(ordiniAperti(q), 0);
        EXPECT_EQ(testi(q, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrdNumRif = %2").arg(d.testa, primo)),
                  QStringList{"1"});
        for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
            EXPECT_EQ(righe(q, QStringLiteral("SELECT * FROM ") + QLatin1String(tabella)), 0) << tabella;
        integrita(q, GetParam());
        chiudi(q);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, UccisioneMirata, kBothEngines, engineParamName);

} // namespace
