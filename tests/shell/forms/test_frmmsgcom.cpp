// The message dialog: its layout rules, the button numbers it returns, its keys and close box.
#include "attese.h"
#include "frmmsgcom.h"
#include "modhtmlhelp.h"
#include "puntatore.h"
#include "risvid.h"
#include "schermo.h"
#include "visualizzatoreaiutodiprova.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- layout rules (twips)

MisureMsgCom misure(QSize messaggio, int pulsanti)
{
    // The screen is 15360 by 10920 twips, which is 1024 by 728 px at 15 twips per pixel.
    MisureMsgCom m;
    m.larghezzaSchermo = 15360; // 1024 px
    m.altezzaUtile = 10920;     // 728 px
    m.bordoLaterale = 120;
    m.bordoVerticale = 400;
    m.pulsanti = pulsanti;
    // Width 0 asks for the natural size. Otherwise the text wraps into ceil(width/larghezza) rows
    // of the original height; for example, 30000 at 11568 gives 3 rows, 600 high.
    m.misuraMessaggio = [messaggio](int larghezza) {
        if (larghezza == 0)
            return messaggio;
        const int righe = (messaggio.width() + larghezza - 1) / larghezza;
        return QSize(larghezza, messaggio.height() * righe);
    };
    return m;
}

TEST(LayoutMsgCom, LongCaptionsMakeTheDialogAsWideAsTheButtons)
{
    MisureMsgCom m = misure(QSize(600, 200), 3);
    m.larghezzaPulsante = 2500;
    const LayoutMsgCom l = calcolaLayoutMsgCom(m);
    // Three buttons of 2500 plus 400 each, and the 120 side border, give 8820; the 8700 inside it
    // is 3 times 2900.
    EXPECT_EQ(l.larghezza, 3 * (2500 + 400) + 120);
    EXPECT_EQ(l.distanza, 400);
    ASSERT_EQ(l.pulsanti.size(), 3u);
    // The first button sits at half a gap, 200. Its top is 670: the label at 180, 200 high, then
    // 290.
    EXPECT_EQ(l.pulsanti[0], QPoint(200, 180 + 200 + 290));
    EXPECT_EQ(l.pulsanti[1].x(), 200 + 2500 + 400);
    EXPECT_EQ(l.pulsanti[2].x(), 200 + 2 * 2900);
    EXPECT_EQ(l.altezza, 400 + 180 + 200 + 290 + 435 + 150);
    EXPECT_FALSE(l.casellaTesto);
    // The 600-wide label is centred in the 8700 inner width, starting at 4050.
    EXPECT_EQ(l.etichetta, QRect((8700 - 600) / 2, 180, 600, 200));
}

TEST(LayoutMsgCom, AShortTextShrinksTheDialogAndAWideOneWraps)
{
    LayoutMsgCom l = calcolaLayoutMsgCom(misure(QSize(3000, 200), 1));
    // One 3000-wide text gets 300 on each side, giving 3600 inside and 3720 outside.
    EXPECT_EQ(l.larghezza, 3000 + 600 + 120);
    EXPECT_EQ(l.larghezzaInterna, 3600);
    EXPECT_EQ(l.distanza, 3600 - 1515);
    EXPECT_EQ(l.pulsanti[0].x(), (3600 - 1515) / 2);
    EXPECT_EQ(l.etichetta.left(), 300);

    // wider than 80 % of the screen allows: the dialog keeps that width and the text wraps
    // within the same side room as a short one
    l = calcolaLayoutMsgCom(misure(QSize(30000, 200), 2));
    // 80 % of 15360 is 12288, less 120 for an inner width of 12168. The label is 11568 wide and
    // wraps to 3 rows of 200.
    const int interna = 15360 * 80 / 100 - 120;
    EXPECT_TRUE(l.aCapo);
    EXPECT_EQ(l.larghezza, 15360 * 80 / 100);
    EXPECT_EQ(l.etichetta, QRect(300, 180, interna - 600, 600));
    // (12168 - 3030) / 2 is 4569; the second button lands at 2284 + 1515 + 4569 = 8368.
    EXPECT_EQ(l.distanza, (interna - 2 * 1515) / 2);
    EXPECT_EQ(l.pulsanti[1].x(), l.distanza / 2 + 1515 + l.distanza);
}

