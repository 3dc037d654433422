#include "grigliaevamanu.h"

#include "modellogriglia.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

namespace {

// The grid's cell editor, which hands Left and Right in a short cell back to the grid: a caret
// to move in one letter or a number is no use, the next cell is.
class DelegatoCella : public QStyledItemDelegate {
public:
    explicit DelegatoCella(GrigliaEvaManu *griglia) : QStyledItemDelegate(griglia), m_griglia(griglia) {}

protected:
    bool eventFilter(QObject *editor, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            auto *tasto = static_cast<QKeyEvent *>(evento);
            const bool freccia = tasto->key() == Qt::Key_Left || tasto->key() == Qt::Key_Right;
            if (freccia && (tasto->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                m_griglia->CellaBreve(m_griglia->currentIndex())) {
                m_griglia->LasciaCella(tasto);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, evento);
    }

private:
    GrigliaEvaManu *m_griglia;
};

} // namespace

GrigliaEvaManu::GrigliaEvaManu(int indice, QWidget *parent)
    : QTableView(parent), m_indice(indice), m_modello(new ModelloGriglia(this))
{
    setObjectName(QStringLiteral("dbgLista"));
    setProperty("Index", indice);
    setModel(m_modello);
    setItemDelegate(new DelegatoCella(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // a double click belongs to the form (quantity from dimensions), not to the editor
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    QFont titoli = horizontalHeader()->font();
    titoli.setBold(true);
    horizontalHeader()->setFont(titoli);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(m_modello, &QAbstractItemModel::layoutChanged, this, &GrigliaEvaManu::ApplicaColonne);
    connect(m_modello, &QAbstractItemModel::modelReset, this, &GrigliaEvaManu::ApplicaColonne);
    // the current cell is drawn by whether the keys come here
    connect(qApp, &QApplication::focusChanged, this, [this] { viewport()->update(); });
}

void GrigliaEvaManu::ApplicaColonne()
{
    for (int c = 0; c < m_modello->columnCount(); ++c) {
        const ColonnaGriglia &col = m_modello->colonna(c);
        setColumnHidden(c, !col.visibile);
        if (col.larghezza > 0)
            setColumnWidth(c, col.larghezza);
    }
}

void GrigliaEvaManu::ChiudiEditor()
{
    if (!InModifica())
        return;
    QWidget *editor = QApplication::focusWidget();
    if (editor && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int GrigliaEvaManu::LarghezzaIntera() const
{
    int larghezza = 2 * frameWidth() + verticalHeader()->sizeHint().width() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_modello->columnCount(); ++c)
        if (!isColumnHidden(c))
            larghezza += columnWidth(c);
    return larghezza;
}

int GrigliaEvaManu::RigaCorrente() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void GrigliaEvaManu::VaiAColonna(int colonna)
{
    if (colonna < 0 || colonna >= m_modello->columnCount() || m_modello->rowCount() == 0)
        return;
    const int riga = RigaCorrente() < 0 ? 0 : RigaCorrente();
    setCurrentIndex(m_modello->index(riga, colonna));
}

bool GrigliaEvaManu::HaIlFuoco() const
{
    // the window's focus stays where it was while a message is in front of it
    const QWidget *fuoco = window()->focusWidget();
    return fuoco && (fuoco == this || isAncestorOf(fuoco));
}

bool GrigliaEvaManu::CellaBreve(const QModelIndex &cella) const
{
    return cella.isValid() && ((m_interruttore && m_interruttore(cella)) || m_modello->Numerica(cella.column()));
}

void GrigliaEvaManu::LasciaCella(QKeyEvent *e)
{
    const QModelIndex prima = currentIndex();
    keyPressEvent(e);
    if (InModifica() && currentIndex() == prima)
        ChiudiEditor();
}

void GrigliaEvaManu::keyPressEvent(QKeyEvent *e)
{
    const QModelIndex cella = currentIndex();
    const bool semplice = (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    if (!InModifica() && semplice && cella.isValid() && m_interruttore && m_interruttore(cella)) {
        if (e->key() == Qt::Key_Space) {
            e->accept();
            emit interruttoreDaTastiera(QString());
            return;
        }
        // a flag the user cannot type into takes its letter all the same
        const QString lettera = e->text().toUpper();
        if ((lettera == QLatin1String("S") || lettera == QLatin1String("N")) && !(model()->flags(cella) & Qt::ItemIsEditable)) {
            e->accept();
            emit interruttoreDaTastiera(lettera);
            return;
        }
    }
    // Ctrl+V on a cell pastes into it, as on a cell being typed: the pasted text replaces the
    // cell's and passes its rules when the cell is left
    if (!InModifica() && e->matches(QKeySequence::Paste) && cella.isValid() && (model()->flags(cella) & Qt::ItemIsEditable)) {
        e->accept();
        incollaInCella(cella);
        return;
    }
    QTableView::keyPressEvent(e);
}

void GrigliaEvaManu::incollaInCella(const QModelIndex &cella)
{
    // a value copied from a sheet comes with its line end
    const QString testo = QGuiApplication::clipboard()->text().trimmed();
    if (testo.isEmpty() || testo.contains(u'\n') || testo.contains(u'\t'))
        return;
    edit(cella);
    for (QLineEdit *editor : viewport()->findChildren<QLineEdit *>()) {
        if (editor->isVisibleTo(viewport())) {
            editor->selectAll();
            editor->insert(testo);
        }
    }
}

void GrigliaEvaManu::keyReleaseEvent(QKeyEvent *e)
{
    QTableView::keyReleaseEvent(e);
    if (!e->isAutoRepeat())
        emit tastoRilasciato(e->key());
}

void GrigliaEvaManu::initViewItemOption(QStyleOptionViewItem *option) const
{
    QTableView::initViewItemOption(option);
    if (HaIlFuoco())
        return;
    // another grid has the keys: this one's current cell is only a faint mark
    for (const QPalette::ColorGroup gruppo : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setColor(gruppo, QPalette::Highlight, palette().color(gruppo, QPalette::Midlight));
        option->palette.setColor(gruppo, QPalette::HighlightedText, palette().color(gruppo, QPalette::Text));
    }
}

void GrigliaEvaManu::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (previous.isValid() && (!current.isValid() || current.row() != previous.row()))
        emit rigaLasciata(previous.row());
}
