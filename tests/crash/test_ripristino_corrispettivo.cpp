// A cash sale stopped inside an order, at a row the database refuses, and recovered: the recovery
// finds every movement the user's runs left from their locks and the provenance of their rows,
// whatever request was saved since and whatever other order shares the number; it numbers the
// rows it adds after the movement's last one; it leaves no movement without rows and gives up no
// movement number; and a movement it cannot finish is named and the recovery does not report
// success.
#include "companyfixture.h"
#include "invarianti.h"
#include "orders.h"
#include "provacrash.h"

namespace {

const QStringList kCorrispettivo{QStringLiteral("--corrispettivo")};
const QStringList kRipristino{QStringLiteral("--corrispettivo"), QStringLiteral("--recupera")};

class RipristinoCorrispettivo : public ProvaCrash {
protected:
    // What a cash sale of every order gives on a company made by `prepara`, run without a stop.
    std::optional<ValoriMovimenti> indisturbata(const std::function<void(QSqlDatabase &)> &prepara = {})
    {
        auto db = nuovaDitta(prepara);
        if (!db)
            return std::nullopt;
        const Esito intera = esegui(argomenti(*db, QStringLiteral("DDT"), kCorrispettivo));
        EXPECT_EQ(intera.codice, 0) << intera.giornale.toStdString();
        QSqlDatabase q = db->open(QStringLiteral("controllo"));
        ValoriMovimenti v(q);
        chiudi(q);
        return v;
    }

    // The run stopped with "guasto di prova" (exit code 3, the run ended after an error).
    static void fermataDalGuasto(const Esito &e)
    {
        EXPECT_EQ(e.codice, 3) << e.giornale.toStdString();
        EXPECT_TRUE(e.giornale.contains(QStringLiteral("guasto di prova"))) << e.giornale.toStdString();
    }

    // A run of every order stopped at a movement row of order `numRif` (the first with `scritte`
    // 0, the second with 1), refused by the database, which takes rows again afterwards.
    void fermataAllaRiga(const ScratchDb &db, const QSqlDatabase &q, const QString &numRif, int scritte) const
    {
        guasto(q, QStringLiteral("MovMagDettApp"), numRif, scritte);
        fermataDalGuasto(esegui(argomenti(db, QStringLiteral("DDT"), kCorrispettivo)));
        togliGuasto(q, QStringLiteral("MovMagDettApp"));
    }

    // Another program numbers a movement (the next one, without rows) as soon as a run takes
    // the lock of movement `numReg`.
    void altroNumeraDopo(const QSqlDatabase &q, const QString &numReg) const
    {
        const QString altro = QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (NEW.Anno, NEW.NumReg + 1, "
                                             "'2024-12-31')");
        if (GetParam() == MotoreDb::SQLite) {
            righeQuery(q, QStringLiteral("CREATE TRIGGER altro AFTER INSERT ON LockGest WHEN NEW.Tipo = 'M' AND NEW.NumReg = %1"
                                         " BEGIN %2; END")
                              .arg(numReg, altro));
        } else {
            righeQuery(q, QStringLiteral("CREATE FUNCTION altro() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.Tipo = 'M'"
                                         " AND NEW.NumReg = %1 THEN %2; END IF; RETURN NEW; END $$")
                              .arg(numReg, altro));
            righeQuery(q, QStringLiteral("CREATE TRIGGER altro AFTER INSERT ON LockGest FOR EACH ROW EXECUTE FUNCTION altro()"));
        }
    }

    // The movements are numbered 1, 2, 3 ... without a hole.
    static void movimentiSenzaBuchi(const QSqlDatabase &q)
    {
        const int movimenti = righe(q, QStringLiteral("SELECT NumReg FROM MovMagTes"));
        QStringList numeri;
        for (int n = 1; n <= movimenti; ++n)
            numeri << QString::number(n);
        EXPECT_EQ(testi(q, QStringLiteral("SELECT NumReg FROM MovMagTes ORDER BY NumReg")), numeri);
    }

    static void ripristinoRiuscito(const Esito &e)
    {
        EXPECT_EQ(e.codice, 0) << e.giornale.toStdString();
        EXPECT_TRUE(e.giornale.contains(QStringLiteral("Ripristino terminato"))) << e.giornale.toStdString();
    }

