/*
 * Shows the currencies held in ogCambi, one row each with code, description, date and an editable
 * rate, and collects the rates the user types. GrigliaCambi remembers the row being edited and
 * signals the window when a rate is left with Tab or confirmed. The window then checks the rate
 * through LeggiCambioDigitato. Each accepted text is rewritten by TestoDelCambio and the rate
 * column widened to fit it. "&Chiudi" re-reads every currency and writes the rates into ogCambi
 * only if all pass, then sets m_confermato and hides the window; Esc closes it instead.
 */
#include "frminpcambi.h"

#include "dialoghi.h"
#include "inizmaschera.h"
#include "numeridigitati.h"
#include "textcompare.h"
#include "utilgenerali.h"
#include "vettorechiavi.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace {

constexpr int kAltezzaMinimaGriglia = 8; // 120 twips
constexpr int kSpazio = 8;               // 120 twips

// Cells other than the rate are made read-only here, which is what stops AllEditTriggers from
// opening editors on them.
QTableWidgetItem *cella(const QString &testo, bool modificabile)
{
    auto *c = new QTableWidgetItem(testo);
    if (!modificabile)
        c->setFlags(c->flags() & ~Qt::ItemIsEditable);
    return c;
}

} // namespace

void GrigliaCambi::ConfermaModifica()
{
    QWidget *editor = QApplication::focusWidget();
    // A commit happens only while a cell is being edited and the focused widget sits inside the
    // grid; otherwise there is nothing pending and the call does nothing.
    if (state() != QAbstractItemView::EditingState || !editor || !isAncestorOf(editor))
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int GrigliaCambi::Riga(const QString &moneta) const
{
    // The currency code is matched through textEquals; -1 means no row shows that currency.
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem *codice = item(r, FrmInpCambi::ColMoneta);
        if (codice && textEquals(codice->text(), moneta))
            return r;
    }
    return -1;
}

QString GrigliaCambi::Cambio(const QString &moneta) const
{
    const int r = Riga(moneta);
    const QTableWidgetItem *cambio = r < 0 ? nullptr : item(r, FrmInpCambi::ColCambio);
    // An unknown currency, or a row without a rate cell, reads as an empty text.
    return cambio ? cambio->text() : QString();
}

bool GrigliaCambi::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool aperto = QTableWidget::edit(index, trigger, event);
    if (aperto)
        m_rigaInModifica = index.row();
    return aperto;
}

void GrigliaCambi::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const int riga = m_rigaInModifica;
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // Tab in a rate leaves the rates, as it does outside the cell: not on to the next cell
    QTableWidget::closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : hint);
    // Escape closes with RevertModelCache and signals nothing, so a rate abandoned with Esc is not
    // checked.
    if (tab || hint == QAbstractItemDelegate::SubmitModelCache)
        emit cambioLasciato(riga, tab);
}

void GrigliaCambi::ModificaCambio(int riga)
{
    setFocus(Qt::OtherFocusReason);
    setCurrentCell(riga, FrmInpCambi::ColCambio);
    editItem(item(riga, FrmInpCambi::ColCambio));
    // the editor just opened (one being closed is hidden)
    for (QLineEdit *editor : viewport()->findChildren<QLineEdit *>()) {
        if (editor->isVisibleTo(viewport())) {
            editor->setFocus(Qt::OtherFocusReason);
            editor->selectAll();
        }
    }
}

FrmInpCambi::FrmInpCambi(QWidget *parent)
    : QWidget(parent, Qt::Dialog), dbgCambi(new GrigliaCambi(0, 4, this)),
      CheAggTutti(new QCheckBox(QStringLiteral("Aggiorna tutti i cambi"), this)),
      ComChiudi(new QPushButton(QStringLiteral("&Chiudi"), this))
{
    setObjectName(QStringLiteral("FrmInpCambi"));
    setWindowTitle(QStringLiteral("Cambi"));
    resize(440, 230);
    dbgCambi->setObjectName(QStringLiteral("dbgCambi"));
    dbgCambi->setGeometry(0, 0, 440, 180);
    dbgCambi->setHorizontalHeaderLabels(
        {QStringLiteral("Cod. Moneta"), QStringLiteral("Moneta"), QStringLiteral("Data"), QStringLiteral("Cambio")});
    dbgCambi->verticalHeader()->hide();
    dbgCambi->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every trigger opens an editor, but only rate cells are editable.
    dbgCambi->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // only the rates are typed: the arrows move between them, Tab goes on to "&Chiudi"
    dbgCambi->setTabKeyNavigation(false);
    CheAggTutti->setObjectName(QStringLiteral("CheAggTutti"));
    CheAggTutti->setGeometry(8, 196, 170, 22);
    ComChiudi->setObjectName(QStringLiteral("ComChiudi"));
    ComChiudi->setGeometry(180, 192, 90, 28);
    dbgCambi->setProperty("TabIndex", 0);
    CheAggTutti->setProperty("TabIndex", 1);
    ComChiudi->setProperty("TabIndex", 2);
    connect(ComChiudi, &QPushButton::clicked, this, [this] { ComChiudi_Click(); });
    connect(dbgCambi, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *c) { cambioScritto(c); });
    // once the editor is gone: a message takes the keys, which come back to the cell
    connect(dbgCambi, &GrigliaCambi::cambioLasciato, this,
            [this](int riga, bool avanti) { cambioLasciato(riga, avanti); }, Qt::QueuedConnection);
}

