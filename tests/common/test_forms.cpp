/*
 * Tests cover the form registry (Forms::Carica, Scarica, Elenco, Count) and the helpers built on
 * it: ScaricaForms, FormCaricata and IndiceForm, NascondiForms and TentaChiusura. They also cover
 * the hourglass pointer, SpostaFuoco's tab walk, the date-field check ControllaCampoData and the
 * colour mapping. FormProva records each accepted close in gScaricate and can be told to refuse.
 * FormsTest's TearDown lifts every refusal and unloads what a test left, so the registry is empty
 * for the next test. The Fuoco fixtures build a six-control form and show it active before each
 * test.
 */
#include "agganciprova.h"
#include "attese.h"
#include "campodata.h"
#include "colori.h"
#include "contesto.h"
#include "dialoghidiprova.h"
#include "forms.h"
#include "fuoco.h"
#include "gestioneforms.h"
#include "puntatore.h"
#include "stampaqt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Names of the forms whose close was accepted, in order. SetUp clears it.
QStringList gScaricate;

// A form that records its unload and may refuse it.
class FormProva : public QWidget {
    Q_OBJECT
public:
    // With rifiuta set, every close event is ignored, so an unload of this form does not succeed.
    FormProva(const QString &nome, const QString &caption, bool rifiuta = false) : m_rifiuta(rifiuta)
    {
        setObjectName(nome);
        setWindowTitle(caption);
    }
    bool m_rifiuta;

protected:
    // A refused close is not recorded, so gScaricate lists only the forms that really closed.
    void closeEvent(QCloseEvent *e) override
    {
        if (m_rifiuta) {
            e->ignore();
            return;
        }
        gScaricate << objectName();
        e->accept();
    }
};

