/*
 * Shows the program's own dialogs for DialoghiQt: the command request frmMsgCom, a message box and
 * an input box. For msgCom, a new DialogoMsgCom is built on each call. prepara sets its captions
 * and asks calcolaLayoutMsgCom for the sizes, giving it a function that measures the message.
 * mostra then runs the dialog modally and returns the pressed button's number, counted from 1. A
 * static guarded pointer remembers the open dialog, so a request made while one is visible returns
 * 0 at once. Each modal dialog sets the default mouse pointer while it is up and restores the
 * previous one afterwards.
 */
#include "frmmsgcom.h"

#include "guard.h"
#include "modhtmlhelp.h"
#include "puntatore.h"
#include "risvid.h"
#include "schermo.h"
#include "suonoavviso.h"
#include "tastivb.h"
#include "utilgenerali.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The design, in twips.
constexpr int kLarghezzaForm = 6000, kAltezzaForm = 1700;
// The design positions, in twips, turned into pixels by PixelX and PixelY.
constexpr int kSinistraEtichetta = 120, kTopEtichetta = 180;
constexpr int kTopTesto = 120;
constexpr int kSinistraPulsante = 2242, kTopPulsante = 900;
constexpr int kLarghezzaPulsante = 1515, kAltezzaPulsante = 435;

// The message as the label shows it: the CR LF of the texts are line breaks.
QString testoVisibile(const QString &testo)
{
    // CR LF is replaced before a lone CR, so "a\r\nb\rc" becomes "a\nb\nc"; in the other order
    // each CR LF would give two breaks.
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// A function-local static; QPointer turns null by itself once the dialog is destroyed.
QPointer<DialogoMsgCom> &dialogoAperto()
{
    static QPointer<DialogoMsgCom> d;
    return d;
}

} // namespace

QString titoloApplicazione()
{
    return QCoreApplication::applicationName();
}

DialogoMsgCom::DialogoMsgCom(QWidget *parent)
    : QDialog(parent), LabMessaggio(new QLabel(this)), txtMessaggio(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmMsgCom"));
    setWindowTitle(QStringLiteral("Richiesta Comando"));
    setGeometry(0, 0, PixelX(kLarghezzaForm), PixelY(kAltezzaForm));
    LabMessaggio->setObjectName(QStringLiteral("LabMessaggio"));
    LabMessaggio->setTextFormat(Qt::PlainText);
    LabMessaggio->setMargin(0);
    LabMessaggio->move(PixelX(kSinistraEtichetta), PixelY(kTopEtichetta));
    txtMessaggio->setObjectName(QStringLiteral("txtMessaggio"));
    txtMessaggio->setReadOnly(true);
    txtMessaggio->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scrolling read-only box stays hidden unless the layout chooses it in place of the label.
    txtMessaggio->setGeometry(PixelX(kSinistraEtichetta), PixelY(kTopTesto), PixelX(kLarghezzaForm - 240), PixelY(900));
    txtMessaggio->hide();
    // The first button always exists; prepara renames it and adds the rest.
    aggiungiPulsante(QStringLiteral("OK"));
    ComEsegui[0]->setGeometry(PixelX(kSinistraPulsante), PixelY(kTopPulsante), PixelX(kLarghezzaPulsante),
                              PixelY(kAltezzaPulsante));
    Form_Load();
}

void DialogoMsgCom::aggiungiPulsante(const QString &caption)
{
    // A button's index is its position in ComEsegui; a click records index + 1, so the first
    // button answers 1.
    const int indice = static_cast<int>(ComEsegui.size());
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("ComEsegui"));
    b->setProperty("Index", indice);
    // Further buttons take the first one's size (including any width from pvWidthCom); prepara
    // moves them later.
    if (indice > 0)
        b->setGeometry(ComEsegui[0]->geometry());
    // Filtering the buttons lets F1 pressed on any of them reach GestioneF1.
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, indice] { guarded("frmMsgCom::ComEsegui_Click", [&] { ComEsegui_Click(indice); }); });
    ComEsegui.push_back(b);
}