TEST(LayoutMsgCom, ATextTooTallOrAlwaysInTheBoxScrollsAboveTheTaskbar)
{
    for (bool sempre : {false, true}) {
        // A 12000-high text, or sempreTesto set, puts the text in a scrolling box and pins the
        // height at 10920.
        MisureMsgCom m = misure(sempre ? QSize(3000, 200) : QSize(3000, 12000), 1);
        m.sempreTesto = sempre;
        const LayoutMsgCom l = calcolaLayoutMsgCom(m);
        EXPECT_TRUE(l.casellaTesto);
        EXPECT_EQ(l.altezza, 10920);
        // 10920 - 400 - 435 - 290 is 9795, so the box runs from 120 down to 9505, 9385 high.
        const int topPulsanti = 10920 - 400 - 435 - 290;
        EXPECT_EQ(l.pulsanti[0].y(), topPulsanti);
        EXPECT_EQ(l.testo, QRect(0, 120, l.larghezzaInterna, topPulsanti - 120 - 290));
    }
}

// ---------------------------------------------------------------- the dialog on the screen

class MsgCom : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screen is forced to 1024 by 768 with 728 usable, and gdRisVidMsg set to 1, so pixel
        // sizes are the twip layout divided by 15. TearDown restores both.
        m_schermo = impostaGeometriaSchermo(GeometriaSchermo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 728)});
        m_fattore = gdRisVidMsg;
        gdRisVidMsg = 1;
    }
    void TearDown() override
    {
        impostaGeometriaSchermo(m_schermo);
        gdRisVidMsg = m_fattore;
    }

    // Runs `azione` on the dialog once it is on the screen.
    static void quandoAperto(std::function<void(DialogoMsgCom &)> azione)
    {
        // chiedi blocks in the dialog's own loop, so a 5 ms timer polls until the dialog is
        // visible; it stops, schedules its own deletion and then acts.
        auto *t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [t, azione] {
            DialogoMsgCom *d = DialoghiQt::aperto();
            if (!d || !d->isVisible())
                return;
            t->stop();
            t->deleteLater();
            azione(*d);
        });
        t->start(5);
    }

    // A fresh DialoghiQt per call; the result is the button number pressed.
    static int chiedi(const RichiestaMsgCom &r) { return DialoghiQt().msgCom(r); }

    static RichiestaMsgCom richiesta(const QString &testo, QStringList pulsanti)
    {
        RichiestaMsgCom r;
        r.psLabel = testo;
        // value(0) gives an empty caption for an empty list; further captions are set only when
        // present.
        r.psCom1 = pulsanti.value(0);
        if (pulsanti.size() > 1)
            r.pvCom2 = pulsanti[1];
        if (pulsanti.size() > 2)
            r.pvCom3 = pulsanti[2];
        return r;
    }

    std::optional<GeometriaSchermo> m_schermo;
    double m_fattore = 0;
};

TEST_F(MsgCom, ReturnsTheNumberOfTheButtonPressed)
{
    for (int pulsante : {1, 2, 3}) {
        // ComEsegui is indexed from 0, one less than the button number.
        quandoAperto([pulsante](DialogoMsgCom &d) { d.ComEsegui[static_cast<size_t>(pulsante - 1)]->click(); });
        EXPECT_EQ(chiedi(richiesta("Salvare?", {"&Sì", "&No", "&Annulla"})), pulsante);
    }
}

