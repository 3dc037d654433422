/*
 * Implements the lookup dialog. Scegli loads a request's list, title, search text and image
 * layout, runs the dialog modally and returns the chosen index into the list's rows. The table
 * shows ModelloElencoAiuto, which holds only the row indices that the list's cerca returned, so
 * view rows map back to list rows through riga. Keys typed in the search field are intercepted by
 * eventFilter to move the list, switch the search mode, confirm or cancel. Each edit of the text
 * reruns the search, which resets the model and selects the first match. m_richiesta is set only
 * while Scegli runs and is cleared, with the model, once exec returns.
 */
#include "frmaiuto.h"

#include "gestoreaiuto.h"
#include "winpaths.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

// A table model over a filtered view of an ElencoAiuto. m_righe holds the list row indices to
// show, in order, and the model does not own the list.
class ModelloElencoAiuto : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the list and the visible rows inside a reset, so the view drops its old indices.
    // Passing nullptr and no rows empties the model, as Scegli does after exec.
    void imposta(const ElencoAiuto *elenco, std::vector<int> righe)
    {
        beginResetModel();
        m_elenco = elenco;
        m_righe = std::move(righe);
        endResetModel();
    }
    // Maps a view row to the list's row index, giving -1 when out of range (including -1 from an
    // invalid current index). Example: with m_righe {4, 9}, view row 1 gives list row 9 and view
    // row 2 gives -1.
    int riga(int r) const { return r >= 0 && r < static_cast<int>(m_righe.size()) ? m_righe[static_cast<size_t>(r)] : -1; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The model is flat: a valid parent has no children, and with no list there are no rows.
        return parent.isValid() || !m_elenco ? 0 : static_cast<int>(m_righe.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_elenco ? 0 : static_cast<int>(m_elenco->intestazioni().size());
    }
    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        if (!indice.isValid() || ruolo != Qt::DisplayRole)
            return {};
        // Only display text is served, read from the list by its own row index rather than the
        // view row.
        return m_elenco->valore(riga(indice.row()), indice.column());
    }
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override
    {
        if (ruolo != Qt::DisplayRole || orientamento != Qt::Horizontal || !m_elenco)
            return {};
        // value() gives an empty string for a section beyond the list's headings.
        return m_elenco->intestazioni().value(sezione);
    }

private:
    const ElencoAiuto *m_elenco = nullptr;
    std::vector<int> m_righe;
};

namespace {

// The text appended to the title to show the active search mode and its key.
QString testoModo(ModoRicerca modo)
{
    switch (modo) {
    case ModoRicerca::Codice: return QStringLiteral("Ricerca per codice (F2)");
    case ModoRicerca::Descrizione: return QStringLiteral("Ricerca per descrizione (F3)");
    case ModoRicerca::Tutto: return QStringLiteral("Ricerca su tutte le colonne (F4)");
    }
    return {};
}

// Turns the image margin setting into pixels. Example: 1500 twips gives 100 pixels.
constexpr int kTwipsPerPixel = 15;

} // namespace

FrmAiuto::FrmAiuto(QWidget *parent)
    : QDialog(parent), m_titolo(new QLabel(this)), m_ricerca(new QLineEdit(this)), m_elenco(new QTableView(this)),
      m_immagine(new QLabel(this)), m_modello(new ModelloElencoAiuto(this))
{
    setWindowTitle(QStringLiteral("Aiuto"));
    setObjectName(QStringLiteral("FormAiuto"));
    m_ricerca->setObjectName(QStringLiteral("txtRicerca"));
    m_elenco->setObjectName(QStringLiteral("grdElenco"));
    m_immagine->setObjectName(QStringLiteral("imgArticolo"));
    m_immagine->setAlignment(Qt::AlignCenter);
    // The image stays hidden until disponiImmagine shows it for a request that asks for images.
    m_immagine->hide();

    m_elenco->setModel(m_modello);
    m_elenco->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_elenco->setSelectionMode(QAbstractItemView::SingleSelection);
    m_elenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_elenco->verticalHeader()->hide();
    m_elenco->horizontalHeader()->setStretchLastSection(true);
    m_elenco->setFocusPolicy(Qt::NoFocus); // the keys go to the search field, which moves the list

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ok->setObjectName(QStringLiteral("ComOk"));
    annulla->setObjectName(QStringLiteral("ComAnnulla"));
    // Neither button becomes the dialog's default, so Enter is left to eventFilter, which confirms
    // only when a row is current.
    ok->setAutoDefault(false);
    annulla->setAutoDefault(false);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ok);
    pulsanti->addWidget(annulla);

    // disponiImmagine later changes this layout's direction to put the image on any side, and
    // finds the layout by this object name.
    auto *corpo = new QBoxLayout(QBoxLayout::LeftToRight);
    corpo->setObjectName(QStringLiteral("corpo"));
    corpo->addWidget(m_elenco, 1);
    corpo->addWidget(m_immagine);

    auto *principale = new QVBoxLayout(this);
    principale->addWidget(m_titolo);
    principale->addWidget(m_ricerca);
    principale->addLayout(corpo, 1);
    principale->addLayout(pulsanti);

    m_ricerca->installEventFilter(this);
    // textEdited is not emitted by the setText in Scegli, so the first search there comes from
    // impostaModo instead.
    connect(m_ricerca, &QLineEdit::textEdited, this, [this] { cercaTesto(); });
    connect(m_elenco, &QTableView::doubleClicked, this, [this] { conferma(); });
    connect(ok, &QPushButton::clicked, this, [this] { conferma(); });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