// The lookup window of the help component: ChiudiAiuto unloads it (or not).
class FormAiuto : public FormProva {
    Q_OBJECT
public:
    explicit FormAiuto(bool chiude = true) : FormProva("FormAiuto", "Aiuto"), m_chiude(chiude) {}
    // It is Q_INVOKABLE so it can be called through the meta-object by name. With m_chiude false
    // the window stays loaded, which ScaricaForms reports as esito 1.
    Q_INVOKABLE void ChiudiAiuto()
    {
        if (m_chiude)
            Forms::Scarica(this);
    }

private:
    bool m_chiude;
};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override { gScaricate.clear(); }
    // Refusals are lifted first, otherwise a refusing form would survive into the next test. The
    // pending deferred deletions are then run so the unloaded widgets are gone before the next
    // SetUp.
    void TearDown() override
    {
        for (QWidget *f : Forms::Elenco()) {
            if (auto *p = qobject_cast<FormProva *>(f))
                p->m_rifiuta = false;
            Forms::Scarica(f);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Forms::Carica takes ownership of the new form and returns it as a plain pointer.
    static QWidget *carica(const QString &nome, const QString &caption, bool rifiuta = false)
    {
        return Forms::Carica(std::make_unique<FormProva>(nome, caption, rifiuta));
    }
};

TEST_F(FormsTest, ScaricaFormsNewestFirstAndTheHelpWindowLast)
{
    carica("frmPrincipale", "Form Principale del programma");
    carica("frmEvasOrd", "Evasione ordini");
    Forms::Carica(std::make_unique<FormAiuto>());
    carica("frmEvaManu", "Evasione manuale");
    int16_t esito = -1;
    // The main form is matched by caption regardless of case.
    EXPECT_TRUE(ScaricaForms(esito, "form principale del programma"));
    EXPECT_EQ(esito, 0);
    // Forms are unloaded newest first, but the help window, loaded third, closes last. Only the
    // main form is left, at index 0.
    EXPECT_EQ(gScaricate, (QStringList{"frmEvaManu", "frmEvasOrd", "FormAiuto"}));
    EXPECT_EQ(Forms::Count(), 1);
    EXPECT_EQ(IndiceForm("frmPrincipale"), 0);
}

TEST_F(FormsTest, AFormThatRefusesStopsTheWalk)
{
    carica("frmPrincipale", "Principale");
    carica("frmA", "A");
    QWidget *b = carica("frmB", "B", true);
    carica("frmC", "C");
    int16_t esito = -1;
    // frmC closes, then frmB refuses. The walk stops there with false, leaving frmB, frmA and the
    // main form: 3 forms.
    EXPECT_FALSE(ScaricaForms(esito, "Principale"));
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(gScaricate, QStringList{"frmC"});
    EXPECT_TRUE(b->isVisible()); // shown again
    EXPECT_EQ(Forms::Count(), 3);

    // At position 0 the refusing form is not shown.
    TearDown();
    QWidget *primo = carica("frmA", "A", true);
    EXPECT_FALSE(ScaricaForms(esito, "Principale"));
    EXPECT_FALSE(primo->isVisible());
}

TEST_F(FormsTest, AHelpWindowThatStaysLeavesTheFlagSet)
{
    carica("frmPrincipale", "Principale");
    QWidget *aiuto = Forms::Carica(std::make_unique<FormAiuto>(false));
    int16_t esito = -1;
    EXPECT_FALSE(ScaricaForms(esito, "Principale"));
    // esito 1 marks a help window that stayed loaded; the walk returns false.
    EXPECT_EQ(esito, 1);
    EXPECT_TRUE(aiuto->isVisible());
}

TEST_F(FormsTest, FindingFormsByName)
{
    carica("frmEvasOrd", "Evasione ordini - Ditta 1");
    carica("frmEvasOrd", "Evasione ordini - Ditta 2");
    // FormCaricata ignores case in the name.
    EXPECT_TRUE(FormCaricata("FRMEVASORD"));
    EXPECT_FALSE(FormCaricata("frmEvaManu"));
    // With two forms of the same name and no caption, IndiceForm gives the first one.
    EXPECT_EQ(IndiceForm("frmevasord"), 0);
    // The caption text is matched inside the caption, ignoring case: "DITTA 2" finds "... - Ditta
    // 2" at index 1.
    EXPECT_EQ(IndiceForm("frmEvasOrd", QString("DITTA 2")), 1);
    EXPECT_EQ(IndiceForm("frmEvasOrd", QString("Ditta 3")), -1);
    EXPECT_EQ(IndiceForm("frmEvaManu"), -1);
}

TEST_F(FormsTest, NascondiFormsHidesOnlyFormsThatAskIt)
{
    QWidget *con = carica("frmCon", "Con");
    QWidget *senza = carica("frmSenza", "Senza");
    // Only a form with oiNoHelp 1 is hidden, and its property is then set to 2.
    con->setProperty("oiNoHelp", 1);
    con->show();
    senza->show();
    NascondiForms();
    EXPECT_FALSE(con->isVisible());
    EXPECT_EQ(con->property("oiNoHelp").toInt(), 2);
    EXPECT_TRUE(senza->isVisible());
}

TEST_F(FormsTest, TentaChiusuraAsksOnlyWithAFlag)
{
    // AgganciDiProva counts how often termination runs.
    AgganciDiProva a;
    int16_t flag = 0;
    EXPECT_TRUE(TentaChiusura(flag));
    EXPECT_EQ(a.terminazioni, 1);

    QDialog modale;
    modale.setWindowModality(Qt::ApplicationModal);
    modale.show();
    QCoreApplication::processEvents();
    flag = 1;
    // With flag 1 and an application-modal window open, the close is refused, the flag is reset to
    // 0 and nothing terminates.
    EXPECT_FALSE(TentaChiusura(flag));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(a.terminazioni, 1);
    // Flag 0 does not ask.
    EXPECT_TRUE(TentaChiusura(flag));
    EXPECT_EQ(a.terminazioni, 2);
    modale.hide();
    QCoreApplication::processEvents();
    // Once the modal window is hidden, flag 1 lets the close go through.
    flag = 1;
    EXPECT_TRUE(TentaChiusura(flag));
    EXPECT_EQ(a.terminazioni, 3);
}

TEST(Clessidra, SecondSwitchOnKeepsThePointerSavedFirst)
{
    // Clessidra(true) saves the current pointer (3) and shows 11 with a wait override cursor. The
    // second switch-on does not overwrite the saved 3, so switching off restores it. Setting
    // pointer 0 removes the override cursor.
    ImpostaMousePointer(3);
    Clessidra(true);
    EXPECT_EQ(MousePointer(), 11);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Clessidra(true);
    Clessidra(false);
    EXPECT_EQ(MousePointer(), 3);
    ImpostaMousePointer(0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A form with tab positions 0..5: 2 a label, 3 disabled, 4 a picture box.
class FormTab : public QWidget {
    Q_OBJECT
public:
    // Widgets are stacked 25 pixels apart with a TabIndex property 0..5. The line edits share the
    // name "txt" and carry an Index property, like a control array, which EseguiKeyUpAppo looks
    // up.
    FormTab()
    {
        setObjectName("frmTab");
        for (int i = 0; i < 6; ++i) {
            QWidget *w = nullptr;
            if (i == 2) {
                w = new QLabel("etichetta", this);
            } else {
                auto *e = new QLineEdit(this);
                e->setObjectName("txt");
                e->setProperty("Index", i);
                e->setText(QStringLiteral("testo %1").arg(i));
                w = e;
            }
            w->setProperty("TabIndex", i);
            w->setGeometry(0, i * 25, 100, 22);
            c[i] = w;
        }
        c[3]->setEnabled(false);
        c[4]->setProperty("PictureBox", true);
    }
    // Records its arguments so the test can see that EseguiKeyUpAppo reached it by name.
    Q_INVOKABLE void txt_KeyUp(int index, int keyCode, int shift) { chiamate << QStringLiteral("%1 %2 %3").arg(index).arg(keyCode).arg(shift); }
    QWidget *c[6] = {};
    QStringList chiamate;
};

class Fuoco : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, kAttesaMassimaMs));
    }
    // Events are processed before the check, because the focus change is only confirmed once the
    // event loop has run.
    void vai(int i)
    {
        form.c[i]->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), form.c[i]);
    }
    FormTab form;
};