TEST_F(MsgCom, EnterPressesTheDefaultEscTheCancelButtonAndTheCloseBoxActsAsEsc)
{
    struct Caso {
        QStringList pulsanti;
        std::function<void(DialogoMsgCom &)> azione;
        int atteso;
    };
    const auto tasto = [](Qt::Key k) { return [k](DialogoMsgCom &d) { QTest::keyClick(&d, k); }; };
    const auto chiudi = [](DialogoMsgCom &d) { d.close(); };
    // Return presses the first button; Esc and the close box give the second of two; the close box
    // with one button gives 1.
    const std::vector<Caso> casi = {
        {{"&Ok"}, tasto(Qt::Key_Return), 1},
        {{"&Riprovare", "&Annulla"}, tasto(Qt::Key_Return), 1},
        {{"&Riprovare", "&Annulla"}, tasto(Qt::Key_Escape), 2},
        {{"&Riprovare", "&Annulla"}, chiudi, 2},
        {{"&Ok"}, chiudi, 1},
    };
    for (const Caso &c : casi) {
        quandoAperto(c.azione);
        EXPECT_EQ(chiedi(richiesta("Messaggio", c.pulsanti)), c.atteso) << c.pulsanti.join(",").toStdString();
    }

    // three buttons: neither Esc nor the close box answers, only a button does
    quandoAperto([](DialogoMsgCom &d) {
        // With three buttons both Esc and close are ignored and the dialog stays open.
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        EXPECT_TRUE(d.isVisible());
        d.ComEsegui[2]->click();
    });
    EXPECT_EQ(chiedi(richiesta("Messaggio", {"A", "B", "C"})), 3);

    // a third caption without a second: one button
    RichiestaMsgCom r = richiesta("Messaggio", {"&Ok"});
    // Without a second caption, the third is ignored and only one button is built.
    r.pvCom3 = "ignorato";
    quandoAperto([](DialogoMsgCom &d) {
        EXPECT_EQ(d.ComEsegui.size(), 1u);
        d.close();
    });
    EXPECT_EQ(chiedi(r), 1);
}

TEST_F(MsgCom, TheDefaultButtonHasTheFocusAndASecondDialogIsRefused)
{
    RichiestaMsgCom r = richiesta("Messaggio", {"A", "B", "C"});
    // The default button is numbered from 1, so 2 puts the focus on ComEsegui[1]. A second dialog
    // asked while this one is open returns 0, and Space presses the focused button.
    r.piComDefault = 2;
    int secondo = -1;
    quandoAperto([&](DialogoMsgCom &d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d, kAttesaMassimaMs));
        EXPECT_EQ(QApplication::focusWidget(), d.ComEsegui[1]);
        secondo = chiedi(richiesta("Altro", {"&Ok"}));
        QTest::keyClick(d.ComEsegui[1], Qt::Key_Space);
    });
    EXPECT_EQ(chiedi(r), 2);
    EXPECT_EQ(secondo, 0);

    // An out-of-range default of 4 puts the focus on the first button.
    r.piComDefault = 4;
    quandoAperto([](DialogoMsgCom &d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d, kAttesaMassimaMs));
        EXPECT_EQ(QApplication::focusWidget(), d.ComEsegui[0]);
        d.ComEsegui[0]->click();
    });
    EXPECT_EQ(chiedi(r), 1);
}

TEST_F(MsgCom, TheLayoutReachesTheWindowInPixels)
{
    RichiestaMsgCom r = richiesta("Breve", {"Primo pulsante", "Secondo", "Terzo"});
    r.pvWidthCom = int32_t{2505};
    r.pvTitolo = "Attenzione";
    quandoAperto([](DialogoMsgCom &d) {
        EXPECT_EQ(d.windowTitle(), "Attenzione");
        // 3 times 2905 is 8715 twips, 581 px. The first button's x is 200/15, which truncates to
        // 13.
        EXPECT_EQ(d.width(), 3 * (2505 + 400) / 15);
        EXPECT_EQ(d.ComEsegui[0]->x(), 200 / 15);
        EXPECT_EQ(d.ComEsegui[2]->width(), 2505 / 15);
        EXPECT_TRUE(d.LabMessaggio->isVisible());
        EXPECT_FALSE(d.txtMessaggio->isVisible());
        d.ComEsegui[0]->click();
    });
    chiedi(r);

    // In the text box, \r\n becomes \n, and a forced box makes the dialog as tall as the usable
    // 728 px.
    r = richiesta("Riga uno\r\nRiga due", {"&Ok"});
    r.pbSempreTxt = true;
    quandoAperto([](DialogoMsgCom &d) {
        EXPECT_TRUE(d.txtMessaggio->isVisible());
        EXPECT_FALSE(d.LabMessaggio->isVisible());
        EXPECT_EQ(d.txtMessaggio->toPlainText(), "Riga uno\nRiga due");
        EXPECT_EQ(d.height(), 728);
        d.ComEsegui[0]->click();
    });
    chiedi(r);
}

