// Product progressives at the edge of the currency range, through evasord_run on a SQLite file
// and on PostgreSQL: an order whose conversion would take one beyond it is refused by name (its
// line, the article, the field), nothing of it written, and the run goes on with the others, on
// every engine alike.
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

class ProgressiviLimite : public ::testing::TestWithParam<MotoreDb> {};

// The largest and the smallest currency amount, as each engine keeps it (SQLite its
// ten-thousandths).
QString massimo(const EvasioneReale &r)
{
    return r.motore() == MotoreDb::SQLite ? QStringLiteral("9223372036854775807") : QStringLiteral("922337203685477.5807");
}

QString minimo(const EvasioneReale &r)
{
    return r.motore() == MotoreDb::SQLite ? QStringLiteral("(-9223372036854775807 - 1)")
                                        : QStringLiteral("-922337203685477.5808");
}

// How many rows the engine's own SQL counts (the amounts as the engine keeps them).
QString conta(EvasioneReale &r, const QString &sql)
{
    QStringList righe;
    const QString errore = r.tenta(sql, &righe);
    return errore.isEmpty() ? righe.join(u' ') : errore;
}

struct Caso {
    const char *nome;
    QStringList argomenti;
    std::vector<suite::LineInput> righe1; // order 1, the one refused
    QString progressivo;                  // the field at the edge
    QString dove;                         // the row of it: article and levels
    bool alMassimo;
    QString motivo;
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
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(GetParam());
        if (!r.pronta())
            return;
        const bool cassa = k.argomenti == corrispettivo;
        if (cassa)
            r.esegui(QStringLiteral("UPDATE FattDocumenti SET MagCausaleRientro = 'VEN' WHERE FattDocumento = 'OC'"));
        suite::OrderInput o;
        o.cliente = 2;
        o.righe = k.righe1;
        r.ordine(o);
        o.righe = {{.articolo = art(2), .qta = 3, .prezzo = 10}};
        r.ordine(o);
        const QString estremo = k.alMassimo ? massimo(r) : minimo(r);
        const QString riga = "Anno = 2024 AND Magazzino = '01' AND " + k.dove;
        // more committed by other orders, so that the release keeps a value
        r.esegui("UPDATE ArticoliProg SET QtaImpCli = QtaImpCli + 100, " + k.progressivo + " = " + estremo + " WHERE " + riga);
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

INSTANTIATE_TEST_SUITE_P(Engines, ProgressiviLimite, kBothEngines, engineParamName);

} // namespace
