#pragma once
// The exchange-rate form "Cambi": one row per currency of the request that needs a rate (code,
// description, date of the rate found, rate), only the rate editable. A rate is read as every
// typed number is (the Italian way), and once taken it shows as it will be stored, in full, its
// column as wide as it. "&Chiudi"
// accepts the rates when every one is a number above zero and copies them into the rate vector
// it was given; closing the window any other way (Esc too) copies nothing and leaves the
// request unconfirmed. After a message the keys are back on the rate it is about, its text
// selected; Tab goes from the rates to "&Chiudi".
#include <QString>
#include <QTableWidget>
#include <QWidget>

class QCheckBox;
class QPushButton;
class VettoreChiavi;

// The unbound grid of the rates.
class GrigliaCambi : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    using QTableWidget::edit;
    // A cell edit still in progress is stored, as if the cell had been left.
    void ConfermaModifica();
    // The row of the currency (letter case ignored), -1 when none.
    int Riga(const QString &moneta) const;
    // The text of the rate column in the row of the currency, "" when none.
    QString Cambio(const QString &moneta) const;
    // The keys on the rate of the row, its text selected in the cell's editor.
    void ModificaCambio(int riga);

signals:
    // A rate typed and left with Enter (tab false) or Tab or Shift+Tab (tab true).
    void cambioLasciato(int riga, bool tab);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int m_rigaInModifica = -1; // the row of the rate being typed
};

class FrmInpCambi : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
public:
    explicit FrmInpCambi(QWidget *parent = nullptr);

    QString osKeySec;
    VettoreChiavi *ogCambi = nullptr; // the rates to edit, set before the load
    double odRisVidVal = 1;

    GrigliaCambi *dbgCambi;
    QCheckBox *CheAggTutti;
    QPushButton *ComChiudi;

    void Form_Load();
    void ComChiudi_Click();
    // Whether "&Chiudi" accepted the rates and copied them.
    bool Confermato() const { return m_confermato; }

    enum Colonna { ColMoneta = 0, ColDescrizione = 1, ColData = 2, ColCambio = 3 };

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void Form_Resize();
    int margineCella() const;
    // The rate column as wide as its longest rate, the window as wide as the columns.
    void adattaColonnaCambio();
    // The refusal of a rate: the message, then the keys on that rate, its text selected.
    void rifiutaCambio(int riga, const QString &messaggio);
    // A rate typed: shown as it will be stored when it is a number.
    void cambioScritto(QTableWidgetItem *cella);
    // A rate left with Enter or Tab: refused when it is no number, else Tab goes on.
    void cambioLasciato(int riga, bool tab);

    int m_margineChiudi = 0;
    int m_margineAggTutti = 0;
    bool m_caricata = false;
    bool m_confermato = false;
    bool m_riscrivendo = false;
};
