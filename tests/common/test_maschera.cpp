// A form of the program as the later forms are built: the standard set-up, its code fields
// decoded when they are left, the lookup window on F2 and the shared keys, on the headless
// screen with the company fixture and the real lookup window.
#include "aiutodiprova.h"
#include "apriaiuto.h"
#include "attese.h"
#include "coloracampi.h"
#include "colori.h"
#include "companyfixture.h"
#include "contestodiprova.h"
#include "decodcampo.h"
#include "eventifuoco.h"
#include "frmaiuto.h"
#include "guard.h"
#include "fuoco.h"
#include "inizmaschera.h"
#include "scratchdb.h"
#include "tasti.h"
#include "tastiera.h"
#include "utilgenerali.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Order type, customer and article with their descriptions, and an OK button.
class FormOrdini : public QWidget, public TastiForm {
    Q_OBJECT
public:
    // Builds three code fields with Index 20, 40 and 200, each a "txt" line edit paired with a
    // "lab" label of the same Index. The fields get TabIndex 0, 1 and 2 and OK gets 3, so Enter
    // walks order type, customer, article, then OK.
    FormOrdini()
    {
        setObjectName("frmOrdini");
        setWindowTitle("Ordini");
        auto *l = new QVBoxLayout(this);
        int tab = 0;
        for (int i : {20, 40, 200}) {
            auto *t = new QLineEdit(this);
            t->setObjectName("txt");
            t->setProperty("Index", i);
            t->setProperty("TabIndex", tab++);
            auto *d = new QLabel(this);
            d->setObjectName("lab");
            d->setProperty("Index", i);
            l->addWidget(t);
            l->addWidget(d);
            txt[i] = t;
            lab[i] = d;
            // The lambdas capture the index by value, so each field's focus handlers know which
            // field they serve.
            SuGotFocus(t, [this, i] { txt_GotFocus(i); });
            SuLostFocus(t, [this, i] { txt_LostFocus(i); });
            // Key releases on each field reach eventFilter, which turns them into txt_KeyUp calls.
            t->installEventFilter(this);
        }
        ok = new QPushButton("&Ok", this);
        ok->setObjectName("ComOk");
        ok->setProperty("TabIndex", tab++);
        l->addWidget(ok);
    }

    // Must run before the form is shown. The test then expects the title to carry gsDescAzie
    // ("Ordini - Ditta Prova") and the property oiAbilRW to be 1.
    void Form_Load()
    {
        InizMaschera(this, 0, 0, 0, 0, 0, 0, -1, 0, -1, QString());
        AdattaRisVid(this, 0, 0, 0, 0, 0, 0, 0, -1);
    }
    void Form_KeyDown(int16_t &KeyCode, int16_t Shift) override
    {
        // Ctrl shortcuts come first. Only when GestTastiCtrl answers 0 or less is the key offered
        // to the navigation keys, with two empty strings passed by reference.
        if (GestTastiCtrl(KeyCode, Shift, this, 0, 0, 0, -1, 0, 0, Variant(), 0, -1).toInteger() <= 0) {
            QString p1, p2;
            GestTastiNavig(KeyCode, Shift, this, 0, 0, 0, -1, 0, 0, Variant(), p1, p2, -1);
        }
    }
    // The character is replaced by what FiltraTasto returns. 0 drops it, as happens to Enter in a
    // single-line field, which is why Enter moves focus instead of typing.
    void Form_KeyPress(int16_t &KeyAscii) override { KeyAscii = FiltraTasto(KeyAscii, this).toInteger(); }

    // By the key table in test_tasti (F1 112, F5 116), 113 to 116 are F2 to F5. Any other key, or
    // any modifier, returns without a lookup. Index 20 looks up documents filtered to tipo 'O', 40
    // looks up accounts with "3", and any other Index looks up articles.
    Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift)
    {
        if (KeyCode < 113 || KeyCode > 116 || Shift != 0)
            return;
        int16_t scelto = 0;
        if (Index == 20)
            ApriAiuto("FattDocumento", txt[20], lab[20], static_cast<int16_t>(KeyCode), std::nullopt, scelto, {}, 0,
                      "tipo=" + UtilGenerali::SqlValore(Variant("O"), 8));
        else if (Index == 40)
            ApriAiuto("Conto", txt[40], lab[40], static_cast<int16_t>(KeyCode), Variant("3"), scelto, {}, 0, {});
        else
            ApriAiuto("Articolo", txt[200], lab[200], static_cast<int16_t>(KeyCode), std::nullopt, scelto, {}, 0, {});
    }

    // Both maps use the field's Index as key, so a field and its description label are found by
    // the same number.
    std::map<int, QLineEdit *> txt;
    std::map<int, QLabel *> lab;
    QPushButton *ok;
    // Refilled each time the order-type field is left. After "oc" the test expects {"DDT", "N"}.
    QStringList tipoEvasione;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only key releases are handled. The event is always passed on and never consumed, so the
        // field still gets the key.
        if (e->type() == QEvent::KeyRelease) {
            auto *k = static_cast<QKeyEvent *>(e);
            // The Index property set in the constructor tells which field released the key.
            const int indice = o->property("Index").toInt();
            guarded("txt_KeyUp", [&] { txt_KeyUp(indice, KeyCodeVb(*k), ShiftVb(k->modifiers())); });
        }
        return QWidget::eventFilter(o, e);
    }

