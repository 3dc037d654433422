// The lookup window, driven from the keyboard as the user drives it.
#include "dittaaiuto.h"
#include "finestraaiutodiprova.h"
#include "frmaiuto.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What the window showed when the test's actions ran.
struct Visto {
    bool aperta = false;
    QString titolo, ricerca;
    // These are the list's headings and the first-column text of each row, as shown before the
    // actions ran. Both lists are appended to, so Visto must be reset between openings.
    QStringList intestazioni;
    QStringList primaColonna;
};

class FinestraAiutoTest : public ::testing::Test {
protected:
    // These tests use SQLite only, and InstallaFinestraAiuto runs before any test shows the
    // window.
    void SetUp() override
    {
        if (!d.apri(MotoreDb::SQLite))
            GTEST_SKIP();
        InstallaFinestraAiuto(*d.aiuto);
    }

    // Runs the actions on the window once it is on the screen, after noting what it shows.
    void quandoAperta(std::function<void(FrmAiuto &, QLineEdit &)> azioni)
    {
        // MostraAiuto blocks inside the modal window, so the actions are queued beforehand on a
        // zero timer, which fires from the window's own event loop. If the active modal widget is
        // not a FrmAiuto, nothing is recorded and no key is sent.
        QTimer::singleShot(0, [this, azioni] {
            auto *w = qobject_cast<FrmAiuto *>(QApplication::activeModalWidget());
            if (!w)
                return;
            auto *ricerca = w->findChild<QLineEdit *>(QStringLiteral("txtRicerca"));
            auto *elenco = w->findChild<QTableView *>(QStringLiteral("grdElenco"));
            visto.aperta = true;
            visto.titolo = w->windowTitle();
            // The search box is read before any key is pressed, so this is the text the window
            // proposed from the code field.
            visto.ricerca = ricerca->text();
            for (int c = 0; c < elenco->model()->columnCount(); ++c)
                visto.intestazioni << elenco->model()->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < elenco->model()->rowCount(); ++r)
                visto.primaColonna << elenco->model()->index(r, 0).data().toString();
            azioni(*w, *ricerca);
        });
    }

    // The chosen code and description land in the fixture's codice and descrizione controls. The
    // tests below show scelto at -1 after a choice and unchanged without one.
    Variant mostra(const QString &tipo, int16_t tasto, const QString &campi = {}, const QString &filtro = {})
    {
        int16_t t = tasto;
        return d.aiuto->MostraAiuto(tipo, &codice, &descrizione, t, nullptr, std::nullopt, scelto, 0, campi, filtro);
    }

    DittaAiuto d;
    QLineEdit codice;
    QLabel descrizione;
    int16_t scelto = 0;
    Visto visto;
};

TEST_F(FinestraAiutoTest, TypingNarrowsTheListAndEnterChoosesTheRowUnderTheCursor)
{
    // The code field's text becomes the proposed search, yet all 8 articles still list. Down then
    // Return picks ART00002, whose description fills the label.
    codice.setText("ART0000");
    quandoAperta([](FrmAiuto &, QLineEdit &ricerca) {
        QTest::keyClick(&ricerca, Qt::Key_Down);
        QTest::keyClick(&ricerca, Qt::Key_Return);
    });
    EXPECT_EQ(mostra("Articolo", 113).toInteger(), 0);
    EXPECT_EQ(visto.titolo, "Aiuto");
    EXPECT_EQ(visto.ricerca, "ART0000");
    EXPECT_EQ(visto.primaColonna.size(), 8);
    EXPECT_EQ(codice.text(), "ART00002");
    EXPECT_EQ(descrizione.text(), "Articolo 2");
    EXPECT_EQ(scelto, -1);

    // F3 searches the description; the user types over the proposed text.
    codice.setText("");
    scelto = 0;
    // Cleared because the queued callback appends to whatever the previous opening left.
    visto = {};
    quandoAperta([](FrmAiuto &, QLineEdit &ricerca) {
        // Typing replaces the empty proposal, and "colo 7" leads Enter to ART00007.
        QTest::keyClicks(&ricerca, "colo 7");
        QTest::keyClick(&ricerca, Qt::Key_Enter);
    });
    mostra("ArticoloCod", 114);
    EXPECT_EQ(visto.primaColonna.size(), 8); // nothing typed yet: every row
    EXPECT_EQ(codice.text(), "ART00007");
    EXPECT_EQ(scelto, -1);
}

TEST_F(FinestraAiutoTest, EscClosesWithoutAChoice)
{
    codice.setText("ART");
    descrizione.setText("prima");
    quandoAperta([](FrmAiuto &, QLineEdit &ricerca) { QTest::keyClick(&ricerca, Qt::Key_Escape); });
    // Esc returns 0 and leaves the code, the description and scelto as they were.
    EXPECT_EQ(mostra("Articolo", 113).toInteger(), 0);
    EXPECT_TRUE(visto.aperta);
    EXPECT_EQ(codice.text(), "ART");
    EXPECT_EQ(descrizione.text(), "prima");
    EXPECT_EQ(scelto, 0);
}

