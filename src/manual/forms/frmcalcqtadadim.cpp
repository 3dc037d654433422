/*
 * Builds and runs the modal dialog that turns an order line's dimensions and a typed number of
 * pieces into a quantity. The constructor places fixed-position labels, keyed by index (10 length,
 * 20 width, 30 height, 50 result), and the pieces field, and wires the field and both buttons;
 * width and height start hidden. On the first show, Form_Load reads mDati, which the caller sets
 * beforehand, to fill in the dimensions and choose which rows appear, then widens the dialog for
 * its title. Each edit of the pieces recomputes the result label through DatiQtaDaDim, and Ok
 * parses that label back and passes it to ofrmChiama before accepting.
 */
#include "frmcalcqtadadim.h"

#include "dialoghi.h"
#include "inizmaschera.h"
#include "utilgenerali.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>

namespace {

// Several labels share the object name "Label1" or "lab"; their "Index" property is what tells
// them apart.
QLabel *etichetta(QWidget *form, const QString &nome, int indice, const QString &testo, QRect r)
{
    auto *l = new QLabel(testo, form);
    l->setObjectName(nome);
    l->setProperty("Index", indice);
    l->setGeometry(r);
    return l;
}

QString testoNumero(double v) { return Variant(v).toString(); }

// The icon and the buttons of a window's title bar, and the margins around its title.
constexpr int kMargineBarraTitolo = 140;
// The window manager's border on either side of a window.
constexpr int kBordoFinestra = 8;

} // namespace

frmCalcQtaDaDim::frmCalcQtaDaDim(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalcQtaDaDim"));
    setWindowTitle(QStringLiteral("Calcola quantità da dimensione"));
    setModal(true);
    resize(320, 200);
    // Fixed pixel positions: xl is the caption column, xv the value column, and each label is w by
    // h.
    const int xl = 12, xv = 150, w = 150, h = 20;
    Label1[10] = etichetta(this, QStringLiteral("Label1"), 10, QStringLiteral("Lunghezza: "), {xl, 12, 130, h});
    lab[10] = etichetta(this, QStringLiteral("lab"), 10, {}, {xv, 12, w, h});
    Label1[20] = etichetta(this, QStringLiteral("Label1"), 20, QStringLiteral("Larghezza: "), {xl, 36, 130, h});
    lab[20] = etichetta(this, QStringLiteral("lab"), 20, {}, {xv, 36, w, h});
    Label1[30] = etichetta(this, QStringLiteral("Label1"), 30, QStringLiteral("Altezza: "), {xl, 60, 130, h});
    lab[30] = etichetta(this, QStringLiteral("lab"), 30, {}, {xv, 60, w, h});
    Label1[40] = etichetta(this, QStringLiteral("Label1"), 40, QStringLiteral("Numero pezzi:"), {xl, 92, 130, h});
    txt40 = new QLineEdit(this);
    txt40->setObjectName(QStringLiteral("txt"));
    txt40->setProperty("Index", 40);
    txt40->setGeometry(xv, 90, 100, 24);
    // whole pieces only: a separator typed here would multiply the quantity
    txt40->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txt40));
    Label1[50] = etichetta(this, QStringLiteral("Label1"), 50, QStringLiteral("Quantità calcolata: "), {xl, 124, 130, h});
    lab[50] = etichetta(this, QStringLiteral("lab"), 50, {}, {xv, 124, w, h});
    // Width and height stay hidden until Form_Load learns from mDati whether the line's unit needs
    // them.
    for (const int i : {20, 30}) {
        Label1[i]->hide();
        lab[i]->hide();
    }
    ComOk = new QPushButton(QStringLiteral("&Ok"), this);
    ComOk->setObjectName(QStringLiteral("ComOk"));
    ComOk->setGeometry(60, 158, 90, 28);
    ComOk->setDefault(true);
    ComAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ComAnnulla->setObjectName(QStringLiteral("ComAnnulla"));
    ComAnnulla->setGeometry(170, 158, 90, 28);
    // Every change of the pieces text recomputes the result, so label 50 always matches what is
    // typed.
    connect(txt40, &QLineEdit::textChanged, this, [this] { txt_Change(); });
    connect(ComOk, &QPushButton::clicked, this, [this] { ComOk_Click(); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { ComAnnulla_Click(); });
}

