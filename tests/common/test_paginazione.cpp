// The navigation keys of forms that page through records.
#include "apperror.h"
#include "attese.h"
#include "paginazione.h"
#include "tasti.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A paging object that records each parameter as "name=value", binds only code 71 to "Stampa" and
// always reports record 3 of 10. VarDati is empty while datiVuoti is true; the F10 cases flip it.
class PaginazioneProva : public OggettoPaginazione {
public:
    void ovLeggiPar(const QString &nome, const Variant &valore) override { parametri << nome + "=" + valore.text(); }
    QString TastoPremuto(int16_t codice) override { return codice == 71 ? QStringLiteral("Stampa") : QString(); }
    void RecCorrSuTot(QString &corrente, QString &totale) override
    {
        corrente = "3";
        totale = "10";
    }
    Variant VarDati(int16_t) override { return datiVuoti ? Variant() : Variant("chiave"); }

    QStringList parametri;
    bool datiVuoti = true;
};

// Three toolbars, each holding the same seven named actions. Every pressed button ends up in
// premuti through ButtonComando.
class FormPaginataProva : public QWidget, public FormPaginata {
public:
    FormPaginataProva()
    {
        for (auto *b : {&comandi, &righe, &elenchi}) {
            *b = new QToolBar(this);
            for (const char *k : {"Precedente", "Successivo", "Inizio", "Fine", "Salva", "Stampa", "Ricerca"})
                (*b)->addAction(QString::fromLatin1(k))->setObjectName(QString::fromLatin1(k));
        }
        nota = new QPlainTextEdit(this);
    }
    OggettoPaginazione *ogComPag() override { return &comPag; }
    OggettoPaginazione *ogLinPag() override { return &linPag; }
    OggettoPaginazione *ogLisPag() override { return &lisPag; }
    QWidget *tolComPag() override { return comandi; }
    QWidget *tolLinPag() override { return righe; }
    QWidget *tolComlin() override { return elenchi; }
    void ButtonComando(const QString &pulsante) override
    {
        premuti << pulsante;
        // A save while oiFlagOpe is 2 leaves the flag at dopoSalva. The default of 2 means the
        // record is still being changed after the save.
        if (pulsante == "Salva" && comPag.oiFlagOpe == 2)
            comPag.oiFlagOpe = dopoSalva;
    }

    PaginazioneProva comPag, linPag, lisPag;
    QToolBar *comandi = nullptr, *righe = nullptr, *elenchi = nullptr;
    QPlainTextEdit *nota = nullptr;
    QStringList premuti;
    int16_t dopoSalva = 2;
};

struct Esito {
    QStringList premuti;
    int16_t codice;
};

// Passes the three paging flags in their positions and clears premuti first. It returns the
// buttons pressed and the key code as GestTastiNavig left it, which is 0 when the key was
// consumed.
Esito naviga(FormPaginataProva &f, int16_t codice, int16_t shift, int16_t comPag, int16_t linPag, int16_t lisPag,
             int16_t nuovaRicerca = -1)
{
    f.premuti.clear();
    QString p1, p2;
    GestTastiNavig(codice, shift, &f, comPag, 0, linPag, 0, lisPag, 0, Variant(), p1, p2, nuovaRicerca);
    return {f.premuti, codice};
}

TEST(GestTastiNavig, WithoutPagingFlagsNothingHappens)
{
    QWidget qualsiasi;
    int16_t codice = Tasto::F10;
    QString p1, p2;
    // With every paging flag 0 the call returns 0 and leaves the key code as it was.
    EXPECT_EQ(GestTastiNavig(codice, 0, &qualsiasi, 0, 0, 0, -1, 0, 0, Variant(), p1, p2, -1).toInteger(), 0);
    EXPECT_EQ(codice, Tasto::F10);
}