void FrmInpCambi::Form_Load()
{
    InizMaschera(this, 0, 0, 0, 0, 0, 0, 0, -1, -1, QString());
    // Distances from the bottom edge measured on the current layout; with the constructor's
    // 230-pixel height they are 230 - 192 = 38 and 230 - 196 = 34. Form_Resize keeps them.
    m_margineChiudi = height() - ComChiudi->y();
    m_margineAggTutti = height() - CheAggTutti->y();

    dbgCambi->setRowCount(0);
    if (ogCambi) {
        for (const ElementoVettore &e : ogCambi->Elementi()) {
            const int r = dbgCambi->rowCount();
            dbgCambi->insertRow(r);
            dbgCambi->setItem(r, ColMoneta, cella(e.Chiave, false));
            dbgCambi->setItem(r, ColDescrizione, cella(e.Testo, false));
            dbgCambi->setItem(r, ColData, cella(UtilGenerali::FormattaValore(e.Data, QStringLiteral("dd/mm/yyyy")), false));
            dbgCambi->setItem(r, ColCambio, cella(TestoDelCambio(e.Valore), true));
        }
    }

    const QFontMetrics fm(font());
    const int bordo = margineCella();
    // Columns are sized from sample texts in the window font, plus the cell margin, so headers and
    // dates fit whatever the font.
    dbgCambi->setColumnWidth(ColMoneta, fm.horizontalAdvance(QStringLiteral("Cod. Moneta  ")) + bordo);
    dbgCambi->setColumnWidth(ColDescrizione, fm.horizontalAdvance(QString(20, QLatin1Char('M'))) + bordo);
    dbgCambi->setColumnWidth(ColData, fm.horizontalAdvance(QStringLiteral("31/12/2000   ")) + bordo);
    adattaColonnaCambio();
    // The flag is set only now because resizeEvent skips Form_Resize until the margins have been
    // measured; before that they are zero and would put the controls on the bottom edge.
    m_caricata = true;
    Form_Resize();
    if (dbgCambi->rowCount() > 0)
        dbgCambi->setCurrentCell(0, ColCambio);

    AdattaRisVid(this, 0, 0, 0, 0, 0, 0, 0, -1);
}

int FrmInpCambi::margineCella() const
{
    // Room for the focus frame on both sides of a cell plus 6 pixels.
    return 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6;
}

void FrmInpCambi::adattaColonnaCambio()
{
    // every rate shown whole, however many digits it has, and the window as wide as the columns
    const QFontMetrics fm(font());
    // The rate column is never narrower than twelve zeros.
    int cambio = fm.horizontalAdvance(QString(12, QLatin1Char('0')));
    for (int r = 0; r < dbgCambi->rowCount(); ++r)
        if (const QTableWidgetItem *c = dbgCambi->item(r, ColCambio))
            cambio = std::max(cambio, fm.horizontalAdvance(c->text()));
    dbgCambi->setColumnWidth(ColCambio, cambio + margineCella());
    // The frame on both sides and a vertical scroll bar are counted in, so all four columns fit
    // without a horizontal scroll bar.
    int larghezza = 2 * dbgCambi->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = ColMoneta; c <= ColCambio; ++c)
        larghezza += dbgCambi->columnWidth(c);
    // The window only grows here; it never shrinks below its current width.
    resize(std::max(larghezza, width()), height());
}