private:
    void txt_GotFocus(int i)
    {
        // Selects the whole text: when the test comes back to the account field, "14010002" is all
        // selected.
        SelezionaTesto();
        if (i == 40)
            ContoGotFocus(txt[40]);
        ColoraCampoAttivo(txt[i], 0);
    }
    void txt_LostFocus(int i)
    {
        // The leaving colour is applied before the decode, so the field shows it even if the
        // decode moves focus or opens a window.
        ColoraCampoLasciato(txt[i], 0);
        if (i == 20) {
            // A two-item array of field names with lower bound 0. CodiceLostFocus gets it by
            // pointer and, per the test, leaves the decoded values in it.
            Variant campi(VariantArray{0, {Variant("FattDocEvasione"), Variant("RegimeMargine")}});
            CodiceLostFocus("FattDocumento", txt[20], lab[20], std::nullopt, 0, 0, {}, &campi,
                            "tipo=" + UtilGenerali::SqlValore(Variant("O"), 8), 0, 0);
            // Cleared first so the list reflects only the latest decode.
            tipoEvasione.clear();
            for (const Variant &v : campi.toArray().items)
                tipoEvasione << v.text();
        } else if (i == 40) {
            // Turns "14010002" into "14-01-0002" with the label "Cliente 0002".
            ContoLostFocus(txt[40], lab[40], -1, 3, nullptr, -1);
        } else {
            // A code that does not decode gets "** INESISTENTE **" in the label. With
            // gsDecodHelpAbil "C" it opens the lookup window instead.
            CodiceLostFocus("Articolo", txt[200], lab[200], std::nullopt, 0, 0, {}, nullptr, {}, 0, 0);
        }
    }
};

// Acts on the lookup window once it is on the screen (the form may let pending events run
// before it opens it).
void quandoAperta(std::function<void(QLineEdit *ricerca)> azioni)
{
    // The lookup window is modal, so the form's key handling blocks inside it. The timer fires
    // every 10 ms inside that nested loop until an active modal window titled "Aiuto" appears. It
    // then stops, schedules its own deletion and runs azioni once with the search field.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, azioni] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->windowTitle() != QLatin1String("Aiuto"))
            return;
        timer->stop();
        timer->deleteLater();
        azioni(w->findChild<QLineEdit *>("txtRicerca"));
    });
    timer->start();
}

class Maschera : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A scratch SQLite database holding a company with 1 order, 4 customers and 8 articles, so
        // that "oc", customer 0002 and the articles decode.
        db = ScratchDb::create(MotoreDb::SQLite);
        ASSERT_TRUE(db);
        c.creaDitta(*db, suite::FixtureOptions{.orders = 1, .customers = 4, .articles = 8});
        // The real lookup window is installed before any field can ask for it.
        InstallaFinestraAiuto(installaAiutoDiProva());
        // These globals are set before Form_Load, which puts gsDescAzie into the title. The two
        // colours are the ones the tests read back on entering and leaving a field.
        gsDescAzie = "Ditta Prova";
        glColBackGotFocus = 0xFFFF80;
        glColBackLostFocus = static_cast<int32_t>(0x80000005u);
        // "N": an article that does not decode just shows "** INESISTENTE **", which the first
        // test relies on. The second test switches to "C".
        gsDecodHelpAbil = "N";
        form.setProperty("osParam", "/F frmOrdini");
        form.Form_Load();
        form.show();
        // Focus changes and key clicks need an active window, so the test waits for it before
        // putting focus on the first field.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, kAttesaMassimaMs));
        form.txt[20]->setFocus(Qt::TabFocusReason);
    }

    // Types the text into the field that has the focus, then Enter.
    void digita(const QString &testo)
    {
        // Types into whatever has focus. The Return that follows moves to the next field, which
        // fires the lost-focus decode of the field being left.
        QWidget *w = QApplication::focusWidget();
        QTest::keyClicks(w, testo);
        QTest::keyClick(w, Qt::Key_Return);
    }

    ContestoDiProva c;
    std::unique_ptr<ScratchDb> db;
    FormOrdini form;
};