    // A run of the orders left, if any.
    static void resto(const ScratchDb &db)
    {
        const Esito e = esegui(argomenti(db, QStringLiteral("DDT"), kCorrispettivo));
        EXPECT_TRUE(e.codice == 0 || (e.codice == 4 && e.giornale.contains(QStringLiteral("Non ci sono Ordini vendita"))))
            << e.giornale.toStdString();
    }

    // Nothing of the cash sale left pending, and the order's rows in one movement, numbered
    // 1, 2, 3 ...
    static void movimentoFinito(const QSqlDatabase &q, const QString &annoOrdine, const QString &numRif)
    {
        EXPECT_EQ(violazioniDopoRipristino(q), QStringList{});
        EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM MovMagDettApp")), 0);
        EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM MovMagLivApp")), 0);
        EXPECT_EQ(testi(q, QStringLiteral("SELECT Tipo, Anno, NumReg FROM LockGest")), QStringList{});
        const QString provenienza =
            QStringLiteral(" FROM MovMagDett WHERE TipoProv = 'O' AND AnnoRifProv = %1 AND NumRifProv = %2").arg(annoOrdine, numRif);
        EXPECT_EQ(righe(q, QStringLiteral("SELECT DISTINCT Anno, NumReg") + provenienza), 1);
        QStringList numeri;
        for (int i = 1; i <= righe(q, QStringLiteral("SELECT Anno") + provenienza); ++i)
            numeri << QString::number(i);
        EXPECT_EQ(testi(q, QStringLiteral("SELECT RigReg") + provenienza + QStringLiteral(" ORDER BY RigReg")), numeri);
        EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM OrdVenTest WHERE Stato = 'E' AND Anno = %1 AND NumRif = %2")
                               .arg(annoOrdine, numRif)),
                  1);
    }
};

// A run stopped at the second row of an order's movement, or at its first (the movement numbered
// without rows). A run of the next year is refused while the stopped one waits for its recovery,
// and writes nothing. Another program numbers the next movement; the recovery, in that year too,
// finishes the order into the stopped movement of the year before, under its number, with the
// values an undisturbed run gives.
TEST_P(RipristinoCorrispettivo, AMovementStoppedInOneYearIsFinishedByARecoveryInTheNext)
{
    const std::optional<ValoriMovimenti> attesi = indisturbata();
    if (!attesi)
        return;
    for (const int scritte : {1, 0}) {
        SCOPED_TRACE(scritte == 0 ? "fermata alla prima riga" : "fermata alla seconda riga");
        auto db = nuovaDitta();
        ASSERT_TRUE(db);
        QSqlDatabase q = db->open(QStringLiteral("controllo"));
        const FotoOrdini prima(q);
        const QString numRif = ordineDiMagazzino(q, 1);
        ASSERT_FALSE(numRif.isEmpty());

        fermataAllaRiga(*db, q, numRif, scritte);
        const auto movimento = righeQuery(q, QStringLiteral("SELECT Anno, NumReg FROM LockGest WHERE Tipo = 'M'"));
        ASSERT_EQ(movimento.size(), 1u);
        const QString anno = movimento[0][0].toString(), numero = movimento[0][1].toString();
        EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM MovMagDettApp")), scritte);

        const Esito annoDopo = esegui(argomenti(*db, QStringLiteral("DDT"), kCorrispettivo, kDataAnnoDopo));
        EXPECT_EQ(annoDopo.codice, 1) << annoDopo.giornale.toStdString();
        EXPECT_TRUE(annoDopo.giornale.contains(QStringLiteral("Risultano delle elaborazioni interrotte: l'evasione ordini "
                                                              "dell'utente mario a corrispettivo dell'anno 2024, lanciata")))
            << annoDopo.giornale.toStdString();
        EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "dopo la run rifiutata";

        const QString altro = QStringLiteral(" FROM MovMagTes WHERE Anno = %1 AND NumReg = %2 + 1").arg(anno, numero);
        righeQuery(q, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (%1, %2 + 1, '2024-12-31')")
                          .arg(anno, numero));
        ripristinoRiuscito(esegui(argomenti(*db, QStringLiteral("DDT"), kRipristino, kDataAnnoDopo)));
        movimentiSenzaBuchi(q);
        EXPECT_EQ(testi(q, QStringLiteral("SELECT DISTINCT Anno, NumReg FROM MovMagDett WHERE NumRifProv = ") + numRif),
                  QStringList{anno + QLatin1Char(' ') + numero});
        // the other program's movement is not the run's
        righeQuery(q, QStringLiteral("DELETE") + altro);
        EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "dopo il ripristino";
        movimentoFinito(q, QStringLiteral("2024"), numRif);
        EXPECT_EQ(ValoriMovimenti(q).differenze(*attesi, false), QStringList{}) << "dopo il ripristino";

        resto(*db);
        EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "alla fine";
        EXPECT_EQ(violazioniDopoRipristino(q), QStringList{}) << "alla fine";
        EXPECT_EQ(ValoriMovimenti(q).differenze(*attesi, true), QStringList{}) << "alla fine";
        EXPECT_EQ(ordiniAperti(q), 0);
        integrita(q, GetParam());
        chiudi(q);
    }
}