FrmAiuto::~FrmAiuto() = default;

int FrmAiuto::rigaCorrente() const
{
    return m_modello->riga(m_elenco->currentIndex().row());
}

// Order matters here. m_richiesta must be set before impostaModo, because cercaTesto does nothing
// without it. The image's side and size are fixed before the search runs, so mostraImmagine scales
// into the final label. The result is nullopt when the dialog closes without a choice.
std::optional<int> FrmAiuto::Scegli(const RichiestaRicerca &richiesta)
{
    m_richiesta = &richiesta;
    m_formAttiva = richiesta.formAttiva;
    m_scelta = -1;
    m_titolo->setText(richiesta.titolo);
    m_ricerca->setText(richiesta.testo);
    disponiImmagine(richiesta.immagini);
    impostaModo(richiesta.modo);
    // The base size of 640 by 420 is multiplied by the odRisVid factor.
    resize(static_cast<int>(640 * odRisVid), static_cast<int>(420 * odRisVid));
    adattaColonne();
    if (m_formAttiva)
        move(m_formAttiva->geometry().center() - rect().center());
    m_ricerca->setFocus();

    // Blocks until conferma accepts or Esc or Annulla rejects.
    exec();

    // The request and its list belong to the caller's frame, so they are dropped from the window
    // and model before returning.
    m_richiesta = nullptr;
    m_formAttiva = nullptr;
    m_modello->imposta(nullptr, {});
    if (m_scelta < 0)
        return std::nullopt;
    return m_scelta;
}

// Only "Aggiorna", in any case, is handled, and only while a request is open. It reloads the list
// through the request's callback, then searches again with the current text and mode.
void FrmAiuto::ButtonComando(const QString &pulsante)
{
    if (pulsante.compare(QLatin1String("Aggiorna"), Qt::CaseInsensitive) != 0 || !m_richiesta)
        return;
    if (m_richiesta->ricarica)
        m_richiesta->ricarica();
    cercaTesto();
}

void FrmAiuto::impostaModo(ModoRicerca modo)
{
    m_modo = modo;
    m_titolo->setText((m_richiesta ? m_richiesta->titolo + QStringLiteral(" - ") : QString()) + testoModo(modo));
    cercaTesto();
}

// Asks the list for the rows matching the text in the current mode and shows them. The first match
// becomes current so Enter has a row to choose; with no match there is no current row and
// rigaCorrente gives -1.
void FrmAiuto::cercaTesto()
{
    if (!m_richiesta || !m_richiesta->elenco)
        return;
    const ElencoAiuto &elenco = *m_richiesta->elenco;
    m_modello->imposta(&elenco, elenco.cerca(m_ricerca->text(), m_modo));
    if (m_modello->rowCount() > 0)
        m_elenco->setCurrentIndex(m_modello->index(0, 0));
    mostraImmagine();
}

void FrmAiuto::adattaColonne()
{
    // each column as wide as its heading and its text, a long one not beyond half the window; the
    // last one takes what is left
    const int massimo = std::max(width() / 2, 1);
    // Stopping at c + 1 leaves the last column to stretchLastSection. Example: with 4 columns,
    // only columns 0 to 2 are sized here.
    for (int c = 0; c + 1 < m_modello->columnCount(); ++c) {
        m_elenco->resizeColumnToContents(c);
        m_elenco->setColumnWidth(c, std::min(m_elenco->columnWidth(c), massimo));
    }
}

