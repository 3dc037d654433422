// Which of the picking form's grids has the keys, as the clerk sees it: its current cell drawn
// in the selection colour, the current cells of the other two only faintly.
#include "formmanuale.h"

#include "grigliaevamanu.h"
#include "modellogriglia.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>

class FuocoGriglie : public FormManuale {
protected:
    // Whether the grid paints its current cell, just inside the cell's corner, in the colour
    // (the style shades it a little).
    bool cellaCorrenteIn(int i, const QColor &colore)
    {
        GrigliaEvaManu &v = vista(i);
        const QImage immagine = v.viewport()->grab().toImage();
        const QColor c = immagine.pixelColor(v.visualRect(v.currentIndex()).topLeft() + QPoint(3, 3));
        return std::abs(c.red() - colore.red()) <= 12 && std::abs(c.green() - colore.green()) <= 12 &&
               std::abs(c.blue() - colore.blue()) <= 12;
    }
};

TEST_P(FuocoGriglie, OnlyTheGridWithTheKeysShowsItsCurrentCellAsFocused)
{
    const int32_t numRif = ordineSemplice(0, {10, 3});
    staging(numRif);
    rigaStaging(numRif, 1, 10, 4);
    carica();
    form->Imposta_Griglia_Testa();
    form->Imposta_Griglia_Corpo();
    vista(0).setCurrentIndex(griglia(0).index(0, griglia(0).Colonna("Selez")));
    vista(1).setCurrentIndex(griglia(1).index(0, griglia(1).Colonna("QtaDaEva")));
    const QColor evidenziato = vista(0).palette().color(QPalette::Active, QPalette::Highlight);
    const QColor tenue = vista(0).palette().color(QPalette::Active, QPalette::Midlight);
    ASSERT_NE(evidenziato, tenue);

    vista(1).setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(cellaCorrenteIn(1, evidenziato));
    EXPECT_TRUE(cellaCorrenteIn(0, tenue));

    vista(0).setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(cellaCorrenteIn(0, evidenziato));
    EXPECT_TRUE(cellaCorrenteIn(1, tenue));

    // a cell being typed keeps its grid the one with the keys
    vista(1).edit(vista(1).currentIndex());
    QApplication::processEvents();
    EXPECT_TRUE(cellaCorrenteIn(0, tenue));
}

INSTANTIATE_TEST_SUITE_P(Engines, FuocoGriglie, kBothEngines, engineParamName);