// Orders 2024/62 and 2023/62 of two customers, each stopped inside its movement by a run of its
// customer (of two users: one user's stopped run refuses the next). Both movement locks name
// order 62 of the run's year: each user's recovery completes the movement for the order its rows
// come from.
TEST_P(RipristinoCorrispettivo, OrdersOfTwoYearsWithOneNumberKeepTheirOwnMovements)
{
    const auto prepara = [](QSqlDatabase &q) {
        suite::OrderInput o;
        o.numRif = 62;
        o.cliente = 1;
        o.righe = {{.articolo = suite::articleCode(1), .qta = 3, .prezzo = 10},
                   {.articolo = suite::articleCode(2), .qta = 2, .prezzo = 5.5},
                   {.articolo = suite::articleCode(3), .qta = 1, .prezzo = 7}};
        suite::addOrder(q, o);
        o.anno = 2023;
        o.cliente = 4;
        o.righe = {{.articolo = suite::articleCode(1), .qta = 4, .prezzo = 9},
                   {.articolo = suite::articleCode(2), .qta = 1, .prezzo = 6}};
        suite::addOrder(q, o);
        // The company's progressives are of 2024, which carries the commitments of 2023.
        const QString stessa = QStringLiteral(" FROM ArticoliProg v WHERE v.Anno = 2023 AND v.Magazzino = ArticoliProg.Magazzino"
                                              " AND v.Articolo = ArticoliProg.Articolo AND v.Livello1 = ArticoliProg.Livello1"
                                              " AND v.Livello2 = ArticoliProg.Livello2");
        righeQuery(q, QStringLiteral("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli + (SELECT v.QtaImpCli") + stessa
                          + QStringLiteral(") WHERE Anno = 2024 AND EXISTS (SELECT v.Anno") + stessa + QStringLiteral(")"));
        righeQuery(q, QStringLiteral("DELETE FROM ArticoliProg WHERE Anno = 2023"));
    };
    const std::optional<ValoriMovimenti> attesi = indisturbata(prepara);
    if (!attesi)
        return;
    auto db = nuovaDitta(prepara);
    ASSERT_TRUE(db);
    QSqlDatabase q = db->open(QStringLiteral("controllo"));
    const FotoOrdini prima(q);
    ASSERT_EQ(prima.violazioniCorrispettivi(q), QStringList{});

    // each run stops at the second row of its order 62
    const std::pair<const char *, const char *> utenti[] = {{"14010001", "mario"}, {"14010004", "luigi"}};
    for (const auto &[cliente, utente] : utenti) {
        guasto(q, QStringLiteral("MovMagDettApp"), QStringLiteral("62"), utente == utenti[0].second ? 1 : 2);
        fermataDalGuasto(esegui(argomenti(*db, QStringLiteral("DDT"),
                                          kCorrispettivo + QStringList{"--cliente-da", cliente, "--cliente-a", cliente,
                                                                       "--utente", utente})));
        togliGuasto(q, QStringLiteral("MovMagDettApp"));
    }
    EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM LockGest WHERE Tipo = 'M' AND PadreAnno = 2024 AND PadreNumReg = 62")),
              2);
    EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "dopo le fermate";

    for (const auto &[cliente, utente] : utenti)
        ripristinoRiuscito(esegui(argomenti(*db, QStringLiteral("DDT"), kRipristino + QStringList{"--utente", utente})));
    EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "dopo il ripristino";
    movimentoFinito(q, QStringLiteral("2024"), QStringLiteral("62"));
    movimentoFinito(q, QStringLiteral("2023"), QStringLiteral("62"));
    EXPECT_EQ(ValoriMovimenti(q).differenze(*attesi, false), QStringList{}) << "dopo il ripristino";

    resto(*db);
    EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "alla fine";
    EXPECT_EQ(ValoriMovimenti(q).differenze(*attesi, true), QStringList{}) << "alla fine";
    EXPECT_EQ(ordiniAperti(q), 0);
    chiudi(q);
}

