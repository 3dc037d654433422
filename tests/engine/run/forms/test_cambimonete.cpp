// The automatic request: the rates of the currencies that the document headers take from the
// engine's rate vector are asked in the form "Cambi", all above zero, before the run starts
// with the request's criteria; closing the form otherwise abandons the request. On both engines.
#include "attese.h"
#include "contesto.h"
#include "dialogoevasione.h"
#include "evasionediprova.h"
#include "frminpcambi.h"
#include "rowwriter.h"
#include "puntatore.h"
#include "scevaordven.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Acts on the rate form once it is on the screen.
void quandoCambi(std::function<void(FrmInpCambi &)> azioni)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, azioni] {
        auto *f = qobject_cast<FrmInpCambi *>(QApplication::activeModalWidget());
        if (!f)
            return;
        timer->stop();
        timer->deleteLater();
        azioni(*f);
    });
    timer->start();
}

// The rows of the form: code, date, rate.
QStringList righe(const FrmInpCambi &f)
{
    QStringList out;
    for (int r = 0; r < f.dbgCambi->rowCount(); ++r)
        out << f.dbgCambi->item(r, FrmInpCambi::ColMoneta)->text() + u'|' + f.dbgCambi->item(r, FrmInpCambi::ColData)->text()
                   + u'|' + f.dbgCambi->item(r, FrmInpCambi::ColCambio)->text();
    out.sort();
    return out;
}

// The editor of the cell being typed (one just closed is hidden), nullptr when none.
QLineEdit *editorAperto(const FrmInpCambi &f)
{
    for (QLineEdit *e : f.dbgCambi->viewport()->findChildren<QLineEdit *>())
        if (e->isVisibleTo(f.dbgCambi->viewport()))
            return e;
    return nullptr;
}

void scriviCambio(FrmInpCambi &f, const QString &moneta, const QString &cambio)
{
    for (int r = 0; r < f.dbgCambi->rowCount(); ++r)
        if (f.dbgCambi->item(r, FrmInpCambi::ColMoneta)->text() == moneta)
            f.dbgCambi->item(r, FrmInpCambi::ColCambio)->setText(cambio);
}

class CambiMonete : public DialogoEvasione, public ::testing::WithParamInterface<MotoreDb> {
protected:
    void SetUp() override
    {
        if (!prepara(GetParam()))
            return;
        c->menu().responder().setUtente(kUtente);
        gsProgramma = QStringLiteral("EvaOrd");
        gsProgrammaPar = QString();
        ImpostaServiziEvasione(&servizi);
        esegui("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore) VALUES ('CHF', 'Franco svizzero', 2, 2, '/')");
        esegui("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Cee, Operatore) VALUES ('GBP', 'Sterlina', 2, 2, 'N', '/')");
        esegui("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore) VALUES ('XXX', 'Moneta di prova', 2, 2, '/')");
        esegui("UPDATE Monete SET Cee = 'N' WHERE Moneta = 'L.'"); // the lire take the order's own rate all the same
        suite::insertRow(fixture, "Cambi", {{"Moneta", "USD"}, {"Data", Date::fromYmd(2024, 6, 1)}, {"Cambio", 1.08}});
        suite::insertRow(fixture, "Cambi", {{"Moneta", "USD"}, {"Data", Date::fromYmd(2024, 7, 1)}, {"Cambio", 1.2}});
        int cliente = 1;
        // ZZZ is no currency of the company: no rate is asked of it
        for (const char *moneta : {"Euro", "USD", "CHF", "XXX", "SEK", "L.", "USD", "ZZZ"})
            ordine({.cliente = cliente++, .moneta = moneta, .cambio = 1.5,
                    .righe = {{.articolo = suite::articleCode(1), .qta = 2, .prezzo = 10}}});
        // an order of another type: its currency is not the request's
        ordine({.cliente = 1, .fattDocumento = "OCF", .moneta = "GBP", .cambio = 0.85,
                .righe = {{.articolo = suite::articleCode(1), .qta = 2, .prezzo = 10}}});
        form->OptTipoEva[0]->click();
    }
    void TearDown() override
    {
        ImpostaServiziEvasione(nullptr);
        DialogoEvasione::TearDown();
    }

    ServiziDiProva servizi;
};