// The "dove" setting picks the image's side: A above, B below, S left, any other value right.
// Example: for "A" the layout is vertical and BottomToTop, so the image, added after the list,
// ends up on top.
void FrmAiuto::disponiImmagine(const ImmaginiAiuto &immagini)
{
    m_immagine->setVisible(immagini.mostra);
    if (!immagini.mostra)
        return;
    auto *corpo = findChild<QBoxLayout *>(QStringLiteral("corpo"));
    const bool verticale = immagini.dove == QLatin1String("A") || immagini.dove == QLatin1String("B");
    const bool prima = immagini.dove == QLatin1String("A") || immagini.dove == QLatin1String("S");
    if (corpo) {
        corpo->setDirection(verticale ? (prima ? QBoxLayout::BottomToTop : QBoxLayout::TopToBottom)
                                      : (prima ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight));
    }
    // spazio fixes the image's height beside a vertical layout and its width beside a horizontal
    // one; rapporto caps the other side. Example: 1500 twips gives 100 px, and with rapporto 2 the
    // maximum width is 50 (vertical) or the maximum height 200 (horizontal). A ratio of 0 or less
    // leaves that side unbounded.
    const int spazio = std::max(0, immagini.spazio / kTwipsPerPixel);
    if (verticale) {
        m_immagine->setFixedHeight(spazio);
        m_immagine->setMaximumWidth(immagini.rapporto > 0 ? static_cast<int>(spazio / immagini.rapporto) : QWIDGETSIZE_MAX);
    } else {
        m_immagine->setFixedWidth(spazio);
        m_immagine->setMaximumHeight(immagini.rapporto > 0 ? static_cast<int>(spazio * immagini.rapporto) : QWIDGETSIZE_MAX);
    }
}

// Loads the file named in the current row's image column from the configured folder, with both
// paths passed through mapWindowsPath. No name or a failed load sets an empty pixmap, clearing the
// previous image. Unless dimReali is set, the image is scaled to the label's size, keeping its
// proportions.
void FrmAiuto::mostraImmagine()
{
    if (!m_richiesta || !m_richiesta->immagini.mostra)
        return;
    const int r = rigaCorrente();
    const QString nome = r >= 0 ? m_richiesta->elenco->immagine(r).trimmed() : QString();
    QPixmap immagine;
    if (!nome.isEmpty())
        immagine.load(QDir(mapWindowsPath(m_richiesta->immagini.cartella)).filePath(mapWindowsPath(nome)));
    if (!immagine.isNull() && !m_richiesta->immagini.dimReali)
        immagine = immagine.scaled(m_immagine->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_immagine->setPixmap(immagine);
}

// Closes only when a row is current; otherwise the dialog stays open.
void FrmAiuto::conferma()
{
    m_scelta = rigaCorrente();
    if (m_scelta >= 0)
        accept();
}

// Only key presses on the search field are handled here. Keys it acts on return true, so the field
// never receives them. Moves are clamped to the list. Example: with 10 rows, current 8 and a page
// of 5, PgDn goes to 13, clamped to 9. With no current row (-1), Down goes to row 0. A page is the
// viewport height divided by the first row's height, and is at least 1.
bool FrmAiuto::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto != m_ricerca || evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    const auto *tasto = static_cast<QKeyEvent *>(evento);
    const int righe = m_modello->rowCount();
    const int corrente = m_elenco->currentIndex().row();
    const int pagina = std::max(1, m_elenco->viewport()->height() / std::max(1, m_elenco->rowHeight(0)));
    auto vaiA = [&](int r) {
        if (righe > 0)
            m_elenco->setCurrentIndex(m_modello->index(std::clamp(r, 0, righe - 1), 0));
        mostraImmagine();
        return true;
    };
    switch (tasto->key()) {
    case Qt::Key_Up: return vaiA(corrente - 1);
    case Qt::Key_Down: return vaiA(corrente + 1);
    case Qt::Key_PageUp: return vaiA(corrente - pagina);
    case Qt::Key_PageDown: return vaiA(corrente + pagina);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        conferma();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_F2: impostaModo(ModoRicerca::Codice); return true;
    case Qt::Key_F3: impostaModo(ModoRicerca::Descrizione); return true;
    case Qt::Key_F4: impostaModo(ModoRicerca::Tutto); return true;
    default: return QDialog::eventFilter(oggetto, evento);
    }
}

// The component takes ownership of a new window.
void InstallaFinestraAiuto(GestoreAiuto &aiuto)
{
    aiuto.ImpostaFinestra(std::make_unique<FrmAiuto>());
}