TEST_F(FinestraAiutoTest, ColumnsAndFilterAreThoseOfTheCall)
{
    quandoAperta([](FrmAiuto &, QLineEdit &ricerca) { QTest::keyClick(&ricerca, Qt::Key_Escape); });
    // Each entry of the column list is trimmed and keeps the letter case given. The empty entry
    // and the unknown NonEsiste field are dropped. The filter leaves 7 of the 8 articles, and the
    // first column is now Descrizione.
    mostra("Articolo", 115, " Descrizione, articolo ,NonEsiste,", "Inattivo <> 'S'");
    EXPECT_EQ(visto.intestazioni, (QStringList{"Descrizione", "articolo"}));
    EXPECT_EQ(visto.primaColonna.size(), 7); // the inactive article is filtered out
    EXPECT_EQ(visto.primaColonna.value(0), "Articolo 1");

    // An account lookup shows the accounts and writes the code with its separators.
    visto = {};
    codice.setText("14-01-0003");
    // A code written with separators narrows the list to the one account, and Return writes the
    // code back in the same form.
    quandoAperta([](FrmAiuto &, QLineEdit &ricerca) { QTest::keyClick(&ricerca, Qt::Key_Return); });
    mostra("Conto", 113, "Descrizione,Conto");
    EXPECT_EQ(visto.primaColonna, QStringList{"Cliente 0003"});
    EXPECT_EQ(codice.text(), "14-01-0003");
    EXPECT_EQ(descrizione.text(), "Cliente 0003");
}

// The lookups of the fulfilment dialog's code fields: each heading and each code reads whole,
// the long "FattDocumento" heading too.
TEST_F(FinestraAiutoTest, TheHeadingsAndCodesOfTheListReadWhole)
{
    // For each lookup, a heading counts as cut when its section is narrower than its size hint,
    // and a cell when its column is narrower than the cell's hint. Each cut text is collected and
    // printed on failure. At least two columns are required, so an empty list cannot pass.
    for (const char *tipo : {"FattDocumento", "Conto", "Moneta", "Articolo"}) {
        SCOPED_TRACE(tipo);
        QStringList tagliati;
        int colonne = 0;
        quandoAperta([&](FrmAiuto &w, QLineEdit &ricerca) {
            const auto *elenco = w.findChild<QTableView *>(QStringLiteral("grdElenco"));
            const QHeaderView *testata = elenco->horizontalHeader();
            colonne = elenco->model()->columnCount();
            for (int c = 0; c < colonne; ++c) {
                const QString titolo = elenco->model()->headerData(c, Qt::Horizontal).toString();
                if (testata->sectionSize(c) < testata->sectionSizeHint(c))
                    tagliati << titolo;
                for (int r = 0; r < elenco->model()->rowCount(); ++r)
                    if (elenco->columnWidth(c) < elenco->sizeHintForIndex(elenco->model()->index(r, c)).width())
                        tagliati << titolo + QStringLiteral(": ") + elenco->model()->index(r, c).data().toString();
            }
            QTest::keyClick(&ricerca, Qt::Key_Escape);
        });
        codice.clear();
        mostra(QString::fromLatin1(tipo), 113);
        EXPECT_GE(colonne, 2);
        EXPECT_TRUE(tagliati.isEmpty()) << tagliati.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST_F(FinestraAiutoTest, KeysInTheWindowChangeTheSearchAndAggiornaReadsTheRowsAgain)
{
    codice.setText("6");
    quandoAperta([this](FrmAiuto &w, QLineEdit &ricerca) {
        QTest::keyClick(&ricerca, Qt::Key_F3); // "6" in the description: "Articolo 6"
        // The row is added while the window is open. Only after Aggiorna reads the rows again can
        // Down and Return reach it.
        d.inserisci("Articoli", {{"Articolo", "ZZ1"}, {"Descrizione", "Nuovo 6"}});
        w.ButtonComando("Aggiorna");
        QTest::keyClick(&ricerca, Qt::Key_Down);
        QTest::keyClick(&ricerca, Qt::Key_Return);
    });
    mostra("Articolo", 113);
    EXPECT_TRUE(visto.primaColonna.isEmpty()); // no code begins with 6
    EXPECT_EQ(codice.text(), "ZZ1");
    EXPECT_EQ(descrizione.text(), "Nuovo 6");
}

TEST_F(FinestraAiutoTest, WithRetZeroRecAnEmptyFirstSearchAnswersOneWithoutAWindow)
{
    // The test window replaces the real one and records each opening. The reference to its list is
    // taken before ownership moves to the component, which from then on keeps the object alive.
    auto finestra = std::make_unique<FinestraAiutoDiProva>();
    const auto &aperture = finestra->aperture;
    d.aiuto->ImpostaFinestra(std::move(finestra));
    codice.setText("nessuno");
    EXPECT_EQ(mostra("Articolo", 113).toInteger(), 0); // without the setting the window opens
    EXPECT_EQ(aperture.size(), 1u);

    // With RetZeroRec set, a search that finds nothing returns 1 and opens no window, whichever
    // key started it.
    d.aiuto->OggettoRicerca().ovLeggiPar("RetZeroRec", Variant(int16_t(1)));
    EXPECT_EQ(mostra("Articolo", 113).toInteger(), 1);
    EXPECT_EQ(mostra("Articolo", 114).toInteger(), 1);
    EXPECT_EQ(aperture.size(), 1u);
    codice.setText("articolo");
    EXPECT_EQ(mostra("Articolo", 113).toInteger(), 1); // no code begins so
    EXPECT_EQ(mostra("Articolo", 114).toInteger(), 0); // descriptions contain it
    EXPECT_EQ(aperture.size(), 2u);
    // An empty search still opens the window, the third opening, and scelto stays 0 throughout.
    codice.setText("");
    EXPECT_EQ(mostra("Articolo", 113).toInteger(), 0); // nothing typed: the whole list
    EXPECT_EQ(aperture.size(), 3u);
    EXPECT_EQ(scelto, 0);
}

TEST_F(FinestraAiutoTest, ArticlePicturesShowBesideTheList)
{
    // A 40×20 picture is saved in a temporary folder and named in the new article's Immagine
    // column. The four parameters below turn pictures on, set where they show, name that column
    // and point to the folder.
    QTemporaryDir cartella;
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(cartella.filePath("a1.png")));
    d.inserisci("Articoli", {{"Articolo", "AAA"}, {"Descrizione", "Con foto"}, {"Immagine", "a1.png"}});
    d.aiuto->ImpostaParametro("MostraImg", 12, Variant(true));
    d.aiuto->ImpostaParametro("DoveMostraImg", 12, Variant("S"));
    d.aiuto->ImpostaParametro("NomeColImg", 12, Variant("Immagine"));
    d.aiuto->ImpostaParametro("DirImgArt", 12, Variant(cartella.path()));
    // MargSin is in twips: 1500 twips at 15 twips per pixel is the 100-pixel label width checked
    // below.
    d.aiuto->OggettoRicerca().ogComlin().ovLeggiPar("MargSin", Variant(int32_t(1500)));
    QSize dimensione;
    QPixmap mostrata;
    codice.setText("AAA");
    quandoAperta([&](FrmAiuto &w, QLineEdit &ricerca) {
        auto *foto = w.findChild<QLabel *>(QStringLiteral("imgArticolo"));
        dimensione = foto->size();
        mostrata = foto->pixmap();
        QTest::keyClick(&ricerca, Qt::Key_Escape);
    });
    mostra("Articolo", 113);
    EXPECT_EQ(dimensione.width(), 100); // 1500 twips
    // The label shows the picture at its own 40×20 size.
    EXPECT_EQ(mostrata.size(), QSize(40, 20));

    // With MostraImg off, the picture label stays hidden.
    d.aiuto->ImpostaParametro("MostraImg", 12, Variant(false));
    quandoAperta([&](FrmAiuto &w, QLineEdit &ricerca) {
        EXPECT_FALSE(w.findChild<QLabel *>(QStringLiteral("imgArticolo"))->isVisible());
        QTest::keyClick(&ricerca, Qt::Key_Escape);
    });
    mostra("Articolo", 113);
}

} // namespace