TEST_P(CambiMonete, AsksTheRatesTheHeadersNeedAndRunsWithThem)
{
    QStringList chieste;
    QStringList rifiuti;
    bool aperta = false;
    quandoCambi([&](FrmInpCambi &f) {
        aperta = true;
        EXPECT_EQ(f.windowTitle(), "Cambi - Ditta dimostrativa S.r.l.");
        EXPECT_FALSE(f.CheAggTutti->isVisible());
        chieste = righe(f);
        f.ComChiudi->click(); // CHF and XXX have no rate yet
        scriviCambio(f, "CHF", "-1");
        f.ComChiudi->click();
        rifiuti = messaggi->testi;
        EXPECT_TRUE(f.isVisible());
        scriviCambio(f, "CHF", "0,95");
        // a rate typed and not yet stored by its cell counts
        for (int r = 0; r < f.dbgCambi->rowCount(); ++r)
            if (f.dbgCambi->item(r, FrmInpCambi::ColMoneta)->text() == "XXX")
                f.dbgCambi->setCurrentCell(r, FrmInpCambi::ColCambio);
        QApplication::setActiveWindow(&f);
        auto *editor = editorAperto(f);
        if (!editor) {
            f.dbgCambi->editItem(f.dbgCambi->currentItem());
            editor = editorAperto(f);
        }
        if (editor) {
            editor->setFocus();
            editor->selectAll();
            QTest::keyClicks(editor, "2,5");
        }
        f.ComChiudi->click();
        if (f.isVisible()) { // nothing typed: the test fails, the window goes
            ADD_FAILURE() << "the rate being typed was not taken";
            f.close();
        }
    });
    form->ComOk_Click();
    ASSERT_TRUE(aperta);
    EXPECT_EQ(chieste, (QStringList{"CHF||0", "USD|01/06/2024|1,08", "XXX||0"}));
    EXPECT_EQ(rifiuti, (QStringList{"Si prega di inserire tutti i cambi",
                                    "Il cambio della moneta CHF deve essere maggiore di zero"}));

    scEvaOrdVen &e = *form->motore();
    EXPECT_DOUBLE_EQ(e.ogCambi().Elemento("CHF")->Valore, 0.95);
    EXPECT_DOUBLE_EQ(e.ogCambi().Elemento("USD")->Valore, 1.08);
    EXPECT_DOUBLE_EQ(e.ogCambi().Elemento("XXX")->Valore, 2.5);
    EXPECT_EQ(e.ogCambi().Conta(), 3);
    // the run took the request: the year's "OC" orders into delivery notes at 30/06/2024
    EXPECT_FALSE(e.obEvasManule);
    EXPECT_FALSE(e.obSoloASaldo);
    EXPECT_EQ(e.osFattDocOrd, "OC");
    EXPECT_EQ(e.osTipoDocEva, "DDT");
    EXPECT_EQ(e.otDataEvasione, Date::fromYmd(2024, 6, 30));
    EXPECT_EQ(e.osPrefDoc, "B");
    EXPECT_EQ(servizi.chiamate.count("CreaAppoggioTemp"), 1);
    EXPECT_EQ(servizi.chiamate.filter("EvadoOrdTest").size(), 8);
    EXPECT_TRUE(messaggi->testi.contains("Elaborazione terminata")) << messaggi->testi.join(" | ").toStdString();
}

// Keys typed where the window's focus is, as a user types them (a key that opens a cell's editor
// hands the next ones to it); the window's queued work done after each.
void tasto(FrmInpCambi &f, Qt::Key k, char c = 0)
{
    QWidget *dove = f.focusWidget() ? f.focusWidget() : &f;
    if (c)
        QTest::keyClick(dove, c);
    else
        QTest::keyClick(dove, k);
    QTest::qWait(10);
}
void digita(FrmInpCambi &f, const QString &testo)
{
    for (const QChar c : testo)
        tasto(f, Qt::Key_unknown, c.toLatin1());
}

// A rate typed is read the Italian way and shows as it will be stored once Enter takes it; one
// that reads two ways is refused at Enter with the keys back on its text, selected, which 2,5
// typed replaces; Tab from the rate goes to "&Chiudi", which Space presses.
TEST_P(CambiMonete, ARateShowsAsItWillBeStoredAndTabGoesOnToClose)
{
    QString chfMostrato;
    QString dopoTab;
    quandoCambi([&](FrmInpCambi &f) {
        QApplication::setActiveWindow(&f);
        const auto vaiA = [&](const QString &moneta) {
            f.dbgCambi->setFocus();
            f.dbgCambi->setCurrentCell(f.dbgCambi->Riga(moneta), FrmInpCambi::ColCambio);
        };
        vaiA("CHF");
        digita(f, "1.085.000");
        tasto(f, Qt::Key_Return);
        chfMostrato = f.dbgCambi->Cambio("CHF");
        vaiA("XXX");
        digita(f, "1.450");
        tasto(f, Qt::Key_Return); // refused: the keys back on its text
        // once the window has given them back (on a busy machine not at once)
        QTest::qWaitFor(
            [&] {
                const QLineEdit *e = editorAperto(f);
                return e && e->hasFocus() && e->selectedText() == QStringLiteral("1.450");
            },
            kAttesaMassimaMs);
        digita(f, "2,5");
        tasto(f, Qt::Key_Tab);
        dopoTab = f.focusWidget() ? f.focusWidget()->objectName() : QString();
        tasto(f, Qt::Key_Space);
        if (f.isVisible()) {
            ADD_FAILURE() << "the window did not close";
            f.close();
        }
    });
    form->ComOk_Click();
    EXPECT_EQ(chfMostrato, "1085000");
    ASSERT_TRUE(form->motore());
    EXPECT_EQ(messaggi->testi.value(0),
              QString::fromUtf8("Il cambio della moneta XXX \"1.450\" si può leggere in due modi: 1450 oppure 1,45.\r\n"
                                "Scriverlo senza il punto (1450) oppure con la virgola per i decimali (1,45)"));
    EXPECT_EQ(dopoTab, "ComChiudi");
    scEvaOrdVen &e = *form->motore();
    EXPECT_DOUBLE_EQ(e.ogCambi().Elemento("CHF")->Valore, 1085000);
    EXPECT_DOUBLE_EQ(e.ogCambi().Elemento("XXX")->Valore, 2.5);
    EXPECT_DOUBLE_EQ(e.ogCambi().Elemento("USD")->Valore, 1.08);
}