void frmCalcQtaDaDim::showEvent(QShowEvent *e)
{
    // Form_Load sets m_caricata, so a later show of the same dialog does not read mDati again.
    if (!m_caricata)
        Form_Load();
    QDialog::showEvent(e);
}

void frmCalcQtaDaDim::Form_Load()
{
    m_caricata = true;
    InizMaschera(this, 0, 0, 0, 0, 0, 0, 0, -1, -1, QString());
    Label1[20]->setVisible(mDati.mostraLarghezza());
    lab[20]->setVisible(mDati.mostraLarghezza());
    Label1[30]->setVisible(mDati.mostraAltezza());
    lab[30]->setVisible(mDati.mostraAltezza());
    lab[10]->setText(testoNumero(mDati.lunghezza));
    lab[20]->setText(testoNumero(mDati.larghezza));
    lab[30]->setText(testoNumero(mDati.altezza));
    AdattaRisVid(this, 0, 0, 0, 0, 0, 0, 0, -1);
    // allargaPerIlTitolo reads width(), so it runs after the calls above have set the dialog's
    // size.
    allargaPerIlTitolo();
    txt40->setFocus();
}

void frmCalcQtaDaDim::allargaPerIlTitolo()
{
    // the title with the company in it reads whole: the window as wide as its text in a bold
    // face, with room for the icon and the buttons of the title bar, yet within the screen
    QFont grassetto = font();
    grassetto.setBold(true);
    // For example, a bold title 250 pixels wide needs 250 + 140 = 390 pixels, more than the 320
    // the dialog starts with.
    int titolo = QFontMetrics(grassetto).horizontalAdvance(windowTitle()) + kMargineBarraTitolo;
    // not yet shown, the dialog is on the screen of the window that opens it
    const QWidget *sopra = parentWidget() ? parentWidget()->window() : this;
    if (const QScreen *s = sopra->screen())
        titolo = std::min(titolo, s->availableGeometry().width() - 2 * kBordoFinestra);
    if (titolo <= width())
        return;
    // Every direct child moves right by half the growth so the layout stays centred: going from
    // 320 to 390 moves each by 35 pixels.
    const int spostamento = (titolo - width()) / 2;
    resize(titolo, height());
    for (QWidget *c : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        c->move(c->x() + spostamento, c->y());
}

void frmCalcQtaDaDim::txt_Change()
{
    // Pezzi parses the typed text, Quantita applies the dimensions to it and TestoQuantita formats
    // the result; label 50 is the only value Ok reads.
    lab[50]->setText(DatiQtaDaDim::TestoQuantita(mDati.Quantita(DatiQtaDaDim::Pezzi(txt40->text()))));
}

void frmCalcQtaDaDim::ComOk_Click()
{
    // When Vuoto judges the result label empty, the message is shown, nothing goes back to the
    // caller and the dialog stays open.
    if (UtilGenerali::Vuoto(Variant(lab[50]->text()), vbString, 1, false)) {
        frmMsgCom::msgCom(QStringLiteral("Quantità calcolata = 0"), QStringLiteral("&Ok"));
        return;
    }
    // The quantity is parsed from the label, so the caller gets the value as shown; with no
    // ofrmChiama set, Ok only closes.
    const double q = DatiQtaDaDim::QuantitaDaTesto(lab[50]->text());
    if (ofrmChiama)
        ofrmChiama(q);
    accept();
}

void frmCalcQtaDaDim::ComAnnulla_Click() { reject(); }