TEST_F(MsgCom, AShortAndALongMessageKeepTheSameRoomFromTheBorders)
{
    struct Margini {
        int sinistra = -1, destra = -1;
    };
    // where the text is drawn, against the dialog's inner area
    const auto margini = [](const QString &testo) {
        // The bounding rect of the label's text within its contents rect gives where the text is
        // actually drawn; both margins are measured from the dialog's edges.
        Margini m;
        quandoAperto([&m](DialogoMsgCom &d) {
            const QLabel &l = *d.LabMessaggio;
            EXPECT_TRUE(l.isVisible());
            const int flags = Qt::TextExpandTabs | (l.wordWrap() ? Qt::TextWordWrap : 0);
            const QRect scritto = l.fontMetrics().boundingRect(l.contentsRect(), flags | int(l.alignment()), l.text());
            EXPECT_TRUE(l.contentsRect().contains(scritto)) << l.text().toStdString();
            m.sinistra = l.x() + scritto.left();
            m.destra = d.width() - (l.x() + scritto.right() + 1);
            d.ComEsegui[0]->click();
        });
        chiedi(richiesta(testo, {"&Ok"}));
        return m;
    };
    const Margini breve = margini("Elaborazione terminata");
    const Margini lungo = margini(
        "(DocDaElab) Risultano delle elaborazioni interrotte: l'evasione ordini dell'utente demo in DDT dell'anno "
        "2024, lanciata dalla voce di menu EVAORD sulla postazione PC1 il 30/06/2024 alle 10:02, non è terminata. "
        "Lanciare il programma di ripristino.");
    // 300 twips each side, 20 pixels
    EXPECT_GE(breve.sinistra, 19);
    // 19 rather than 20 allows one pixel of rounding.
    EXPECT_GE(breve.destra, 19);
    EXPECT_GE(lungo.sinistra, breve.sinistra);
    EXPECT_GE(lungo.destra, 19);
}

TEST_F(MsgCom, TheHourglassGivesWayWhileTheDialogIsOpen)
{
    // The hourglass must give way to the default pointer while the dialog is open and come back
    // after it. Clessidra(false) resets it for later tests.
    Clessidra(true);
    int durante = -1;
    quandoAperto([&](DialogoMsgCom &d) {
        durante = MousePointer();
        d.ComEsegui[0]->click();
    });
    chiedi(richiesta("Messaggio", {"&Ok"}));
    EXPECT_EQ(durante, kPuntatorePredefinito);
    EXPECT_EQ(MousePointer(), kClessidra);
    Clessidra(false);
}

TEST_F(MsgCom, F1OpensTheHelpOfTheDialog)
{
    VisualizzatoreAiutoInstallato viewer;
    ImpostaAppHelpFile("/h/ordini.chm");
    quandoAperto([](DialogoMsgCom &d) {
        // F1 on a button asks for help without closing the dialog; the viewer receives two
        // requests, the second a context one.
        QTest::keyClick(d.ComEsegui[0], Qt::Key_F1);
        EXPECT_TRUE(d.isVisible());
        d.ComEsegui[0]->click();
    });
    chiedi(richiesta("Messaggio", {"&Ok"}));
    // The help file is cleared so later tests start without one.
    ImpostaAppHelpFile({});
    ASSERT_EQ(viewer.richieste().size(), 2u);
    EXPECT_EQ(viewer.richieste()[1].comando, ComandoAiuto::Contesto);
}

} // namespace