TEST_F(Maschera, TheFieldsAreDecodedWhenLeftAndEnterWalksThem)
{
    EXPECT_EQ(form.windowTitle(), "Ordini - Ditta Prova");
    EXPECT_EQ(form.property("oiAbilRW").toInt(), 1);
    EXPECT_EQ(BackColor(form.txt[20]), 0xFFFF80);

    // The order type decodes, fills tipoEvasione, and swaps the colours between fields 20 and 40.
    digita("oc");
    EXPECT_EQ(form.lab[20]->text(), "Ordine cliente");
    EXPECT_EQ(form.tipoEvasione, (QStringList{"DDT", "N"}));
    EXPECT_EQ(QApplication::focusWidget(), form.txt[40]);
    EXPECT_EQ(BackColor(form.txt[20]), static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(BackColor(form.txt[40]), 0xFFFF80);

    // The account is typed without separators and comes back formatted with its customer's name.
    digita("14010002");
    EXPECT_EQ(form.txt[40]->text(), "14-01-0002");
    EXPECT_EQ(form.lab[40]->text(), "Cliente 0002");
    EXPECT_EQ(QApplication::focusWidget(), form.txt[200]);

    // An unknown article still moves focus on, to OK.
    digita("nessuno");
    EXPECT_EQ(form.lab[200]->text(), "** INESISTENTE **");
    EXPECT_EQ(QApplication::focusWidget(), form.ok);

    // Back to the account field: shown as typed, all selected.
    QTest::keyClick(form.ok, Qt::Key_Return, Qt::ShiftModifier);
    // Shift+Enter on OK steps back one TabIndex, to the article field.
    EXPECT_EQ(QApplication::focusWidget(), form.txt[200]);
    form.txt[40]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form.txt[40]->text(), "14010002");
    EXPECT_EQ(form.txt[40]->selectedText(), "14010002");
}

TEST_F(Maschera, F2OpensTheLookupWindowAndTheChoiceIsDecoded)
{
    form.txt[200]->setFocus(Qt::TabFocusReason);
    // The typed text is what the lookup window proposes, already selected.
    QTest::keyClicks(form.txt[200], "ART0000");
    bool aperta = false;
    quandoAperta([&](QLineEdit *ricerca) {
        aperta = true;
        QTest::keyClick(ricerca, Qt::Key_End); // the proposed text is selected: typing would replace it
        QTest::keyClicks(ricerca, "4");
        QTest::keyClick(ricerca, Qt::Key_Return);
    });
    // keyClick sends both press and release, and the release reaches txt_KeyUp with F2. The
    // window's actions run inside the click, so aperta is already true when it returns.
    QTest::keyClick(form.txt[200], Qt::Key_F2);
    EXPECT_TRUE(aperta);
    // "ART0000" plus the "4" typed at the end picks article 4, which the lost-focus decode then
    // describes.
    EXPECT_EQ(form.txt[200]->text(), suite::articleCode(4));
    EXPECT_EQ(form.lab[200]->text(), "Articolo 4");

    // With "DecodHelpAbil" "C" a code that does not decode opens the window by itself.
    QApplication::setActiveWindow(&form); // the form active again once the window has closed
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, kAttesaMassimaMs));
    ASSERT_EQ(QApplication::focusWidget(), form.txt[200]);
    // With "C", a code that does not decode opens the lookup window on leaving the field.
    gsDecodHelpAbil = "C";
    // Selecting all makes the typing replace the code chosen before.
    form.txt[200]->selectAll();
    QTest::keyClicks(form.txt[200], "ART0000");
    aperta = false;
    quandoAperta([&](QLineEdit *ricerca) {
        aperta = true;
        QTest::keyClick(ricerca, Qt::Key_Down);
        QTest::keyClick(ricerca, Qt::Key_Return);
    });
    // Return leaves the field. The decode of "ART0000" fails and opens the window, where one Down
    // and Return choose article 2.
    QTest::keyClick(form.txt[200], Qt::Key_Return);
    EXPECT_TRUE(aperta);
    EXPECT_EQ(form.txt[200]->text(), suite::articleCode(2));
    EXPECT_EQ(form.lab[200]->text(), "Articolo 2");
}

} // namespace

#include "test_maschera.moc"