TEST_F(Fuoco, SpostaFuocoWrapsAndPassesOverWhatCannotHaveTheFocus)
{
    // Each case starts at tab index da, steps by passo with an optional shift, and expects the
    // focus on a.
    struct Caso {
        int da, passo;
        std::optional<int16_t> shift;
        int a;
    };
    // Traced: from 1 forwards, 2 (label), 3 (disabled) and 4 (picture box) are passed over, giving
    // 5. Past 5 the walk wraps to 0, and back from 0 it wraps to 5. When shift is given it sets
    // the direction over passo: 1 goes back, 0 goes forward even with passo -1.
    const Caso casi[] = {
        {0, 1, std::nullopt, 1},
        {1, 1, std::nullopt, 5},    // label, disabled box and picture box passed over
        {5, 1, std::nullopt, 0},    // from the highest tab stop back to 0
        {0, -1, std::nullopt, 5},
        {5, -1, std::nullopt, 1},
        {1, 1, int16_t(1), 0},      // shift 1: backwards
        {0, -1, int16_t(0), 1},     // another shift: forwards
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.da).arg(k.passo).toStdString());
        vai(k.da);
        EXPECT_TRUE(SpostaFuoco(static_cast<int16_t>(k.passo), k.shift));
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), form.c[k.a]);
    }
}

TEST_F(Fuoco, SelezionaTestoSelectsTheWholeText)
{
    vai(1);
    SelezionaTesto();
    EXPECT_EQ(static_cast<QLineEdit *>(form.c[1])->selectedText(), "testo 1");
}

TEST_F(Fuoco, EseguiKeyUpAppoFocusesTheBoxAndCallsItsHandler)
{
    vai(0);
    // The box with Index 5 gets the focus and txt_KeyUp(5, 113, 0) is called.
    EseguiKeyUpAppo(&form, 5, 113, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.c[5]);
    EXPECT_EQ(form.chiamate, QStringList{"5 113 0"});
    try {
        // There is no box with Index 9, so an AppError with number 340 is raised.
        EseguiKeyUpAppo(&form, 9, 113, 0);
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 340);
    }
    try {
        EseguiKeyUpAppo(&form, 1, 113, 1); // no txtAppo array
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 340);
    }
}

class CampoData : public Fuoco {
protected:
    // Sets the smallest accepted date, uses red (255) as the error colour and the system colour
    // shown in the Colori test as normal, and checks the line edit at tab index 1. TearDown's
    // azzeraContesto resets these globals.
    void SetUp() override
    {
        Fuoco::SetUp();
        gsDataMinima = "01/01/1900";
        glColErrore = 255;
        glColNormale = static_cast<int32_t>(0x80000005u);
        box = static_cast<QLineEdit *>(form.c[1]);
    }
    void TearDown() override { azzeraContesto(); }
    QLineEdit *box = nullptr;
};

TEST_F(CampoData, DateBeforeTheSmallestIsRefused)
{
    // The focus starts on box 0 each time. Every mode returns -657434 with the message "Data
    // troppo piccola". Mode 2 keeps the normal colour, and modes 2 and 3 move the focus into the
    // box.
    for (int16_t modo : {1, 2, 3}) {
        SCOPED_TRACE(modo);
        vai(0);
        ImpostaBackColor(box, glColNormale);
        box->setText("31/12/1899");
        Variant messaggio;
        EXPECT_EQ(ControllaCampoData(box, Variant(int16_t(-2)), modo, std::nullopt, &messaggio, false), -657434);
        EXPECT_EQ(messaggio.text(), "Data troppo piccola");
        EXPECT_EQ(BackColor(box), modo == 2 ? glColNormale : glColErrore);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget() == box, modo >= 2);
    }
    // With no message pointer and the last argument true, the message is shown through the
    // installed dialogs, which answer 1 and record the text.
    DialoghiInstallati d;
    d->rispondi(1);
    ControllaCampoData(box, Variant(int16_t(-2)), 1, std::nullopt, nullptr, true);
    EXPECT_EQ(d->testi(), QStringList{"Data troppo piccola"});
}

