// The cells of a record set's rows: every cell where it was put, whatever the width and count
// of rows, a row's place kept while more rows come, deleted rows leaving the others in order;
// the blocks of a closed set taken again, empty, by the next one.
#include "celle.h"

#include <gtest/gtest.h>
#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace {

TEST(CelleRighe, EveryCellStaysWhereItWasPutAtAnyWidthAndCount)
{
    for (const int colonne : {1, 3, 37, 1024, 1025, 5000}) {
        for (const int quante : {1, 2, 3, 7, 64, 65, 300}) {
            SCOPED_TRACE(testing::Message() << colonne << " columns, " << quante << " rows");
            CelleRighe c(colonne);
            std::vector<const QVariant *> posti;
            for (int r = 0; r < quante; ++r) {
                QVariant *riga = c.aggiungi();
                for (int k = 0; k < colonne; ++k) riga[k] = r * 10000 + k;
                posti.push_back(riga);
            }
            ASSERT_EQ(c.righe(), quante);
            for (int r = 0; r < quante; ++r) {
                ASSERT_EQ(c.riga(r), posti[size_t(r)]);
                for (int k = 0; k < colonne; k += std::max(1, colonne / 7))
                    ASSERT_EQ(c.cella(r, k).toInt(), r * 10000 + k);
                ASSERT_EQ(c.cella(r, colonne - 1).toInt(), r * 10000 + colonne - 1);
            }
            if (quante < 2) continue;
            // The first row deleted, the last given up and a new one added in its place.
            c.elimina(0);
            c.togliUltima();
            c.aggiungi()[0] = -1;
            ASSERT_EQ(c.righe(), quante - 1);
            EXPECT_EQ(c.cella(c.righe() - 1, 0).toInt(), -1);
            if (quante > 2) {
                EXPECT_EQ(c.cella(0, 0).toInt(), 10000);
                EXPECT_EQ(c.cella(c.righe() - 2, colonne - 1).toInt(), (quante - 2) * 10000 + colonne - 1);
            }
        }
    }
}

// Pages of memory this thread touched for the first time so far.
long pagineNuove()
{
#if defined(__linux__)
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
#else
    return -1;
#endif
}

// A large read after another takes the memory the first one left, not memory new to the process
// (each page of which costs a fault: more than the read itself), whatever the width of its rows:
// the blocks come back with every cell invalid, whatever the set before held or gave up.
TEST(CelleRighe, ALargeReadTakesAgainTheMemoryOfTheSetBeforeEmpty)
{
    if (pagineNuove() < 0) GTEST_SKIP() << "no count of page faults here";
    constexpr int quante = 20000;
    const auto leggi = [&](CelleRighe &c, int colonne) {
        for (int r = 0; r < quante; ++r) {
            QVariant *riga = c.aggiungi();
            for (int k = 0; k < colonne; ++k) {
                ASSERT_FALSE(riga[k].isValid()) << r << ", " << k;
                riga[k] = QStringLiteral("riga %1, campo %2").arg(r, 6).arg(k);
            }
        }
    };
    {
        CelleRighe c(20);
        leggi(c, 20);
        c.elimina(5);
        c.togliUltima();
    }
    // The cells and their texts: 20 x 32 bytes and 20 texts of 40 a row, about 12,000 pages.
    const long pagine = quante * 20 * (32 + 40) / 4096;
    const struct {
        const char *caso;
        int colonne;
        bool stessoInsieme;
    } casi[] = {{"a new set", 20, false}, {"the same set read again", 20, true}, {"a set of other fields", 17, false}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.caso);
        CelleRighe c(caso.colonne);
        if (caso.stessoInsieme) {
            leggi(c, caso.colonne);
            c.imposta(caso.colonne);
        }
        const long prima = pagineNuove();
        leggi(c, caso.colonne);
        EXPECT_LT(pagineNuove() - prima, pagine / 10);
        EXPECT_EQ(c.cella(quante - 1, caso.colonne - 1).toString(), QStringLiteral("riga  19999, campo %1").arg(caso.colonne - 1));
    }
}

} // namespace