namespace {

// The window is also reached by Qt property and method names. setProperty returns true only for
// declared properties, so each check proves the property exists. oiSpostaCurs, set by name, reads
// back through the member.
TEST_F(FinestraAiutoTest, TheShellReachesTheWindowsMembersByName)
{
    QWidget *w = d.aiuto->FormAiuto();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Aiuto");
    EXPECT_TRUE(w->setProperty("odRisVid", 1.5));
    EXPECT_TRUE(w->setProperty("obLockSpostaCurs", true));
    EXPECT_TRUE(w->setProperty("oiSpostaCurs", 3));
    EXPECT_EQ(d.aiuto->Finestra()->oiSpostaCurs, 3);

    QWidget form;
    form.setObjectName("frmEvasOrd");
    QSize dimensione;
    QObject *servita = nullptr;
    // The callback records the opened window's size and its ofrmAttiva, which must be the form
    // passed as caller. It then invokes ButtonComando and ChiudiAiuto by name, which works only
    // for invokable methods. ChiudiAiuto closes without a choice, so scelto stays 0.
    QTimer::singleShot(0, [&] {
        auto *aperta = QApplication::activeModalWidget();
        dimensione = aperta->size();
        servita = aperta->property("ofrmAttiva").value<QObject *>();
        QMetaObject::invokeMethod(aperta, "ButtonComando", Q_ARG(QString, QStringLiteral("Aggiorna")));
        QMetaObject::invokeMethod(aperta, "ChiudiAiuto");
    });
    int16_t tasto = 113;
    d.aiuto->MostraAiuto("Moneta", &codice, &descrizione, tasto, &form, std::nullopt, scelto, 0, {}, {});
    EXPECT_EQ(dimensione, QSize(960, 630));
    EXPECT_EQ(servita, &form);
    EXPECT_EQ(scelto, 0);
    // HideFrm must also be invokable by name.
    EXPECT_TRUE(QMetaObject::invokeMethod(w, "HideFrm"));
}

} // namespace