void DialogoMsgCom::Form_Load()
{
    // key preview: the F1 of every control reaches the form's handler
    installEventFilter(this);
    txtMessaggio->installEventFilter(this);
    // The form is scaled by the message dialogs' screen factor.
    double fattore = gdRisVidMsg;
    RisVidForm(this, false, fattore);
}

void DialogoMsgCom::prepara(const RichiestaMsgCom &r)
{
    setWindowTitle(r.pvTitolo.isEmpty() ? titoloApplicazione() : r.pvTitolo.text());
    // pvWidthCom, in twips, resizes the first button before the others are added, so they copy the
    // new width and the layout measures it.
    if (!r.pvWidthCom.isEmpty())
        ComEsegui[0]->resize(PixelX(r.pvWidthCom.toLong()), ComEsegui[0]->height());

    // The first caption goes to the existing button, and each further caption adds one.
    const QStringList pulsanti = pulsantiMsgCom(r);
    ComEsegui[0]->setText(pulsanti.front());
    for (qsizetype i = 1; i < pulsanti.size(); ++i)
        aggiungiPulsante(pulsanti[i]);
    const int n = static_cast<int>(ComEsegui.size());
    // With no third command, the first button is the default; with exactly two buttons, Esc
    // answers with the second (m_annulla 1, result 2).
    if (r.pvCom3.isEmpty()) {
        ComEsegui[0]->setDefault(true);
        if (n == 2)
            m_annulla = 1;
    }
    // With three buttons the close box is removed; closeEvent also refuses to close.
    if (n == 3)
        setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);

    if (!r.pvFontSize.isEmpty()) {
        QFont f = LabMessaggio->font();
        f.setPointSizeF(r.pvFontSize.toDouble());
        LabMessaggio->setFont(f);
        txtMessaggio->setFont(f);
    }
    // The text is measured after the font-size change, with the font the label or the box will
    // show.
    const QString testo = testoVisibile(r.psLabel);
    const QFontMetrics fm(LabMessaggio->font());

    // The layout works in twips, so pixel sizes are converted before it is called.
    MisureMsgCom m;
    m.larghezzaSchermo = ScreenWidth();
    m.altezzaUtile = PosizioneSopraBarra();
    m.larghezzaPulsante = TwipsX(ComEsegui[0]->width());
    m.altezzaPulsante = TwipsY(ComEsegui[0]->height());
    m.topEtichetta = TwipsY(LabMessaggio->y());
    m.topTesto = TwipsY(txtMessaggio->y());
    m.piLargForm = r.piLargForm;
    m.piLatiForm = r.piLatiForm;
    m.pulsanti = n;
    m.sempreTesto = r.pbSempreTxt;
    // A width of 0 or less measures unwrapped lines in a 2^20-pixel box; a positive width in twips
    // wraps at that width. One pixel is added to the width. testo and fm are captured by
    // reference, so this works only during calcolaLayoutMsgCom.
    m.misuraMessaggio = [&](int larghezza) {
        const int flags = Qt::TextExpandTabs | (larghezza > 0 ? Qt::TextWordWrap : 0);
        const QRect b = fm.boundingRect(QRect(0, 0, larghezza > 0 ? PixelX(larghezza) : 1 << 20, 1 << 20), flags, testo);
        return QSize(TwipsX(b.width() + 1), TwipsY(b.height()));
    };
    m_layout = calcolaLayoutMsgCom(m);

    // Either the scrolling box or the label shows the message, never both.
    if (m_layout.casellaTesto) {
        LabMessaggio->hide();
        txtMessaggio->setGeometry(PixelRect(m_layout.testo));
        txtMessaggio->setPlainText(testo);
        txtMessaggio->show();
    } else {
        LabMessaggio->setWordWrap(m_layout.aCapo);
        LabMessaggio->setText(testo);
        LabMessaggio->setGeometry(PixelRect(m_layout.etichetta));
        LabMessaggio->show();
    }
    for (int i = 0; i < n; ++i) {
        const QPoint p = m_layout.pulsanti[static_cast<size_t>(i)];
        ComEsegui[static_cast<size_t>(i)]->move(PixelX(p.x()), PixelY(p.y()));
        ComEsegui[static_cast<size_t>(i)]->show();
    }
    // the client area; the window system adds its borders around it
    setFixedSize(PixelX(m_layout.larghezzaInterna), PixelY(m_layout.altezzaInterna));
    const QRect utile = geometriaSchermo().disponibile;
    // The dialog is centred in the usable area; the top is clamped to 0, so a 900-pixel dialog in
    // a 700-pixel area starts at the top (-100 becomes 0).
    move(utile.left() + (utile.width() - width()) / 2, utile.top() + std::max(0, (utile.height() - height()) / 2));

    // piComDefault counts from 1; out of range it falls back to the first button (3 with two
    // buttons gives index 0).
    m_iniziale = r.piComDefault >= 1 && r.piComDefault <= n ? r.piComDefault - 1 : 0;
    if (m_iniziale > 0)
        QWidget::setTabOrder(ComEsegui[static_cast<size_t>(m_iniziale)], ComEsegui[0]);
}

