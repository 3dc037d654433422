// The picking window opens wide enough for the columns of the line grid, up to its description,
// within the screen it is on; the dimensions dialog it opens as wide as its title; the rate of
// a group shows whole.
#include "attese.h"
#include "formmanuale.h"

#include "contesto.h"
#include "risvid.h"

#include "grigliaevamanu.h"
#include "modellogriglia.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>

class SchermoManuale : public FormManuale {
protected:
    // The window as the picking opens it on the screen of that name, with one staged order.
    void apriSu(const QString &nome)
    {
        ordineSemplice(0, {10, 3});
        mostraSu(nome);
    }
    void mostraSu(const QString &nome)
    {
        form = new FrmEvaManu;
        for (QScreen *s : QGuiApplication::screens())
            if (s->name() == nome)
                form->setScreen(s);
        ASSERT_EQ(form->screen()->name(), nome);
        form->Form_Load();
        form->controllo().ogEvaOrd = std::shared_ptr<scEvaOrdVen>(&eva, [](scEvaOrdVen *) {});
        form->controllo().EvasioneManuale();
        ASSERT_TRUE(form && form->isVisible());
    }
    // The window on that screen, active, its first order picked with "S" and F10.
    void scegliPrimoOrdine(const char *schermo)
    {
        mostraSu(QString::fromLatin1(schermo));
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form, kAttesaMassimaMs));
        digita(0, 0, QStringLiteral("Selez"), QStringLiteral("S"));
        rilascia(0, Qt::Key_F10);
    }
    // Where the caption of the line grid's column ends, in the viewport's pixels.
    int fineTitolo(const char *campo)
    {
        GrigliaEvaManu &v = vista(1);
        const int c = griglia(1).Colonna(QString::fromLatin1(campo));
        const QVariant a = griglia(1).headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        const auto allineamento = a.isValid() ? Qt::Alignment(a.toInt()) : v.horizontalHeader()->defaultAlignment();
        const int titolo = v.horizontalHeader()->sectionSizeHint(c);
        const int inizio = v.columnViewportPosition(c);
        return (allineamento & Qt::AlignLeft) ? inizio + titolo : inizio + (v.columnWidth(c) + titolo) / 2;
    }
    bool dentroLoSchermo() const { return form->screen()->availableGeometry().contains(form->frameGeometry()); }
    // How much of the line grid's column shows without scrolling, in pixels.
    int visibile(const char *campo)
    {
        GrigliaEvaManu &v = vista(1);
        const int c = griglia(1).Colonna(QString::fromLatin1(campo));
        const int inizio = v.columnViewportPosition(c);
        return std::clamp(v.viewport()->width() - inizio, 0, v.columnWidth(c));
    }
};

TEST_P(SchermoManuale, OnAWideScreenTheLinesShowUpToTheirDescription)
{
    apriSu(QStringLiteral("grande"));
    // "Dt. Cons" whole, and the description's first words
    EXPECT_EQ(visibile("DataCons"), vista(1).columnWidth(griglia(1).Colonna(QStringLiteral("DataCons"))));
    EXPECT_GE(visibile("Descrizione"), 100) << form->width();
    EXPECT_TRUE(dentroLoSchermo());
}

