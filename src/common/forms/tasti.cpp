/*
 * Gives a form key preview. An event filter installed on the form and on every child widget,
 * including ones added later, first passes each key press on the focused widget to the form's
 * Form_KeyDown and Form_KeyPress. ImpostaKeyPreview creates or removes the single filter, found by
 * object name among the form's direct children, and records the state in the KeyPreview property.
 */
#include "tasti.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

TastiForm::~TastiForm() = default;

namespace {

const char *const kProprieta = "KeyPreview";
const char *const kNomeFiltro = "AnteprimaTasti";

// Sees the keys of the form's widgets before they do. Each key is handled once, on the widget
// that has the focus (the key then travels up to the containers, which are passed over).
class AnteprimaTasti : public QObject {
public:
    // Parented to the form, so Qt deletes it along with the form.
    explicit AnteprimaTasti(QWidget *form) : QObject(form), m_form(form)
    {
        setObjectName(QString::fromLatin1(kNomeFiltro));
        copri(form);
    }

    void copri(QWidget *w)
    {
        w->installEventFilter(this);
        for (QWidget *figlio : w->findChildren<QWidget *>())
            figlio->installEventFilter(this);
    }
    void scopri()
    {
        m_form->removeEventFilter(this);
        for (QWidget *figlio : m_form->findChildren<QWidget *>())
            figlio->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        // A widget added later gets the filter, and so do its existing children; the event itself
        // is not consumed.
        if (evento->type() == QEvent::ChildAdded) {
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(evento)->child()))
                copri(w);
            return false;
        }
        // Key presses that the filter resends itself pass straight through.
        if (evento->type() != QEvent::KeyPress || m_iniettando)
            return false;
        auto *w = qobject_cast<QWidget *>(oggetto);
        QWidget *fuoco = QApplication::focusWidget();
        // With no focus widget, only key presses on the form itself are previewed.
        if (!w || (fuoco ? w != fuoco : w != m_form))
            return false;
        // a dialog the form opened is a window of its own: its keys are its own (Enter presses
        // its default button), not the form's
        if (!m_form || w->window() != m_form->window())
            return false;
        auto *form = dynamic_cast<TastiForm *>(m_form.data());
        if (!form)
            return false;
        const auto *tasto = static_cast<QKeyEvent *>(evento);

        int16_t codice = KeyCodeVb(*tasto);
        if (codice != 0) {
            form->Form_KeyDown(codice, ShiftVb(tasto->modifiers()));
            // When Form_KeyDown sets the code to 0, the key is consumed.
            if (codice == 0)
                return true;
        }
        int16_t carattere = carattereDi(*tasto);
        if (carattere == 0)
            return false;
        const int16_t prima = carattere;
        form->Form_KeyPress(carattere);
        // An unchanged character lets the original event go on. A 0 swallows it. Any other value
        // is sent as a new key press carrying that text, and m_iniettando keeps the filter from
        // handling that press again.
        if (carattere == prima)
            return false;
        if (carattere != 0) {
            const QString testo(QChar(static_cast<char16_t>(carattere)));
            QKeyEvent sostituto(QEvent::KeyPress, 0, tasto->modifiers() & ~Qt::KeypadModifier, testo);
            m_iniettando = true;
            QCoreApplication::sendEvent(w, &sostituto);
            m_iniettando = false;
        }
        return true;
    }

private:
    static int16_t carattereDi(const QKeyEvent &tasto)
    {
        // Return, Enter and Escape give 13 and 27 whatever text the event carries. Other keys need
        // exactly one character of text, or they give 0.
        if (tasto.key() == Qt::Key_Return || tasto.key() == Qt::Key_Enter)
            return 13;
        if (tasto.key() == Qt::Key_Escape)
            return 27;
        const QString t = tasto.text();
        return t.size() == 1 ? static_cast<int16_t>(t.at(0).unicode()) : int16_t(0);
    }

    QPointer<QWidget> m_form;
    bool m_iniettando = false;
};

} // namespace

void ImpostaKeyPreview(QWidget *form, bool attivo)
{
    auto *esistente =
        dynamic_cast<AnteprimaTasti *>(form->findChild<QObject *>(QString::fromLatin1(kNomeFiltro), Qt::FindDirectChildrenOnly));
    if (attivo && !esistente)
        new AnteprimaTasti(form);
    else if (!attivo && esistente) {
        // Removes the filter from every widget before deleting it.
        esistente->scopri();
        delete esistente;
    }
    form->setProperty(kProprieta, attivo);
}

bool KeyPreview(const QWidget *form)
{
    return form->property(kProprieta).toBool();
}
