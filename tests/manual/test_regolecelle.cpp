// The rules of a typed cell and of a click on a flag, case by case (no database).
#include "clictoggle.h"
#include "contesto.h"
#include "regolecelle.h"

#include <gtest/gtest.h>

namespace {

// One header-cell case: the field, the typed text, the order's total-delivery flag, whether the
// entry is refused, the value stored, and the sibling field with the value it is given.
struct CasoTestata {
    const char *campo;
    const char *testo;
    const char *consTotale;
    bool rifiutato;
    const char *valore;
    const char *collegato;       // "" no sibling change
    const char *valoreCollegato;
};

TEST(RegoleCelle, HeaderFlags)
{
    // The two flags move as a pair. On an ordinary order, only a yes on EvadeTutto or a no on
    // Selez reaches the sibling. On a total-delivery order ("S"), either flag set to any value
    // carries the other with it. A lowercase entry is stored upper-cased.
    const CasoTestata casi[] = {
        {"EvadeTutto", "s", "N", false, "S", "Selez", "S"},
        {"Selez", "n", "N", false, "N", "EvadeTutto", "N"},
        {"EvadeTutto", "N", "S", false, "N", "Selez", "N"},
        {"Selez", "S", "S", false, "S", "EvadeTutto", "S"},
        // Without total delivery the sibling stays.
        {"EvadeTutto", "N", "N", false, "N", "", ""},
        {"Selez", "S", "", false, "S", "", ""},
        // A refused entry changes no sibling, even on a total-delivery order.
        {"EvadeTutto", "x", "S", true, "", "", ""},
        {"Selez", "", "S", true, "", "", ""},
        // Other columns pass as typed.
        {"Descrizione", "qualsiasi", "S", false, "qualsiasi", "", ""},
    };
    for (const auto &c : casi) {
        // Labels every failure with the row's field, text and flag, so the failing entry of the
        // table can be told apart.
        SCOPED_TRACE(std::string(c.campo) + " " + c.testo + " " + c.consTotale);
        const EsitoCella e = regoleCelle::Testata(QString::fromUtf8(c.campo), Variant(c.testo), QString::fromUtf8(c.consTotale));
        EXPECT_EQ(e.rifiutato, c.rifiutato);
        // A refusal is checked only for its message and window, never for a value. The sibling
        // checks below run in both branches, so a refusal must also leave both sibling fields
        // empty.
        if (c.rifiutato) {
            EXPECT_EQ(e.messaggio, testiCelle::kSoloSN);
            EXPECT_TRUE(e.finestraDiSistema);
        } else {
            EXPECT_EQ(e.valore.text(), QString::fromUtf8(c.valore));
            EXPECT_TRUE(e.messaggio.isEmpty());
        }
        EXPECT_EQ(e.campoCollegato, QString::fromUtf8(c.collegato));
        EXPECT_EQ(e.valoreCollegato, QString::fromUtf8(c.valoreCollegato));
    }
}

TEST(RegoleCelle, BalanceFlagOfLinesAndExpenseFlag)
{
    // A row whose livello1 is "*liv" is handled as a summary row, and one whose livello1 is " " as
    // an ordinary line.
    RigaCella riepilogo{.livello1 = QStringLiteral("*liv")};
    RigaCella riga{.livello1 = QStringLiteral(" ")};
    EXPECT_EQ(regoleCelle::Righe("ASaldo", Variant("n"), riepilogo, "N").valore.text(), "N");
    // On a summary row, "S" is refused with a message shown outside the system window, while "N"
    // is accepted.
    const EsitoCella s = regoleCelle::Righe("ASaldo", Variant("S"), riepilogo, "N");
    EXPECT_TRUE(s.rifiutato);
    EXPECT_EQ(s.messaggio, testiCelle::kRiepilogoASaldo);
    EXPECT_FALSE(s.finestraDiSistema);
    EXPECT_EQ(regoleCelle::Righe("ASaldo", Variant("s"), riga, "N").valore.text(), "S");
    const EsitoCella x = regoleCelle::Righe("ASaldo", Variant("x"), riga, "N");
    EXPECT_TRUE(x.rifiutato);
    EXPECT_EQ(x.messaggio, testiCelle::kSoloSN);

    // The expense flag accepts only yes or no like the header, and its refusal uses the system
    // window.
    EXPECT_EQ(regoleCelle::Spese("Selez", Variant("s")).valore.text(), "S");
    EXPECT_TRUE(regoleCelle::Spese("Selez", Variant("1")).rifiutato);
    EXPECT_TRUE(regoleCelle::Spese("Selez", Variant("1")).finestraDiSistema);
}

// One quantity case: the typed text, the line's ordered and already fulfilled quantities,
// livello1, the total-delivery flag, and the expected stored value with its message (empty when
// none).
struct CasoQta {
    const char *testo;
    double qta, qtaEvasa;
    const char *livello1;
    const char *consTotale;
    double atteso;
    QString messaggio;
};

TEST(RegoleCelle, QuantityToFulfil)
{
    // None of these entries is refused: the value is corrected or kept, and the message only
    // informs. For example, ordered 10 with 4 fulfilled leaves 6 open, so a typed 3 on a
    // total-delivery order becomes 6. Numbers are read the Italian way, with "." grouping
    // thousands and "," marking decimals, so "1.234,5" is 1234.5 and an empty entry is 0.
    const CasoQta casi[] = {
        // Negative line: always the whole open quantity.
        {"-3", -5, 0, " ", "N", -5, testiCelle::kNegativa},
        {"0", -5, 0, " ", "N", -5, testiCelle::kNegativa},
        {"-5", -5, 0, " ", "N", -5, {}},
        // Total-delivery order: open 6.
        {"0", 10, 4, " ", "S", 6, testiCelle::kOrdineTotale},
        {"3", 10, 4, " ", "s", 6, testiCelle::kOrdineTotale},
        {"6", 10, 4, " ", "S", 6, {}},
        {"", 10, 4, " ", "S", 6, testiCelle::kOrdineTotale},
        // Summary row of an ordinary order, open 8: nothing or all.
        {"0", 8, 0, "*liv", "N", 0, {}},
        {"8", 8, 0, "*liv", "N", 8, {}},
        {"5", 8, 0, "*liv", "N", 8, testiCelle::kRiepilogoTotale},
        // Ordinary line, open 6.
        {"7", 10, 4, " ", "N", 7, testiCelle::kPiuDellOrdinato},
        {"6,000000001", 10, 4, " ", "N", 6.000000001, {}},
        {"2,5", 10, 4, " ", "N", 2.5, {}},
        {"", 10, 4, " ", "N", 0, {}},
        {"1.000", 2000, 0, " ", "N", 1000, {}},
        {"1.234,5", 2000, 0, " ", "N", 1234.5, {}},
        {",5", 10, 4, " ", "N", 0.5, {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.testo) + " qta " + std::to_string(c.qta) + " " + c.livello1 + " " + c.consTotale);
        // Only livello1, qta and qtaEvasa vary between cases; anno and numRif are fixed.
        const RigaCella riga{.anno = 2024, .numRif = 1, .livello1 = QString::fromUtf8(c.livello1), .qta = c.qta, .qtaEvasa = c.qtaEvasa};
        const EsitoCella e = regoleCelle::Righe("QtaDaEva", Variant(c.testo), riga, QString::fromUtf8(c.consTotale));
        EXPECT_FALSE(e.rifiutato);
        EXPECT_DOUBLE_EQ(e.valore.toDouble(), c.atteso);
        EXPECT_EQ(e.messaggio, c.messaggio);
        EXPECT_FALSE(e.finestraDiSistema);
    }
}

// A quantity or a price that is no number written the Italian way is refused, never read as
// another number: the cell keeps what it had.
TEST(RegoleCelle, ANumberNotWrittenTheItalianWayIsRefused)
{
    const RigaCella riga{.anno = 2024, .numRif = 1, .livello1 = QStringLiteral(" "), .qta = 10, .qtaEvasa = 0};
    // A "." is accepted only as a thousands separator followed by exactly three digits, so "1.5",
    // "1." and "1.0000" are refused. Exponents, spaces and repeated signs are refused as well.
    for (const char *testo : {"abc", "1o", "1.5", "12.34", "1.", "1.0000", "1,5,3", "1 000", "--1", "-", ",", "1e3"}) {
        SCOPED_TRACE(testo);
        // The quantity is tried on a total-delivery order, which would otherwise force the open
        // 10. Expecting a refusal shows that the number's form is checked before that correction.
        const EsitoCella q = regoleCelle::Righe("QtaDaEva", Variant(testo), riga, "S");
        EXPECT_TRUE(q.rifiutato);
        EXPECT_EQ(q.messaggio, testiCelle::QtaNonValida(testo));
        EXPECT_FALSE(q.finestraDiSistema);
        const EsitoCella p = regoleCelle::Righe("ValUnitario", Variant(testo), riga, "N");
        EXPECT_TRUE(p.rifiutato);
        EXPECT_EQ(p.messaggio, testiCelle::PrezzoNonValido(testo));
    }
    EXPECT_DOUBLE_EQ(regoleCelle::Righe("ValUnitario", Variant("1.250,75"), riga, "N").valore.toDouble(), 1250.75);
    // Unlike a quantity, which reads empty as 0, an empty price is kept as empty text.
    EXPECT_EQ(regoleCelle::Righe("ValUnitario", Variant(""), riga, "N").valore.text(), "") << "an empty price stays empty";
}

// A quantity or a price no document can carry is refused in the cell, and so is one that makes
// the line's amount go beyond the limit with the line's other number.
TEST(RegoleCelle, ANumberBeyondTheLimitIsRefused)
{
    // qtaDaEva 4 and valUnitario 38.25 are the line's other numbers, used when a typed price or
    // quantity is checked for the line's amount.
    const RigaCella riga{.anno = 2024, .numRif = 1, .livello1 = QStringLiteral(" "), .qta = 10, .qtaEvasa = 0,
                         .qtaDaEva = 4, .valUnitario = 38.25};
    const auto quantita = [&](const char *testo) { return regoleCelle::Righe("QtaDaEva", Variant(testo), riga, "N"); };
    const auto prezzo = [&](const char *testo) { return regoleCelle::Righe("ValUnitario", Variant(testo), riga, "N"); };
    // Each text is beyond 9.000.000.000.000 in size, the last one on the negative side.
    for (const char *testo : {"99999999999999999999", "100.000.000.000.000", "-9.000.000.000.001"}) {
        SCOPED_TRACE(testo);
        const EsitoCella q = quantita(testo);
        EXPECT_TRUE(q.rifiutato);
        EXPECT_EQ(q.messaggio, QString::fromUtf8("Quantità da evadere oltre il limite gestito: \"") + testo +
                                   QString::fromUtf8("\"\r\nIl massimo è 9.000.000.000.000"));
        const EsitoCella p = prezzo(testo);
        EXPECT_TRUE(p.rifiutato);
        EXPECT_EQ(p.messaggio, QString::fromUtf8("Valore unitario oltre il limite gestito: \"") + testo +
                                   QString::fromUtf8("\"\r\nIl massimo è 9.000.000.000.000"));
    }
    // 300.000.000.000 x 38,25 and 4 x 3.000.000.000.000 pass 9.000 billion
    EXPECT_EQ(quantita("300.000.000.000").messaggio,
              QString::fromUtf8("Importo della riga oltre il limite gestito: \"300.000.000.000 x 38,25\"\r\n"
                                "Il massimo è 9.000.000.000.000"));
    // 4 × 3.000.000.000.000 = 12.000.000.000.000, which passes the limit.
    EXPECT_EQ(prezzo("3.000.000.000.000").messaggio,
              QString::fromUtf8("Importo della riga oltre il limite gestito: \"4 x 3.000.000.000.000\"\r\n"
                                "Il massimo è 9.000.000.000.000"));
    // the limit itself is taken
    EXPECT_FALSE(quantita("200.000.000.000").rifiutato);
    // 4 × 2.250.000.000.000 is exactly 9.000.000.000.000, so a line amount equal to the limit is
    // accepted.
    EXPECT_FALSE(prezzo("2.250.000.000.000").rifiutato);
    EXPECT_DOUBLE_EQ(prezzo("2.250.000.000.000").valore.toDouble(), 2.25e12);
}

TEST(RegoleCelle, TypedQuantityRoundedToTheCompanyDecimals)
{
    // giNumDecQta is a global read by ArrotondaQtaDaEva. It is saved here and restored at the end
    // so later tests see the company value; EXPECT never aborts, so the restore is always reached.
    const int16_t prima = giNumDecQta;
    giNumDecQta = 2;
    EXPECT_DOUBLE_EQ(regoleCelle::ArrotondaQtaDaEva(Variant("1,234")), 1.23);
    // With 2 decimals, 1,235 rounds up to 1.24 and a number -2.006 goes to -2.01. An empty entry
    // rounds to 0.
    EXPECT_DOUBLE_EQ(regoleCelle::ArrotondaQtaDaEva(Variant("1,235")), 1.24);
    EXPECT_DOUBLE_EQ(regoleCelle::ArrotondaQtaDaEva(Variant("")), 0.0);
    EXPECT_DOUBLE_EQ(regoleCelle::ArrotondaQtaDaEva(Variant(-2.006)), -2.01);
    giNumDecQta = prima;
}

// One click case: the clicked field, the order's current Selez and EvadeTutto, the total-delivery
// flag, and both flags after the click.
struct CasoClic {
    const char *campo;
    const char *selez, *tutto, *consTotale;
    const char *nuovoSelez, *nuovoTutto;
};

TEST(ClicFlag, HeaderToggles)
{
    // A click flips only an exact "S"; "s" counts as yes and becomes "N", while "" counts as no.
    // On an ordinary order, EvadeTutto turned on also selects the row, but turned off leaves Selez
    // alone. A click on any other field changes nothing.
    const CasoClic casi[] = {
        {"Selez", "N", "N", "N", "S", "N"},
        {"Selez", "N", "N", "S", "S", "S"},
        {"Selez", "S", "S", "N", "N", "N"},
        {"Selez", "s", "N", "N", "N", "N"},
        {"EvadeTutto", "N", "N", "N", "S", "S"},
        {"EvadeTutto", "S", "S", "N", "S", "N"},
        {"EvadeTutto", "S", "S", "S", "N", "N"},
        {"Selez", "", "", "N", "S", ""},
        {"Descrizione", "S", "N", "S", "S", "N"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.selez + c.tutto + " " + c.consTotale);
        const FlagOrdine f = clicFlag::Testata(QString::fromUtf8(c.campo), {QString::fromUtf8(c.selez), QString::fromUtf8(c.tutto)},
                                               QString::fromUtf8(c.consTotale));
        EXPECT_EQ(f.selez, QString::fromUtf8(c.nuovoSelez));
        EXPECT_EQ(f.evadeTutto, QString::fromUtf8(c.nuovoTutto));
    }
}

TEST(ClicFlag, BalanceToggleRefusedOnlyTowardsYesOnASummaryRow)
{
    // An empty flag counts as no. An empty result means the click is refused, which happens only
    // on a "*liv" summary row going to yes; "*LIV" going to no is allowed.
    EXPECT_EQ(clicFlag::ASaldo("S", " "), "N");
    EXPECT_EQ(clicFlag::ASaldo("n", " "), "S");
    EXPECT_EQ(clicFlag::ASaldo("", " "), "S");
    EXPECT_EQ(clicFlag::ASaldo("N", "*liv"), "");
    EXPECT_EQ(clicFlag::ASaldo("S", "*LIV"), "N");
}

} // namespace