// A rate of many digits shows in full, never in the exponent form the window would refuse: its
// column as wide as it, within the window; "&Chiudi" takes it (with the rate of XXX, which has
// none stored).
TEST_P(CambiMonete, ARateOfManyDigitsShowsWholeAndIsTaken)
{
    QString mostrato;
    bool intero = false;
    quandoCambi([&](FrmInpCambi &f) {
        QApplication::setActiveWindow(&f);
        f.dbgCambi->setFocus();
        f.dbgCambi->setCurrentCell(f.dbgCambi->Riga("CHF"), FrmInpCambi::ColCambio);
        digita(f, "1.000.000.000.000.000");
        tasto(f, Qt::Key_Return);
        mostrato = f.dbgCambi->Cambio("CHF");
        const int colonna = f.dbgCambi->columnWidth(FrmInpCambi::ColCambio);
        intero = f.dbgCambi->fontMetrics().horizontalAdvance(mostrato) < colonna &&
                 f.dbgCambi->columnViewportPosition(FrmInpCambi::ColCambio) + colonna <= f.dbgCambi->viewport()->width();
        f.dbgCambi->setCurrentCell(f.dbgCambi->Riga("XXX"), FrmInpCambi::ColCambio);
        digita(f, "2,5");
        tasto(f, Qt::Key_Tab);
        tasto(f, Qt::Key_Space);
        if (f.isVisible()) {
            ADD_FAILURE() << "the window did not close";
            f.close();
        }
    });
    form->ComOk_Click();
    EXPECT_EQ(mostrato, "1000000000000000");
    EXPECT_TRUE(intero);
    EXPECT_EQ(messaggi->testi, QStringList{"Elaborazione terminata"});
    ASSERT_TRUE(form->motore());
    EXPECT_DOUBLE_EQ(form->motore()->ogCambi().Elemento("CHF")->Valore, 1e15);
}

TEST_P(CambiMonete, ClosingTheRateWindowAbandonsTheRequest)
{
    quandoCambi([this](FrmInpCambi &f) {
        EXPECT_FALSE(form->close()); // the dialog stays while its request is handled
        f.close();
    });
    form->ComOk_Click();
    ASSERT_TRUE(form);
    EXPECT_TRUE(servizi.chiamate.isEmpty());
    EXPECT_TRUE(messaggi->testi.isEmpty());
    EXPECT_EQ(form->txt[20]->text(), "OC");
    EXPECT_TRUE(form->OptTipoEva[0]->isChecked());
}

TEST_P(CambiMonete, TheRequestNarrowsTheCurrenciesAndWithoutAnyTheRunStartsAtOnce)
{
    QStringList chieste;
    quandoCambi([&](FrmInpCambi &f) {
        chieste = righe(f);
        f.ComChiudi->click();
    });
    scrivi(190, "USD");
    form->ComOk_Click();
    EXPECT_EQ(chieste, QStringList{"USD|01/06/2024|1,08"});
    EXPECT_EQ(servizi.chiamate.filter("EvadoOrdTest").size(), 2);

    // Orders in euro, in an EU currency or in lire: no form at all.
    servizi.chiamate.clear();
    for (const char *moneta : {"Euro", "SEK", "L."}) {
        scrivi(190, moneta);
        form->ComOk_Click();
    }
    EXPECT_EQ(form->motore()->ogCambi().Conta(), 0);
    EXPECT_EQ(servizi.chiamate.filter("EvadoOrdTest").size(), 3);
}

TEST_P(CambiMonete, ADatabaseErrorDuringOkIsShownAndTheDialogStaysUsable)
{
    esegui("ALTER TABLE Monete RENAME TO MoneteAltrove");
    form->ComOk_Click();
    ASSERT_EQ(messaggi->testi.size(), 1);
    EXPECT_TRUE(messaggi->testi.front().startsWith("Errore(")) << messaggi->testi.front().toStdString();
    EXPECT_TRUE(servizi.chiamate.isEmpty());
    EXPECT_EQ(MousePointer(), kPuntatorePredefinito);

    esegui("ALTER TABLE MoneteAltrove RENAME TO Monete");
    messaggi->testi.clear();
    scrivi(190, "Euro");
    form->ComOk_Click();
    EXPECT_TRUE(messaggi->testi.contains("Elaborazione terminata")) << messaggi->testi.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CambiMonete, kBothEngines, engineParamName);

} // namespace