// What a clerk reads to pick: every caption whole, and the codes, levels, quantities and the
// expense's percentage whole and written as numbers are; the description starts on the screen.
TEST_P(SchermoManuale, TheCaptionsAndCodesOfTheGridsAreWhole)
{
    contesto->parametro(QStringLiteral("Mag.GesTaglie"), Variant(QStringLiteral("S")));
    suite::OrderInput o;
    o.numRif = 1;
    o.pagamento = QStringLiteral("RB306090");
    o.extra = {{"MagazzProv", "01"}};
    o.righe = {{.articolo = suite::articleCode(5), .prezzo = 20, .livelli = {{"XL", "GRIGIOPERL", 2}, {"S", "ROSSO", 3}}},
               {.articolo = suite::articleCode(1), .qta = 1250.5, .prezzo = 1234.5}};
    o.spese = {{.spesa = "TRA", .importo = 15, .percentuale = 2.5}};
    ordine(o);
    // on the wide screen the window takes the factor of the screen; on the smaller one the
    // factor the suite is often set to ("Risoluzione Video", "Generale" 1)
    for (const auto &[schermo, fattore] : {std::pair{"grande", 0.0}, std::pair{"medio", 1.0}}) {
        SCOPED_TRACE(schermo);
        gdRisVidGen = fattore;
        // the order picked: its lines and expenses in the grids below
        ASSERT_NO_FATAL_FAILURE(scegliPrimoOrdine(schermo));
        ASSERT_EQ(griglia(1).rowCount(), 3);
        ASSERT_EQ(griglia(2).rowCount(), 1);
        for (int i = 0; i < 3; ++i) {
            GrigliaEvaManu &v = vista(i);
            for (int c = 0; c < griglia(i).columnCount(); ++c) {
                if (v.isColumnHidden(c))
                    continue;
                const QString titolo = griglia(i).headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                EXPECT_LE(v.horizontalHeader()->sectionSizeHint(c), v.columnWidth(c))
                    << "griglia " << i << ": " << titolo.toStdString();
            }
        }
        for (const auto &[i, campo] : std::vector<std::pair<int, const char *>>{
                 {0, "Pagamento"}, {0, "MagazzProv"}, {0, "NumRif"}, {0, "DataRif"}, {1, "Livello1"}, {1, "Livello2"},
                 {1, "Articolo"}, {1, "UM"}, {1, "Qta"}, {1, "QtaEvasa"}, {1, "ValUnitario"}, {1, "DataCons"}, {2, "Spesa"},
                 {2, "Percentuale"}, {2, "Importo"}}) {
            const int c = griglia(i).Colonna(QString::fromLatin1(campo));
            ASSERT_GE(c, 0) << campo;
            for (int r = 0; r < griglia(i).rowCount(); ++r)
                EXPECT_LE(vista(i).sizeHintForIndex(griglia(i).index(r, c)).width() + 1, vista(i).columnWidth(c))
                    << "griglia " << i << ": " << campo << " " << griglia(i).index(r, c).data().toString().toStdString();
        }
        const int perc = griglia(2).Colonna(QStringLiteral("Percentuale"));
        EXPECT_EQ(griglia(2).data(griglia(2).index(0, perc), Qt::DisplayRole).toString(), "2,50");
        EXPECT_GE(visibile("Descrizione"), 100) << form->width();
        EXPECT_LE(fineTitolo("Descrizione"), vista(1).viewport()->width()) << form->width();
        EXPECT_TRUE(dentroLoSchermo());
        form->close();
        delete form.data();
    }
    gdRisVidGen = 0;
}

