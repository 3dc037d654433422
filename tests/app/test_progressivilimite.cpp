// Product progressives at the edge of the currency range, through evasord_run on a SQLite file
// and on PostgreSQL: an order whose conversion would take one beyond it is refused by name (its
// line, the article, the field), nothing of it written, and the run goes on with the others, on
// every engine alike; an order that keeps them in range is posted exactly, to the edge.
#include "evasionereale.h"

#include "currency.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <limits>

namespace {

class ProgressiviLimite : public ::testing::TestWithParam<MotoreDb> {};

// An amount in ten-thousandths as the engine's SQL writes it (SQLite keeps the ten-thousandths;
// no literal of it holds the smallest).
QString letterale(const EvasioneReale &r, int64_t unita)
{
    if (r.motore() != MotoreDb::SQLite)
        return Currency::fromUnits(unita).toString();
    return unita == std::numeric_limits<int64_t>::min() ? QStringLiteral("(-9223372036854775807 - 1)")
                                                        : QString::number(unita);
}

// How many rows the engine's own SQL counts (the amounts as the engine keeps them).
QString conta(EvasioneReale &r, const QString &sql)
{
    QStringList righe;
    const QString errore = r.tenta(sql, &righe);
    return errore.isEmpty() ? righe.join(u' ') : errore;
}

// The company of a case: the order type "OC" made a cash sale when asked, orders of customer 2 of
// the lines given (with the header fields `testata`), and the progressive `campo` of the row `riga`
// set to `valore` (with more committed by other orders, so that a release keeps a value).
void prepara(EvasioneReale &r, bool cassa, const std::vector<std::vector<suite::LineInput>> &ordini,
             const QString &campo, const QString &riga, const QString &valore, const suite::FieldValues &testata = {})
{
    if (cassa)
        r.esegui(QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'"));
    for (const std::vector<suite::LineInput> &righe : ordini) {
        suite::OrderInput o;
        o.cliente = 2;
        o.righe = righe;
        o.extra = testata;
        r.ordine(o);
    }
    r.esegui("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli + 100, " + campo + " = " + valore + " WHERE " + riga);
}

struct Caso {
    const char *nome;
    QStringList argomenti;
    std::vector<suite::LineInput> righe1; // order 1, the one refused
    QString progressivo;                  // the field at the edge
    QString dove;                         // the row of it: article and levels
    bool alMassimo;
    QString motivo;
    int64_t scarto = 0; // ten-thousandths from the edge
};

TEST_P(ProgressiviLimite, AnOrderThatWouldTakeAProgressiveOutOfRangeIsRefusedAlone)
{
    const QStringList corrispettivo{"--corrispettivo"};
    const Caso casi[] = {
        // the cash sale's issue value of ART00001 stands at the top: 2 x 10.00 more would pass it
        {"corrispettivo, scarico al massimo", corrispettivo, {{.articolo = art(1), .qta = 2, .prezzo = 10}}, "ValScarico",
         "Articolo = 'ART00001'", true,
         "Ordine n.rif 1 anno 2024 non evaso, riga 1: il progressivo ValScarico dell'articolo ART00001 (magazzino 01, "
         "anno 2024) andrebbe oltre il limite gestito"},
        // the value committed by customers stands at the bottom, with more still committed: the
        // release of 20.00 would pass it
        {"DDT, impegno al minimo", {}, {{.articolo = art(1), .qta = 2, .prezzo = 10}}, "ValImpCli",
         "Articolo = 'ART00001'", false,
         "Ordine n.rif 1 anno 2024 non evaso, riga 1: il progressivo ValImpCli dell'articolo ART00001 (magazzino 01, "
         "anno 2024) andrebbe oltre il limite gestito"},
        // the same on one level of an article with levels
        {"DDT, impegno di un livello al minimo", {},
         {{.articolo = art(5), .prezzo = 20, .livelli = {{"S", "ROSSO", 2}, {"M", "BLU", 3}}}}, "ValImpCli",
         "Articolo = 'ART00005' AND Livello1 = 'M' AND Livello2 = 'BLU'", false,
         "Ordine n.rif 1 anno 2024 non evaso, riga 1, livello M/BLU: il progressivo ValImpCli dell'articolo ART00005 "
         "(livello M/BLU, magazzino 01, anno 2024) andrebbe oltre il limite gestito"},
        {"corrispettivo, impegno al minimo", corrispettivo, {{.articolo = art(1), .qta = 2, .prezzo = 10}}, "ValImpCli",
         "Articolo = 'ART00001'", false,
         "Ordine n.rif 1 anno 2024 non evaso, riga 1: il progressivo ValImpCli dell'articolo ART00001 (magazzino 01, "
         "anno 2024) andrebbe oltre il limite gestito"},
        // the issue value in lire stands 38,725.0807 below the top: 20.00 euro are 38,725 lire,
        // which bring it to ...477.5, stored at the lire's price decimals (none) as ...478
        {"corrispettivo, scarico in lire arrotondato oltre il massimo", corrispettivo,
         {{.articolo = art(1), .qta = 2, .prezzo = 10}}, "ValScaricoLire", "Articolo = 'ART00001'", true,
         "Ordine n.rif 1 anno 2024 non evaso, riga 1: il progressivo ValScaricoLire dell'articolo ART00001 (magazzino "
         "01, anno 2024) andrebbe oltre il limite gestito",
         387'250'807},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        const bool cassa = k.argomenti == corrispettivo;
        const QString estremo = letterale(r, k.alMassimo ? std::numeric_limits<int64_t>::max() - k.scarto
                                                         : std::numeric_limits<int64_t>::min() + k.scarto);
        const QString riga = "Anno = 2024 AND Magazzino = '01' AND " + k.dove;
        prepara(r, cassa, {k.righe1, {{.articolo = art(2), .qta = 3, .prezzo = 10}}}, k.progressivo, riga, estremo);
        const QString alLimite = "SELECT COUNT(*) FROM ArticoliProg WHERE " + riga + " AND " + k.progressivo + " = " + estremo;
        ASSERT_EQ(conta(r, alLimite), QStringLiteral("1"));

        QString giornale;
        EXPECT_EQ(r.eseguiRun(k.argomenti, &giornale), 3) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains(k.motivo)) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("Overflow")) << giornale.toStdString();
        EXPECT_TRUE(giornale.contains("Elaborazione terminata")) << giornale.toStdString();

        // order 1 as it was, its progressive still at the edge
        EXPECT_EQ(conta(r, alLimite), QStringLiteral("1"));
        EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), (QStringList{"1 null", "2 E"}));
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM OrdVenDett WHERE NumRif = 1 AND (QtaEvasa <> 0 OR FlagStato <> '0')"),
                  QStringList{"0"});
        // order 2 fulfilled: 3 x 10.00 of ART00002
        if (cassa) {
            EXPECT_EQ(r.righe("SELECT Articolo, Qta, ValTotale, NumRifProv FROM MovMagDett ORDER BY Anno, NumReg, RigReg"),
                      QStringList{"ART00002 3 30 2"});
            EXPECT_EQ(r.righe("SELECT QtaScarico, ValScarico FROM ArticoliProg WHERE Anno = 2024 AND Articolo = 'ART00002'"),
                      QStringList{"3 30"});
        } else {
            EXPECT_EQ(r.righe("SELECT Articolo, Qta, ValTotale, NumRifProv FROM DdtDett WHERE TipoRiga = 'A'"),
                      QStringList{"ART00002 3 30 2"});
        }
        for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
            EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + tabella), QStringList{"0"}) << tabella;
    }
}