// An order of a non-stock article and a description line, stopped while its first line is
// converted: the order's lines stay marked for the run. The recovery converts them, which moves
// no stock: no movement is numbered for it, so none is left without rows and none leaves its
// number unused once another program numbered the next movement.
TEST_P(RipristinoCorrispettivo, AnOrderThatMovesNoStockLeavesNoEmptyMovement)
{
    int32_t numRif = 0;
    auto db = nuovaDitta([&](QSqlDatabase &q) {
        suite::OrderInput o;
        o.righe = {{.articolo = suite::articleCode(7), .qta = 4, .prezzo = 2},
                   {.tipoRiga = QStringLiteral("D"), .descrizione = QStringLiteral("Consegna al piano")}};
        numRif = suite::addOrder(q, o);
    });
    if (!db)
        return;
    QSqlDatabase q = db->open(QStringLiteral("controllo"));
    const FotoOrdini prima(q);
    const QString n = QString::number(numRif);

    // stopped on its first line's quantity, its lines taken for the run
    guastoSe(q, QStringLiteral("OrdVenDett"), QStringLiteral("NEW.QtaEvasa > OLD.QtaEvasa AND NEW.NumRif = ") + n,
             QStringLiteral("UPDATE"));
    fermataDalGuasto(esegui(argomenti(*db, QStringLiteral("DDT"), kCorrispettivo)));
    togliGuasto(q, QStringLiteral("OrdVenDett"));
    EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "dopo la fermata";
    EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM OrdVenDett WHERE FlagStato = '4' AND NumRif = ") + n), 2);
    altroNumeraDopo(q, testi(q, QStringLiteral("SELECT COALESCE(MAX(NumReg), 0) + 1 FROM MovMagTes WHERE Anno = 2024")).value(0));

    ripristinoRiuscito(esegui(argomenti(*db, QStringLiteral("DDT"), kRipristino)));
    EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "dopo il ripristino";
    EXPECT_EQ(violazioniDopoRipristino(q), QStringList{});
    movimentiSenzaBuchi(q);
    EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM OrdVenDett WHERE TipoRiga = 'A' AND QtaEvasa = 4 AND StatoRiga = 'E'"
                                      " AND FlagStato = '0' AND NumRif = ")
                           + n),
              1);
    EXPECT_EQ(testi(q, QStringLiteral("SELECT Stato FROM OrdVenTest WHERE NumRif = ") + n), QStringList{"E"});
    EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM LockGest")), 0);

    resto(*db);
    EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "alla fine";
    EXPECT_EQ(violazioniDopoRipristino(q), QStringList{}) << "alla fine";
    EXPECT_EQ(ordiniAperti(q), 0);
    chiudi(q);
}