// F8 on a line in metres opens "Calcola quantità da dimensione" with the company's name in its
// title: the title reads whole beside the icon and the buttons of the title bar (some 80
// pixels), and the captions and buttons stay within the dialog. A name too long for any title
// bar leaves the dialog within the screen.
TEST_P(SchermoManuale, TheDimensionsDialogIsAsWideAsItsTitleWithinTheScreen)
{
    contesto->personale(QStringLiteral("Vendite"), QStringLiteral("QtaDaDimen"), QStringLiteral("S"));
    contesto->personale(QStringLiteral("Vendite"), QStringLiteral("QtaDaDimUML"), QStringLiteral("ML"));
    suite::OrderInput o;
    o.numRif = 1;
    o.righe = {{.articolo = suite::articleCode(2), .qta = 3, .prezzo = 5, .extra = {{"UM", "ML"}, {"Lunghezza", 2500.0}}}};
    ordine(o);
    const QString ditta = gsDescAzie;
    const QString lunga = QStringLiteral("Ditta dimostrativa di commercio all'ingrosso e al dettaglio di articoli "
                                         "tecnici e ferramenta S.r.l. unipersonale");
    for (const auto &[schermo, nome] : {std::pair{"medio", QStringLiteral("Ditta dimostrativa S.r.l.")},
                                        std::pair{"grande", QStringLiteral("Ditta dimostrativa S.r.l.")},
                                        std::pair{"medio", lunga}}) {
        SCOPED_TRACE(std::string(schermo) + " " + nome.toStdString());
        gsDescAzie = nome;
        ASSERT_NO_FATAL_FAILURE(scegliPrimoOrdine(schermo));
        ASSERT_EQ(griglia(1).rowCount(), 1);
        QString titolo;
        int larghezzaTitolo = 0;
        QRect finestra, disponibile;
        QStringList fuori;
        QTimer::singleShot(0, [&] {
            QWidget *d = QApplication::activeModalWidget();
            if (!d)
                return;
            titolo = d->windowTitle();
            QFont grassetto = d->font();
            grassetto.setBold(true);
            larghezzaTitolo = QFontMetrics(grassetto).horizontalAdvance(titolo);
            finestra = d->geometry();
            disponibile = d->screen()->availableGeometry();
            for (QWidget *c : d->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (c->isVisible() && !d->rect().contains(c->geometry()))
                    fuori << c->objectName();
            d->findChild<QPushButton *>(QStringLiteral("ComAnnulla"))->click();
        });
        rilascia(1, Qt::Key_F8);
        EXPECT_EQ(titolo, QStringLiteral("Calcola quantità da dimensione - ") + nome);
        if (nome != lunga)
            EXPECT_GE(finestra.width(), larghezzaTitolo + 80);
        EXPECT_TRUE(disponibile.contains(finestra)) << finestra.x() << "," << finestra.y() << " " << finestra.width();
        EXPECT_TRUE(fuori.isEmpty()) << fuori.join(QStringLiteral(" | ")).toStdString();
        form->close();
        delete form.data();
    }
    gsDescAzie = ditta;
}

// The rate of a group in dollars shows whole, however many digits it has:
// the company's rate, and a rate typed and taken.
TEST_P(SchermoManuale, TheRateOfAGroupShowsWhole)
{
    esegui(QStringLiteral("INSERT INTO Cambi (Moneta, Data, Cambio) VALUES ('USD', '2024-06-01', 1e15)"));
    suite::OrderInput o;
    o.numRif = 1;
    o.moneta = QStringLiteral("USD");
    o.righe = {{.articolo = suite::articleCode(1), .qta = 2, .prezzo = 10}};
    ordine(o);
    mostraSu(QStringLiteral("grande"));
    QLineEdit &cambio = *form->txt20;
    const auto intero = [&] {
        // the box's own margin of two pixels each side of its text
        return cambio.isVisible() &&
               cambio.fontMetrics().horizontalAdvance(cambio.text()) + 4 <= cambio.contentsRect().width();
    };
    EXPECT_EQ(cambio.text(), "1000000000000000");
    EXPECT_TRUE(intero());
    cambio.setFocus();
    cambio.selectAll();
    QTest::keyClicks(&cambio, QStringLiteral("12.345.678.901.234.567,5"));
    QTest::keyClick(&cambio, Qt::Key_Return);
    EXPECT_EQ(cambio.text(), "12345678901234600");
    EXPECT_TRUE(intero());
}

TEST_P(SchermoManuale, OnASmallScreenTheWindowStaysWithinIt)
{
    apriSu(QStringLiteral("piccolo"));
    EXPECT_TRUE(dentroLoSchermo()) << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
                                   << form->frameGeometry().width() << "x" << form->frameGeometry().height();
}

INSTANTIATE_TEST_SUITE_P(Engines, SchermoManuale, ::testing::Values(MotoreDb::SQLite), engineParamName);