// The value the engine stores, for the message of a failed check: the SQLite file's ten-thousandths
// with their storage class, PostgreSQL's numeric as text.
QString memorizzato(EvasioneReale &r, const QString &campo, const QString &riga)
{
    const QString testo = "CAST(" + campo + " AS TEXT)";
    return conta(r, "SELECT " + (r.motore() == MotoreDb::SQLite ? testo + " || ' ' || typeof(" + campo + ")" : testo) +
                        " FROM ArticoliProg WHERE " + riga);
}

// The progressives of an order the check lets through are posted in exact currency arithmetic,
// whatever their size: one ending 0.0002 below the top, one beyond what a floating-point number
// holds to the ten-thousandth (2^53 of them), one ending exactly at the top or at the bottom.
// Values worked out by hand in ten-thousandths; the issue values are stored at the price decimals
// of the euro (2).
TEST_P(ProgressiviLimite, AnOrderTheCheckLetsThroughIsPostedExactly)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    const QStringList corrispettivo{"--corrispettivo"};
    struct Esatto {
        const char *nome;
        QStringList argomenti;
        suite::LineInput riga;
        QString progressivo;
        int64_t prima, dopo;
        suite::FieldValues testata{};
    };
    const Esatto casi[] = {
        // 922,337,203,685,377.5805 + 100.00 = ...477.5805, at two decimals ...477.58
        {"corrispettivo, scarico a 100,0002 dal massimo", corrispettivo, {.articolo = art(1), .qta = 1, .prezzo = 100},
         "ValScarico", kMax - 1'000'002, 9223372036854775800},
        // 922,337,203,585,577.5807 + 2 x 50.00 = ...677.5807, at two decimals ...677.58
        {"corrispettivo, scarico oltre 2^53 decimillesimi", corrispettivo, {.articolo = art(1), .qta = 2, .prezzo = 50},
         "ValScarico", 9223372035855775807, 9223372035856775800},
        // a return of 1 x -100.00 gives back -100.00 of commitment: up to the top exactly
        {"DDT di un reso, impegno fino al massimo", {}, {.articolo = art(1), .qta = -1, .prezzo = 100}, "ValImpCli",
         kMax - 1'000'000, kMax},
        // 2 x 10.00 released: down to the bottom exactly
        {"DDT, impegno fino al minimo", {}, {.articolo = art(1), .qta = 2, .prezzo = 10}, "ValImpCli", kMin + 200'000,
         kMin},
        // prices including VAT: a return of 1 x -12.20 at 22 % gives back its value net of VAT,
        // 12.20 / 1.22 = 10.00 (the gross 12.20 never reaches the progressive): up to the top
        // exactly
        {"DDT di un reso a prezzi ivati, impegno fino al massimo", {},
         {.articolo = art(1), .qta = -1, .prezzo = 12.2, .iva = "22"}, "ValImpCli", kMax - 100'000, kMax,
         {{"PrezziIvati", "S"}}},
        // the cash sale's movement row takes the same line net of VAT: 922,337,203,685,467.5805 +
        // 10.00 = ...477.5805, at two decimals ...477.58
        {"corrispettivo a prezzi ivati, scarico fino al massimo", corrispettivo,
         {.articolo = art(1), .qta = 1, .prezzo = 12.2, .iva = "22"}, "ValScarico", kMax - 100'002,
         9223372036854775800, {{"PrezziIvati", "S"}}},
    };
    for (const Esatto &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        const QString riga = QStringLiteral("Anno = 2024 AND Magazzino = '01' AND Articolo = 'ART00001'");
        prepara(r, k.argomenti == corrispettivo, {{k.riga}}, k.progressivo, riga, letterale(r, k.prima), k.testata);
        const auto vale = [&](int64_t unita) {
            QString sql = "SELECT COUNT(*) FROM ArticoliProg WHERE " + riga + " AND " + k.progressivo + " = " +
                          letterale(r, unita);
            if (r.motore() == MotoreDb::SQLite)
                sql += " AND typeof(" + k.progressivo + ") = 'integer'";
            return conta(r, sql) == QLatin1String("1");
        };
        ASSERT_TRUE(vale(k.prima)) << memorizzato(r, k.progressivo, riga).toStdString();

        QString giornale;
        EXPECT_EQ(r.eseguiRun(k.argomenti, &giornale), 0) << giornale.toStdString();
        EXPECT_FALSE(giornale.contains("Overflow")) << giornale.toStdString();
        EXPECT_TRUE(vale(k.dopo)) << memorizzato(r, k.progressivo, riga).toStdString();
        EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest"), QStringList{"1 E"});
        const QString tabella = k.argomenti == corrispettivo ? QStringLiteral("MovMagDett") : QStringLiteral("DdtDett");
        EXPECT_EQ(r.righe("SELECT COUNT(*) FROM " + tabella + " WHERE Articolo = 'ART00001' AND NumRifProv = 1"),
                  QStringList{"1"});
        for (const char *t : {"LockGest", "DocDaElab", "AppoggioTemp"})
            EXPECT_EQ(r.righe(QStringLiteral("SELECT COUNT(*) FROM ") + t), QStringList{"0"}) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgressiviLimite, kBothEngines, engineParamName);

} // namespace