TEST_F(CampoData, ValidEmptyAndWrongDates)
{
    ImpostaBackColor(box, glColErrore);
    // "5/3/24" is read as 5 March 2024, written back as "05/03/2024", and returned as that date's
    // serial. The error colour goes back to normal.
    box->setText("5/3/24");
    const int32_t codice = ControllaCampoData(box, Variant(int16_t(-2)), 1);
    EXPECT_EQ(codice, static_cast<int32_t>(Date::fromYmd(2024, 3, 5).serial()));
    EXPECT_EQ(box->text(), "05/03/2024");
    EXPECT_EQ(BackColor(box), glColNormale);

    box->setText("");
    // An empty box returns 0 and takes the colour passed as the fourth argument.
    EXPECT_EQ(ControllaCampoData(box, Variant(int16_t(-2)), 1, Variant(int32_t(0xFFFF80))), 0);
    EXPECT_EQ(BackColor(box), 0xFFFF80);
    // With -4 in place of -2 the empty date is refused: -2 is returned and the box turns to the
    // error colour.
    EXPECT_EQ(ControllaCampoData(box, Variant(int16_t(-4)), 1), -2); // a required date
    EXPECT_EQ(BackColor(box), glColErrore);

    ImpostaBackColor(box, glColNormale);
    // A date that does not exist gets the same code and colour as one below the minimum.
    box->setText("31/02/2024");
    EXPECT_EQ(ControllaCampoData(box, Variant(int16_t(-2)), 1), -657434);
    EXPECT_EQ(BackColor(box), glColErrore);
}

// The dates a clerk types, taken and written back whole; day and month alone take the year of
// the work date.
TEST_F(CampoData, DatesTypedAsAClerkTypesThem)
{
    // The work date supplies the year 2023 for inputs with day and month alone.
    gtDataLavoro = Date::fromYmd(2023, 11, 15);
    const struct {
        const char *digitata;
        const char *letta; // "" when refused
    } casi[] = {
        {"30/6", "30/06/2023"},    {"1.7", "01/07/2023"},     {"31-12", "31/12/2023"},  {"010724", "01/07/2024"},
        {"01072024", "01/07/2024"}, {"311299", "31/12/1999"}, {"1/7/24", "01/07/2024"}, {"1-7-2024", "01/07/2024"},
        {"1.7.2024", "01/07/2024"}, {" 30/6 ", "30/06/2023"}, {"31/6", ""},           {"300224", ""},
        {"0107", ""},               {"0107202", ""},          {"010720245", ""},      {"30/6/", ""},
        {"3006 24", ""},            {"30//6", ""},
    };
    // Traced from the cases: "/", "." and "-" all separate, and six digits are ddmmyy while eight
    // are ddmmyyyy. Two-digit years 24 and 99 give 2024 and 1999, and outer spaces are dropped.
    // Four, seven or nine digits, a trailing or doubled separator, an inner space and impossible
    // days are refused.
    for (const auto &k : casi) {
        SCOPED_TRACE(k.digitata);
        ImpostaBackColor(box, glColNormale);
        box->setText(QString::fromUtf8(k.digitata));
        const int32_t codice = ControllaCampoData(box, Variant(int16_t(-2)), 1);
        if (*k.letta) {
            EXPECT_EQ(box->text(), k.letta);
            EXPECT_EQ(codice, static_cast<int32_t>(Date::parse(QString::fromUtf8(k.letta))->serial()));
            EXPECT_EQ(BackColor(box), glColNormale);
        } else {
            EXPECT_EQ(codice, -657434);
            EXPECT_EQ(BackColor(box), glColErrore);
        }
    }
}

TEST(Colori, SystemAndBgrColours)
{
    // Values are read as BGR: 255 is pure red and 0xFFFF80 is RGB (0x80, 0xFF, 0xFF). 0x80000005
    // maps to the palette's Base colour.
    EXPECT_EQ(coloreQt(255), QColor(255, 0, 0));
    EXPECT_EQ(coloreQt(0xFFFF80), QColor(0x80, 0xFF, 0xFF));
    EXPECT_EQ(coloreQt(static_cast<int32_t>(0x80000005u)), QGuiApplication::palette().color(QPalette::Base));
}

} // namespace

#include "test_forms.moc"
