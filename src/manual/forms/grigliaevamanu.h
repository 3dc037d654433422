#pragma once
// A grid of the picking form on its model: floating cell editor, record selectors, one row
// selected at a time, arrows between cells, Tab out of the grid. The arrows leave a flag or a
// number being typed as they leave any cell, with the typed value taken. Leaving a row saves its
// pending edits; the keys released in the grid, a click and a double click go to the form.
// The grid that has the keys shows its current cell as the place they go to; the others show
// theirs faintly.
#include <QTableView>

#include <functional>

class ModelloGriglia;

class GrigliaEvaManu : public QTableView {
    Q_OBJECT
public:
    GrigliaEvaManu(int indice, QWidget *parent = nullptr);

    int Indice() const { return m_indice; }
    ModelloGriglia &modello() const { return *m_modello; }
    // The column settings of the model applied to the view (widths, hidden columns).
    void ApplicaColonne();
    // An edit still open in a cell is taken into the row, as when the cell is left.
    void ChiudiEditor();
    // A cell editor is open.
    bool InModifica() const { return state() == QAbstractItemView::EditingState; }
    // The width that shows every visible column whole: the columns, the record selectors, the
    // frame and a vertical scroll bar.
    int LarghezzaIntera() const;
    // The row of the current cell, -1 when none.
    int RigaCorrente() const;
    // Moves the current cell to the column in the current row (the first row when none).
    void VaiAColonna(int colonna);
    // The cells holding a yes/no flag, which the keyboard switches as a click does.
    using CellaInterruttore = std::function<bool(const QModelIndex &)>;
    void ImpostaInterruttori(CellaInterruttore f) { m_interruttore = std::move(f); }
    // Whether the keys of the window go to this grid (to it or to its cell editor), also while
    // another window is in front.
    bool HaIlFuoco() const;
    // A cell of one letter or a number, which Left and Right leave while it is being typed.
    bool CellaBreve(const QModelIndex &cella) const;
    // Left or Right pressed in the editor of such a cell: the grid moves as the arrow moves it
    // outside the editor, which takes the typed value (at the grid's edge it only takes it).
    void LasciaCella(QKeyEvent *e);

signals:
    // The current row changed, with the row left.
    void rigaLasciata(int riga);
    void tastoRilasciato(int tasto);
    // A flag cell switched from the keyboard: Space (`valore` empty), or "S" / "N" typed on a
    // flag cell that takes no typing.
    void interruttoreDaTastiera(const QString &valore);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // The clipboard's text into the cell, its editor left open as after typing.
    void incollaInCella(const QModelIndex &cella);

    int m_indice;
    ModelloGriglia *m_modello;
    CellaInterruttore m_interruttore;
};