int DialogoMsgCom::mostra()
{
    // The pointer is restored only when it was changed; self tells whether the dialog survived
    // exec, and 0 is returned if it did not.
    const int16_t puntatore = MousePointer();
    if (puntatore != kPuntatorePredefinito)
        ImpostaMousePointer(kPuntatorePredefinito);
    QPointer<DialogoMsgCom> self(this);
    exec();
    if (puntatore != kPuntatorePredefinito)
        ImpostaMousePointer(puntatore);
    if (!self)
        return 0;
    return UtilGenerali::ValoreNonNullo(Variant(txtComRit), true, true).toInteger();
}

void DialogoMsgCom::ComEsegui_Click(int Index)
{
    // Hiding the dialog ends exec in mostra, which then reads txtComRit.
    txtComRit = QString::number(Index + 1);
    hide();
}

void DialogoMsgCom::reject()
{
    // Esc does nothing unless an Esc button was set, and then the dialog stays open.
    if (m_annulla >= 0)
        ComEsegui_Click(m_annulla);
}

void DialogoMsgCom::closeEvent(QCloseEvent *e)
{
    // With three buttons, closing is refused; otherwise the close box answers with the Esc button
    // or the last button (one button gives result 1).
    const int n = static_cast<int>(ComEsegui.size());
    if (n == 3) {
        e->ignore();
        return;
    }
    // the close box is the Esc button, or the only button there is
    ComEsegui_Click(m_annulla >= 0 ? m_annulla : n - 1);
    e->accept();
}

void DialogoMsgCom::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Focus goes to the chosen initial button each time the dialog is shown.
    ComEsegui[static_cast<size_t>(m_iniziale)]->setFocus(Qt::OtherFocusReason);
}

// Installed on the dialog, the text box and each button; only key presses are looked at, and one
// handled by GestioneF1 stops there.
bool DialogoMsgCom::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    bool gestito = false;
    guarded("frmMsgCom::Form_KeyDown", [&] {
        const auto *k = static_cast<QKeyEvent *>(e);
        int16_t codice = KeyCodeVb(*k);
        gestito = GestioneF1(codice, ShiftVb(k->modifiers()), this, -1);
    });
    return gestito || QDialog::eventFilter(o, e);
}

DialogoMsgCom *DialoghiQt::aperto()
{
    return dialogoAperto();
}

int DialoghiQt::msgCom(const RichiestaMsgCom &richiesta)
{
    // A visible dialog already open makes the new request answer 0 without showing anything.
    if (dialogoAperto() && dialogoAperto()->isVisible())
        return 0;
    auto dialogo = std::make_unique<DialogoMsgCom>();
    // Recorded before prepara, so aperto() finds the dialog while it is built and shown; it is
    // cleared before the dialog is destroyed at return.
    dialogoAperto() = dialogo.get();
    dialogo->prepara(richiesta);
    // The sound plays after the layout and before the dialog appears.
    if (richiesta.pbSuona)
        SuonoAvviso();
    const int risultato = dialogo->mostra();
    dialogoAperto() = nullptr;
    return risultato;
}

