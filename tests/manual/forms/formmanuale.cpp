/*
 * Drives the picking form for the tests by building a FrmEvaManu whose controller borrows the
 * test's engine, then working its three grids by index (0 the orders, 1 the lines, 2 the expenses)
 * through typed cells, row moves and key releases. apri runs the whole manual start, so the form
 * shows itself only when that start leaves a group to pick. carica only loads and shows the form,
 * for tests that fill the grids themselves from rows put in the user's staging tables with staging
 * and rigaStaging. TearDown deletes the form only if it is still there, before the engine it
 * borrows goes away.
 */
#include "formmanuale.h"

#include "attese.h"
#include "grigliaevamanu.h"
#include "contesto.h"
#include "menuclient.h"
#include "modellogriglia.h"
#include "rowwriter.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

void FormManuale::SetUp()
{
    EvasioneDiProva::SetUp();
    if (IsSkipped())
        return;
    // Set before any form exists, so every form of these tests finds the engine in manual mode; a
    // skipped test returns first and leaves it unset.
    eva.obEvasManule = true;
}

void FormManuale::TearDown()
{
    // The hand-over can close the form when no group is left, so only a form still there is closed
    // and deleted, and always before the base tears down the engine the form points to.
    if (form) {
        form->close();
        delete form.data();
    }
    EvasioneDiProva::TearDown();
}

void FormManuale::apri()
{
    form = new FrmEvaManu;
    form->Form_Load();
    // the engine stays the test's: the form only borrows it
    form->controllo().ogEvaOrd = std::shared_ptr<scEvaOrdVen>(&eva, [](scEvaOrdVen *) {});
    form->controllo().osKeySec = QStringLiteral("EVA2");
    form->controllo().EvasioneManuale();
    // EvasioneManuale may leave nothing to pick and the form hidden; then no activation is awaited
    // and the test itself checks visibility.
    if (form && form->isVisible()) {
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form, kAttesaMassimaMs));
    }
}

void FormManuale::carica()
{
    form = new FrmEvaManu;
    form->Form_Load();
    form->controllo().ogEvaOrd = std::shared_ptr<scEvaOrdVen>(&eva, [](scEvaOrdVen *) {});
    // what the start of the manual fulfilment reads
    form->controllo().msGesTaglie =
        ggMenuClient->LeggiParametro(QStringLiteral("Mag.GesTaglie"), QString()).text().toUpper() == QLatin1String("S")
            ? QStringLiteral("S")
            : QStringLiteral("N");
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, kAttesaMassimaMs));
}

void FormManuale::staging(int32_t numRif)
{
    suite::insertRow(fixture, QStringLiteral("OrdVenEvaTest"),
                     {{"Utente", kUtente}, {"Anno", static_cast<int16_t>(2024)}, {"NumRif", numRif}, {"Selez", "N"},
                      {"EvadeTutto", "N"}});
}

void FormManuale::rigaStaging(int32_t numRif, int32_t rigLiv, double qta, double qtaEvasa, const QString &livello1,
                              const QString &livello2)
{
    // RigDet and RigLiv both take rigLiv, and QtaDaEva starts at 0, so the line is staged with
    // nothing picked yet.
    suite::insertRow(fixture, QStringLiteral("OrdVenEvaDett"),
                     {{"Utente", kUtente}, {"Anno", static_cast<int16_t>(2024)}, {"NumRif", numRif},
                      {"RigDet", static_cast<int16_t>(rigLiv)}, {"RigLiv", rigLiv}, {"Livello1", livello1},
                      {"Livello2", livello2}, {"Articolo", suite::articleCode(1)}, {"UM", "NR"}, {"Qta", qta},
                      {"QtaEvasa", qtaEvasa}, {"QtaDaEva", 0.0}, {"ASaldo", "N"}, {"ValUnitario", 2.5},
                      {"Descrizione", "riga"}, {"RigLivRAEE", 0}});
}

QStringList FormManuale::intestazioni(int i)
{
    QStringList out;
    // Hidden columns are skipped, so the captions are those the user sees, in model order.
    for (int c = 0; c < griglia(i).columnCount(); ++c)
        if (!vista(i).isColumnHidden(c))
            out << griglia(i).headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

void FormManuale::digita(int i, int riga, const QString &campo, const QString &testo)
{
    GrigliaEvaManu &v = vista(i);
    // An unknown field gives an invalid index, and the assertion then names the field.
    const QModelIndex cella = griglia(i).index(riga, griglia(i).Colonna(campo));
    ASSERT_TRUE(cella.isValid()) << campo.toStdString();
    // The grid takes the focus first so that the editor opened by edit() gets it and can be found
    // as the focus widget.
    v.setFocus();
    v.setCurrentIndex(cella);
    v.edit(cella);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "nessun editor su " << campo.toStdString();
    // Selecting all makes the typed text replace the cell's value, not add to it.
    editor->selectAll();
    QTest::keyClicks(editor, testo);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view takes the value after the key
}

void FormManuale::vaiARiga(int i, int riga)
{
    GrigliaEvaManu &v = vista(i);
    // The current column is kept so that only the row changes; with no current cell the move goes
    // to column 0.
    const int colonna = v.currentIndex().isValid() ? v.currentIndex().column() : 0;
    v.setCurrentIndex(griglia(i).index(riga, colonna));
}

void FormManuale::rilascia(int i, Qt::Key tasto)
{
    // Only a release is sent: the tests pick an order with F10 and open the dimensions dialog with
    // F8 through this alone.
    QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier);
    QApplication::sendEvent(&vista(i), &su);
}

int FormManuale::rigaOrdine(int32_t numRif)
{
    // Returns the first order-grid row whose NumRif matches, or -1 when none does.
    for (int r = 0; r < griglia(0).rowCount(); ++r)
        if (griglia(0).Valore(r, QStringLiteral("NumRif")).toLong() == numRif)
            return r;
    return -1;
}