TEST(GestTastiNavig, CommandPagingPressesTheToolbarsButtons)
{
    FormPaginataProva f;
    EXPECT_EQ(naviga(f, Tasto::PagGiu, kShiftAlt, -1, 0, 0).premuti, QStringList{"Successivo"});
    EXPECT_EQ(naviga(f, Tasto::Inizio, kShiftAlt, -1, 0, 0).premuti, QStringList{"Inizio"});
    EXPECT_EQ(naviga(f, 71, kShiftAlt, -1, 0, 0).premuti, QStringList{"Stampa"}); // bound by the paging object
    // actions()[1] is "Successivo": a disabled action is not pressed.
    f.comandi->actions()[1]->setEnabled(false);
    EXPECT_TRUE(naviga(f, Tasto::PagGiu, kShiftAlt, -1, 0, 0).premuti.isEmpty());
    // actions()[5] is "Stampa": a hidden action is not pressed either.
    f.comandi->actions()[5]->setVisible(false);
    EXPECT_TRUE(naviga(f, 71, kShiftAlt, -1, 0, 0).premuti.isEmpty());

    // F10: a search, or the record saved and a new search begun.
    Esito e = naviga(f, Tasto::F10, 0, -1, 0, 0);
    EXPECT_EQ(e.premuti, QStringList{"Ricerca"});
    // F10 is consumed: the key code comes back as 0.
    EXPECT_EQ(e.codice, 0);
    f.comPag.oiFlagOpe = 1;
    // oiFlagOpe 1: the record is saved, then a search starts.
    EXPECT_EQ(naviga(f, Tasto::F10, 0, -1, 0, 0).premuti, (QStringList{"Salva", "Ricerca"}));
    // nuovaRicerca 0 stops the search after the save.
    EXPECT_EQ(naviga(f, Tasto::F10, 0, -1, 0, 0, 0).premuti, QStringList{"Salva"});
    f.comPag.datiVuoti = false;
    // VarDati not empty also leaves only the save.
    EXPECT_EQ(naviga(f, Tasto::F10, 0, -1, 0, 0).premuti, QStringList{"Salva"});
    f.comPag.datiVuoti = true;
    f.comPag.oiFlagOpe = 2;
    EXPECT_EQ(naviga(f, Tasto::F10, 0, -1, 0, 0).premuti, QStringList{"Salva"}); // still changing
    f.dopoSalva = 1;
    EXPECT_EQ(naviga(f, Tasto::F10, 0, -1, 0, 0).premuti, (QStringList{"Salva", "Ricerca"}));
    // actions()[4] is "Salva". When it is disabled, F10 goes straight to the search.
    f.comandi->actions()[4]->setEnabled(false);
    f.comPag.oiFlagOpe = 1;
    EXPECT_EQ(naviga(f, Tasto::F10, 0, -1, 0, 0).premuti, QStringList{"Ricerca"});
    // Shift+F10 is left alone and keeps its code.
    EXPECT_EQ(naviga(f, Tasto::F10, kShiftMaiusc, -1, 0, 0).codice, Tasto::F10);
}

TEST(GestTastiNavig, ListAndLinePaging)
{
    FormPaginataProva f;
    // "Successiva", "PageUp" and "PageDown" match no toolbar action, yet they reach ButtonComando.
    EXPECT_EQ(naviga(f, Tasto::Giu, 0, 0, 0, -1).premuti, QStringList{"Successiva"});
    // With both line and list paging on, the list handles Su.
    EXPECT_EQ(naviga(f, Tasto::Su, 0, 0, -1, -1).premuti, QStringList{"Precedente"}); // the list ends it
    EXPECT_EQ(naviga(f, 71, kShiftAlt, 0, 0, -1).premuti, QStringList{"Stampa"});
    EXPECT_EQ(naviga(f, Tasto::PagSu, 0, 0, -1, 0).premuti, QStringList{"PageUp"});
    EXPECT_EQ(naviga(f, Tasto::PagGiu, 0, 0, -1, 0).premuti, QStringList{"PageDown"});
    EXPECT_EQ(naviga(f, 71, kShiftAlt, 0, -1, 0).premuti, QStringList{"Stampa"});
    // Code 72 is not bound by TastoPremuto, so nothing is pressed.
    EXPECT_TRUE(naviga(f, 72, kShiftAlt, 0, -1, 0).premuti.isEmpty());

    // Inside a multi-line box whose text is not wholly selected the keys stay in the box.
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kAttesaMassimaMs));
    f.nota->setPlainText("due\nrighe");
    f.nota->setFocus();
    // The box has focus and its text is not all selected, so PageDown stays in it.
    EXPECT_TRUE(naviga(f, Tasto::PagGiu, 0, 0, -1, 0).premuti.isEmpty());
    f.nota->selectAll();
    EXPECT_EQ(naviga(f, Tasto::PagGiu, 0, 0, -1, 0).premuti, QStringList{"PageDown"});
}

TEST(GestTastiNavig, AFormWithoutPagingOrAButtonRaises)
{
    QWidget qualsiasi;
    int16_t codice = Tasto::Giu;
    QString p1, p2;
    // Navigation flags on a widget that is not a paging form raise AppError, as does a paging form
    // with p1 set to "Manca".
    EXPECT_THROW(GestTastiNavig(codice, 0, &qualsiasi, -1, 0, 0, 0, 0, 0, Variant(), p1, p2, -1), AppError);
    FormPaginataProva f;
    p1 = "Manca";
    EXPECT_THROW(GestTastiNavig(codice, 0, &f, -1, 0, 0, 0, 0, 0, Variant(), p1, p2, -1), AppError);
}

} // namespace