// A movement the recovery cannot finish: its posting refused again by the database, or a row of
// it that comes from another order. The recovery names it, does not say it ended, and leaves the
// movement held with its rows pending and its order without a second movement; once the cause
// is gone, a further recovery finishes it.
TEST_P(RipristinoCorrispettivo, AMovementTheRecoveryCannotFinishIsNamedAndKeptForTheNext)
{
    struct Caso {
        const char *nome;
        std::function<void(const QSqlDatabase &, const QString &numRif)> guasta, ripara;
    };
    const Caso casi[] = {
        {"registrazione rifiutata",
         [&](const QSqlDatabase &q, const QString &numRif) { guasto(q, QStringLiteral("MovMagDett"), numRif, 0); },
         [&](const QSqlDatabase &q, const QString &) { togliGuasto(q, QStringLiteral("MovMagDett")); }},
        {"riga di un altro ordine",
         [](const QSqlDatabase &q, const QString &numRif) {
             righeQuery(q, QStringLiteral("UPDATE MovMagDettApp SET NumRifProv = NumRifProv + 1000 WHERE NumRifProv = ") + numRif);
         },
         [](const QSqlDatabase &q, const QString &numRif) {
             righeQuery(q, QStringLiteral("UPDATE MovMagDettApp SET NumRifProv = NumRifProv - 1000 WHERE NumRifProv = %1 + 1000")
                               .arg(numRif));
         }},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        auto db = nuovaDitta();
        if (!db)
            return;
        QSqlDatabase q = db->open(QStringLiteral("controllo"));
        const FotoOrdini prima(q);
        const QString numRif = ordineDiMagazzino(q, 1);
        ASSERT_FALSE(numRif.isEmpty());

        fermataAllaRiga(*db, q, numRif, 1);
        const auto movimento = righeQuery(q, QStringLiteral("SELECT Anno, NumReg FROM LockGest WHERE Tipo = 'M'"));
        ASSERT_EQ(movimento.size(), 1u);
        const int testate = righe(q, QStringLiteral("SELECT Anno FROM MovMagTes"));

        caso.guasta(q, numRif);
        const Esito fallito = esegui(argomenti(*db, QStringLiteral("DDT"), kRipristino));
        EXPECT_EQ(fallito.codice, 1) << fallito.giornale.toStdString();
        EXPECT_FALSE(fallito.giornale.contains(QStringLiteral("Ripristino terminato"))) << fallito.giornale.toStdString();
        EXPECT_TRUE(fallito.giornale.contains(QStringLiteral("Movimento di magazzino n.reg %1 anno %2")
                                                  .arg(movimento[0][1].toInt())
                                                  .arg(movimento[0][0].toInt())))
            << fallito.giornale.toStdString();
        EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM LockGest WHERE Tipo = 'M'")), 1);
        EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM LockGest WHERE Tipo = 'O' AND NumReg = ") + numRif), 1);
        EXPECT_GT(righe(q, QStringLiteral("SELECT Anno FROM MovMagDettApp")), 0);
        EXPECT_EQ(righe(q, QStringLiteral("SELECT Anno FROM MovMagTes")), testate);
        caso.ripara(q, numRif);
        EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "dopo il ripristino fallito";

        ripristinoRiuscito(esegui(argomenti(*db, QStringLiteral("DDT"), kRipristino)));
        EXPECT_EQ(prima.violazioniCorrispettivi(q), QStringList{}) << "dopo il ripristino";
        movimentoFinito(q, QStringLiteral("2024"), numRif);
        chiudi(q);
    }
}

// An order sold for cash whose lines move no stock (articles kept out of stock) is fulfilled
// without a movement: none is numbered for it and removed again, which would leave its number
// unused once another program numbered a movement after it (here, one numbered as soon as the
// run takes its first movement's lock).
TEST_P(RipristinoCorrispettivo, AnOrderThatMovesNoStockTakesNoMovementNumber)
{
    auto db = nuovaDitta([](QSqlDatabase &q) {
        righeQuery(q, QStringLiteral("UPDATE Articoli SET ArtMag = 'N' WHERE Articolo IN (SELECT Articolo FROM OrdVenDett"
                                     " WHERE NumRif = %1)")
                          .arg(ordineAperto(q, 0)));
    });
    if (!db)
        return;
    QSqlDatabase q = db->open(QStringLiteral("controllo"));
    altroNumeraDopo(q, QStringLiteral("1"));
    const Esito e = esegui(argomenti(*db, QStringLiteral("DDT"), kCorrispettivo));
    EXPECT_EQ(e.codice, 0) << e.giornale.toStdString();
    movimentiSenzaBuchi(q);
    EXPECT_EQ(ordiniAperti(q), 0);
    EXPECT_EQ(righe(q, QStringLiteral("SELECT Tipo FROM LockGest")), 0);
    chiudi(q);
}

INSTANTIATE_TEST_SUITE_P(Engines, RipristinoCorrispettivo, kBothEngines, engineParamName);

} // namespace