int DialoghiQt::MsgBox(const QString &testo, PulsantiMsg pulsanti, IconaMsg icona, const QString &titolo)
{
    QMessageBox box;
    box.setWindowTitle(titolo.isEmpty() ? titoloApplicazione() : titolo);
    box.setText(testoVisibile(testo));
    box.setTextFormat(Qt::PlainText);
    switch (icona) {
    case IconaMsg::Errore: box.setIcon(QMessageBox::Critical); break;
    case IconaMsg::Domanda: box.setIcon(QMessageBox::Question); break;
    case IconaMsg::Esclamazione: box.setIcon(QMessageBox::Warning); break;
    case IconaMsg::Informazione: box.setIcon(QMessageBox::Information); break;
    case IconaMsg::Nessuna: break;
    }
    struct Pulsante {
        QString testo;
        int risposta;
        QMessageBox::ButtonRole ruolo;
    };
    std::vector<Pulsante> elenco;
    const Pulsante ok{QStringLiteral("OK"), RispostaMsg::Ok, QMessageBox::AcceptRole};
    const Pulsante annulla{QStringLiteral("Annulla"), RispostaMsg::Annulla, QMessageBox::RejectRole};
    const Pulsante si{QStringLiteral("&Sì"), RispostaMsg::Si, QMessageBox::YesRole};
    const Pulsante no{QStringLiteral("&No"), RispostaMsg::No, QMessageBox::NoRole};
    const Pulsante riprova{QStringLiteral("&Riprova"), RispostaMsg::Riprova, QMessageBox::AcceptRole};
    switch (pulsanti) {
    case PulsantiMsg::Ok: elenco = {ok}; break;
    case PulsantiMsg::OkAnnulla: elenco = {ok, annulla}; break;
    case PulsantiMsg::SiNo: elenco = {si, no}; break;
    case PulsantiMsg::SiNoAnnulla: elenco = {si, no, annulla}; break;
    case PulsantiMsg::RiprovaAnnulla: elenco = {riprova, annulla}; break;
    }
    std::vector<std::pair<QAbstractButton *, int>> risposte;
    for (const Pulsante &p : elenco)
        risposte.emplace_back(box.addButton(p.testo, p.ruolo), p.risposta);
    // The first button listed is the default; the cast holds because addButton with a caption
    // creates a QPushButton.
    box.setDefaultButton(static_cast<QPushButton *>(risposte.front().first));
    // Esc and the close box: Cancel when there is one, else the only button; a Yes/No
    // question without Cancel cannot be closed without an answer.
    if (pulsanti != PulsantiMsg::SiNo)
        box.setEscapeButton(risposte.back().first);
    const int16_t puntatore = MousePointer();
    if (puntatore != kPuntatorePredefinito)
        ImpostaMousePointer(kPuntatorePredefinito);
    box.exec();
    if (puntatore != kPuntatorePredefinito)
        ImpostaMousePointer(puntatore);
    // A close without any button pressed matches no entry and gets rispostaSenzaSceltaMsgBox's
    // answer.
    for (const auto &[b, risposta] : risposte)
        if (box.clickedButton() == b)
            return risposta;
    return rispostaSenzaSceltaMsgBox(pulsanti);
}

std::optional<QString> DialoghiQt::InputBox(const QString &prompt, const QString &titolo, const QString &predefinito)
{
    bool ok = false;
    const QString testo = QInputDialog::getText(nullptr, titolo.isEmpty() ? titoloApplicazione() : titolo,
                                                testoVisibile(prompt), QLineEdit::Normal, predefinito, &ok);
    // Cancel gives nullopt, which an empty confirmed text does not.
    if (!ok)
        return std::nullopt;
    return testo;
}