void FrmInpCambi::ComChiudi_Click()
{
    // A rate still being typed is committed first, so it counts in the check below.
    dbgCambi->ConfermaModifica();
    if (ogCambi) {
        std::vector<std::pair<QString, double>> cambi;
        for (const ElementoVettore &e : ogCambi->Elementi()) {
            // The row can be -1 when the grid has no row for the currency; rifiutaCambio then
            // shows the message without moving to a cell.
            const int riga = dbgCambi->Riga(e.Chiave);
            const CambioDigitato c = LeggiCambioDigitato(e.Chiave, dbgCambi->Cambio(e.Chiave));
            if (!c.rifiuto.isEmpty()) {
                rifiutaCambio(riga, c.rifiuto);
                return;
            }
            if (c.cambio == 0) {
                // The first refused currency stops the loop, and nothing is written to ogCambi.
                rifiutaCambio(riga, QStringLiteral("Si prega di inserire tutti i cambi"));
                return;
            }
            // a rate below zero would turn every amount of the order into nonsense
            if (!(c.cambio > 0)) {
                rifiutaCambio(riga, QStringLiteral("Il cambio della moneta ") + e.Chiave
                                        + QStringLiteral(" deve essere maggiore di zero"));
                return;
            }
            cambi.emplace_back(e.Chiave, c.cambio);
        }
        // Rates are written only after all currencies have passed, so a refusal leaves ogCambi as
        // it was.
        for (const auto &[moneta, cambio] : cambi)
            ogCambi->setValore(moneta, true, cambio);
    }
    // Hidden, not closed: the caller can still read m_confermato and the rates.
    m_confermato = true;
    hide();
}

void FrmInpCambi::rifiutaCambio(int riga, const QString &messaggio)
{
    // The message is shown even when the window is hidden; only the return to the cell needs it
    // visible.
    frmMsgCom::msgCom(messaggio, QStringLiteral("&Ok"));
    // the keys back on the rate refused, its text selected: what is typed replaces it
    if (riga >= 0 && isVisible())
        dbgCambi->ModificaCambio(riga);
}

void FrmInpCambi::cambioScritto(QTableWidgetItem *cella)
{
    // m_riscrivendo stops the setText below from running this handler again through itemChanged.
    if (m_riscrivendo || !cella || cella->column() != ColCambio)
        return;
    const QTableWidgetItem *codice = dbgCambi->item(cella->row(), ColMoneta);
    const CambioDigitato c = LeggiCambioDigitato(codice ? codice->text() : QString(), cella->text());
    // a text that is no number stays as typed: "&Chiudi" says why it is refused
    if (!c.rifiuto.isEmpty() || cella->text().trimmed().isEmpty())
        return;
    m_riscrivendo = true;
    // The accepted rate is shown in TestoDelCambio's form, so the column may need widening.
    cella->setText(TestoDelCambio(c.cambio));
    m_riscrivendo = false;
    adattaColonnaCambio();
}

void FrmInpCambi::cambioLasciato(int riga, bool tab)
{
    const QTableWidgetItem *codice = dbgCambi->item(riga, ColMoneta);
    const QTableWidgetItem *cambio = dbgCambi->item(riga, ColCambio);
    // The connection is queued, so the window may be hidden or the row gone by the time this runs.
    if (!isVisible() || !codice || !cambio)
        return;
    const CambioDigitato c = LeggiCambioDigitato(codice->text(), cambio->text());
    if (!c.rifiuto.isEmpty()) {
        rifiutaCambio(riga, c.rifiuto);
        return;
    }
    // A rate left with Tab moves on to "&Chiudi"; one confirmed with Enter keeps the focus in the
    // grid.
    if (tab)
        ComChiudi->setFocus(Qt::TabFocusReason);
}

void FrmInpCambi::keyPressEvent(QKeyEvent *e)
{
    // Esc gives the request up, as closing the window does (a cell being typed takes it first)
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // close() goes through the normal close handling; m_confermato stays false.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void FrmInpCambi::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Resizes that come before Form_Load are ignored.
    if (m_caricata)
        Form_Resize();
}

void FrmInpCambi::Form_Resize()
{
    const int h = height();
    const int w = width();
    // Worked with the design sizes (230 high, margin 38): 230 - 38 - 8 = 184 pixels of grid.
    // However small the window, the grid never drops below 8 pixels.
    dbgCambi->setGeometry(0, 0, w, std::max(h - m_margineChiudi - kSpazio, kAltezzaMinimaGriglia));
    CheAggTutti->move(CheAggTutti->x(), std::max(h - m_margineAggTutti, 1));
    // The button is centred but never left of the check box's right edge: with a width of 440,
    // (440 - 90) / 2 = 175 is less than 8 + 170 = 178, so it goes at 178.
    ComChiudi->move(std::max((w - ComChiudi->width()) / 2, CheAggTutti->x() + CheAggTutti->width()),
                    std::max(h - m_margineChiudi, 1));
}
