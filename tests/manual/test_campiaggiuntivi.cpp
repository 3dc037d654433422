// The user's extra grid columns and column order lists, read when the picking form loads.
#include "evamanuprova.h"

class CampiAgg : public EvaManuProva {
protected:
    // Stores the value as a text Variant. Every test here that calls it does so before
    // nuovoControllo(), because the extra columns are read when the form loads.
    void par(const QString &nome, const QString &valore)
    {
        contesto->personale(QStringLiteral("Ordini"), nome, Variant(valore));
    }
    // PostgreSQL keeps texts and memos in one unbounded type: a memo source there is a text,
    // which the unbounded spare text columns carry whole.
    int16_t memo() const { return GetParam() == MotoreDb::SQLite ? 12 : 10; }
    // Flattens each body column to source|title|width|type|spare column|format, for example
    // "Qta|Q|0|7|AltriDouble1|#,##0.000". This lets one EXPECT_EQ check order, types and
    // spare-column assignment together.
    QStringList corpo(const CampiAggiuntivi &c)
    {
        QStringList out;
        for (const CampoAggCorpo &x : c.corpo)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(x.orig, x.titolo).arg(x.larg).arg(x.tipo).arg(x.colonna, x.formato);
        return out;
    }
};

TEST_P(CampiAgg, ColonneDellaTestata)
{
    par(QStringLiteral("EvaLisCampiTeAgg1"), QStringLiteral("OrdVenTest.Vettore"));
    // Pieces split on colons: source, title, width, format. The trailing fifth piece "x" does not
    // stop the definition from being accepted.
    par(QStringLiteral("EvaLisCampiTeAgg2"), QStringLiteral("OrdVenTest.Resa:Porto:1200:#,##0.00:x"));
    // This and the next two hold a semicolon, an SQL comment marker and a bracket. Each is
    // rejected and named in the single warning, in parameter order.
    par(QStringLiteral("EvaLisCampiTeAgg3"), QStringLiteral("1; Delete from OrdVenTest:Danno"));
    par(QStringLiteral("EvaLisCampiTeAgg4"), QStringLiteral("OrdVenTest.NumDoc -- commento"));
    par(QStringLiteral("EvaLisCampiTeAgg5"), QStringLiteral("OrdVenTest.Resa:Nome] ; x"));
    par(QStringLiteral("EvaLisCampiTeAgg7"), QStringLiteral("OrdVenTest.Lingua")); // after a gap: not read
    // The entry -2 and the non-numeric entry are dropped, while 3, 5 and 102 keep their given
    // order. 102 is kept even though only two extra header columns load.
    par(QStringLiteral("EvaOrdCampiTesta"), QStringLiteral("3,-2,5,abc,102"));
    ControlloEvaManu &c = nuovoControllo();
    // Only Agg1 and Agg2 survive: Agg3 to Agg5 are rejected and Agg7 is never read.
    ASSERT_EQ(c.mCampiAgg.testa.size(), 2u);
    EXPECT_EQ(c.mCampiAgg.testa[0].nome, QStringLiteral("OrdVenTest.Vettore"));
    // A definition with neither width nor format gets width 0 and a null format.
    EXPECT_EQ(c.mCampiAgg.testa[0].larg, 0);
    EXPECT_EQ(c.mCampiAgg.testa[0].formato, QString());
    // With a title given, nome holds the title rather than the source.
    EXPECT_EQ(c.mCampiAgg.testa[1].nome, QStringLiteral("Porto"));
    EXPECT_EQ(c.mCampiAgg.testa[1].larg, 1200);
    EXPECT_EQ(c.mCampiAgg.testa[1].formato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(c.mCampiAgg.ordColTesta, (std::vector<int16_t>{3, 5, 102}));
    EXPECT_EQ(dialoghi->testi, QStringList{"Colonne aggiuntive non valide nei parametri personali (Ordini), non mostrate: "
                                           "EvaLisCampiTeAgg3, EvaLisCampiTeAgg4, EvaLisCampiTeAgg5"});
}

// A header source is a field of the header query's tables (the order's first, written with its
// table), or an expression the engine takes in that query; the others are left out, told once.
TEST_P(CampiAgg, ColonneDellaTestataControllateSulloSchema)
{
    // Numbered 1 to 9 in the order written. The warning expects 2, 3, 6 and 8 rejected. In the
    // kept ones, an unqualified field comes back with its table: selez under OrdVenEvaTest,
    // Vettore under OrdVenTest.
    const char *definizioni[] = {
        "OrdVenTest.Listino:Listino Cliente:900", // a name with a blank
        "Inesistente",
        "OrdVenTest.Inesistente",
        "selez:Scelto",                           // of the staging row
        "Vettore",                                // of the order
        "PianoConti.Descrizione",                 // a table the query does not read
        "OrdVenTest.Vettore & '-' & OrdVenTest.Resa:Trasporto",
        "OrdVenTest.Vettore & Inesistente:Rotto",
        "UCase(OrdVenTest.Resa):Resa",
    };
    int n = 0;
    for (const char *d : definizioni)
        par(QStringLiteral("EvaLisCampiTeAgg%1").arg(++n), QString::fromLatin1(d));
    ControlloEvaManu &c = nuovoControllo();
    QStringList testa;
    for (const CampoAggTesta &x : c.mCampiAgg.testa)
        testa << x.orig + "|" + x.nome + "|" + QString::number(x.larg);
    EXPECT_EQ(testa, (QStringList{"OrdVenTest.Listino|Listino Cliente|900", "OrdVenEvaTest.selez|Scelto|0",
                                  "OrdVenTest.Vettore|Vettore|0", "OrdVenTest.Vettore & '-' & OrdVenTest.Resa|Trasporto|0",
                                  "UCase(OrdVenTest.Resa)|Resa|0"}));
    EXPECT_EQ(dialoghi->testi, QStringList{"Colonne aggiuntive non valide nei parametri personali (Ordini), non mostrate: "
                                           "EvaLisCampiTeAgg2, EvaLisCampiTeAgg3, EvaLisCampiTeAgg6, EvaLisCampiTeAgg8"});
}

TEST_P(CampiAgg, PrimaDefinizioneVuotaNessunaColonna)
{
    // Only slot 2 of each list is filled. With slot 1 empty, reading stops at once: neither list
    // gets a column and no warning is shown.
    par(QStringLiteral("EvaLisCampiTeAgg2"), QStringLiteral("OrdVenTest.Vettore"));
    par(QStringLiteral("EvaLisCampiAgg2"), QStringLiteral("Descrizione"));
    ControlloEvaManu &c = nuovoControllo();
    EXPECT_TRUE(c.mCampiAgg.testa.empty());
    EXPECT_TRUE(c.mCampiAgg.corpo.empty());
    EXPECT_TRUE(c.mCampiAgg.ordColTesta.empty());
    EXPECT_TRUE(dialoghi->testi.isEmpty());
}

TEST_P(CampiAgg, ColonneDelleRigheSuiCampiDiRicambio)
{
    // Levels off, so a level field such as Livello1 is not found and ends in the warning.
    contesto->parametro(QStringLiteral("Mag.GesTaglie"), Variant(QStringLiteral("N")));
    par(QStringLiteral("EvaLisCampiAgg1"), QStringLiteral("Descrizione"));
    par(QStringLiteral("EvaLisCampiAgg2"), QStringLiteral("Articoli.Descrizione:Descr. articolo:1500"));
    par(QStringLiteral("EvaLisCampiAgg3"), QStringLiteral("OrdVenDett.UM"));
    par(QStringLiteral("EvaLisCampiAgg4"), QStringLiteral("Iva")); // a fourth text: no spare column left
    par(QStringLiteral("EvaLisCampiAgg5"), QStringLiteral("DataCons:Consegna::dd/mm/yy"));
    par(QStringLiteral("EvaLisCampiAgg6"), QStringLiteral("Qta:Q:0:#,##0.000:0"));
    par(QStringLiteral("EvaLisCampiAgg7"), QStringLiteral("Colli"));
    // On SQLite this memo gets AltriMemo. On PostgreSQL it is a text and finds the three text
    // columns taken, so, like Iva, it is left out without being named in the warning.
    par(QStringLiteral("EvaLisCampiAgg8"), QStringLiteral("NotaSopra"));
    // Agg9 to Agg12 make up the warning: an unknown field, a level field without levels, a table
    // outside the line query, and a text carrying SQL punctuation.
    par(QStringLiteral("EvaLisCampiAgg9"), QStringLiteral("CampoCheNonEsiste"));
    par(QStringLiteral("EvaLisCampiAgg10"), QStringLiteral("Livello1")); // a level field only with levels
    par(QStringLiteral("EvaLisCampiAgg11"), QStringLiteral("PianoConti.Descrizione"));
    par(QStringLiteral("EvaLisCampiAgg12"), QStringLiteral("Qta) from OrdVenDett; --"));
    par(QStringLiteral("EvaOrdCampiCorpo"), QStringLiteral("1,2,101"));
    ControlloEvaManu &c = nuovoControllo();
    // Spare columns are handed out per type in definition order: texts fill AltriTesto1 to 3, then
    // date, double and long. Unlike the header, orig keeps the text as written, unqualified. An
    // empty width piece gives 0, and the fifth piece of Agg6 is ignored.
    QStringList attese{
        "Descrizione|Descrizione|0|10|AltriTesto1|",
        "Articoli.Descrizione|Descr. articolo|1500|10|AltriTesto2|",
        "OrdVenDett.UM|OrdVenDett.UM|0|10|AltriTesto3|",
        "DataCons|Consegna|0|8|AltriData|dd/mm/yy",
        "Qta|Q|0|7|AltriDouble1|#,##0.000",
        "Colli|Colli|0|4|AltriLong|",
    };
    // memo() is 12 only on SQLite, the one engine where a memo source has its own spare column.
    if (memo() == 12)
        attese << QStringLiteral("NotaSopra|NotaSopra|0|12|AltriMemo|");
    EXPECT_EQ(corpo(c.mCampiAgg), attese);
    EXPECT_EQ(c.mCampiAgg.ordColCorpo, (std::vector<int16_t>{1, 2, 101}));
    EXPECT_EQ(dialoghi->testi, QStringList{"Colonne aggiuntive non valide nei parametri personali (Ordini), non mostrate: "
                                           "EvaLisCampiAgg9, EvaLisCampiAgg10, EvaLisCampiAgg11, EvaLisCampiAgg12"});
}

TEST_P(CampiAgg, TipoDelCampo)
{
    // Each case holds a field text, whether the level tables count, and the expected type code.
    struct Caso {
        const char *campo;
        bool livelli;
        int16_t tipo;
    } const casi[] = {
        {"Qta", false, 7},             // OrdVenDett first
        {"ordvendett.qta", false, 7},
        {"Articoli.Descrizione", false, 10},
        {"RigDet", false, 4},          // 32-bit
        {"Colli", false, 4},           // 16-bit
        {"DataCons", false, 8},
        {"NotaSopra", false, memo()},
        {"Livello1", false, -1},       // OrdVenLiv only with levels
        {"OrdVenLiv.Livello1", false, -1},
        {"Livello1", true, 10},
        {"StatoRiga", true, 10},       // OrdVenDett's, before OrdVenLiv's
        {"Nessuno", true, -1},
        {"Testate.Qta", true, -1},
        {"Qta + 1", true, -1},
    };
    nuovoControllo();
    for (const Caso &caso : casi)
        EXPECT_EQ(CercaTipo(QString::fromLatin1(caso.campo), caso.livelli), caso.tipo) << caso.campo;
}

// Every test runs once per engine in kBothEngines, named by engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, CampiAgg, kBothEngines, engineParamName);
