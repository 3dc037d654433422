/*
 * Handles the keyboard for all forms. GestTastiCtrl deals with F1 help, Ctrl shortcuts sent to the
 * menu server, Ctrl+Alt find and replace in the focused text box, and Enter moving the focus.
 * FiltraTasto then filters the characters that result. GestTastiCtrl records the last key, its
 * modifiers and gbInvioNelCampo, and FiltraTasto reads them for the following character, so
 * key-down handling must come first. Find and replace keeps its search text, replacement and case
 * mode in TrovaSostituisci between calls.
 */
#include "tastiera.h"

#include "caselletesto.h"
#include "contesto.h"
#include "dialoghi.h"
#include "fuoco.h"
#include "menuclient.h"
#include "modhtmlhelp.h"
#include "tasti.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>

int16_t giUltimoTasto = 0;
int16_t giUltimoShift = 0;
bool gbInvioNelCampo = false;
DatiTrovaSostituisci TrovaSostituisci;

namespace {

QWidget *controlloAttivo()
{
    return QApplication::focusWidget();
}

// Whether the control is, or lies in, a data grid.
bool inGriglia(const QWidget *w)
{
    // Climbs the parents up to the window, without testing the window itself.
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    }
    return false;
}

// A multi-line box whose text is not wholly selected keeps its Enter.
bool invioNelMultiRiga(const QWidget *w)
{
    return w && eMultiRiga(w) && TestoCasella(w).size() != SelLength(w);
}

Qt::CaseSensitivity sensibilita()
{
    // A Confronto of 0 means case-sensitive; GestTastiCtrl sets it to 1 when it is empty.
    return TrovaSostituisci.Confronto.toInteger() == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Asks a text; nullopt when the box is cancelled or left empty.
std::optional<QString> chiedi(const QString &prompt, const QString &predefinito)
{
    const std::optional<QString> r = dialoghi().InputBox(prompt, QString(), predefinito);
    // An empty answer counts the same as a cancel.
    if (!r || UtilGenerali::Vuoto(Variant(*r), vbString, 1, false))
        return std::nullopt;
    return r;
}

// Find and replace in the active text box (Ctrl+Alt with F, S, PgUp, PgDn).
void trovaSostituisci(QWidget *casella, int16_t tasto, int16_t shift)
{
    // d is the direction: 1 or -1 searches the whole text forward or backward, and 2 or -2
    // searches after or before the selection. s0 is the offset of t within the box.
    int d = 0;
    int s0 = 0;
    QString t;
    if (tasto == Tasto::F || tasto == Tasto::S) {
        const auto cerca = chiedi(QStringLiteral("Stringa da cercare"), TrovaSostituisci.Cerca);
        if (!cerca)
            return;
        TrovaSostituisci.Cerca = *cerca;
        t = TestoCasella(casella);
        // A shift of 7 searches backward; any other shift searches forward.
        d = shift == 7 ? -1 : 1;
    }
    // PgUp and PgDn repeat the last search; with no search text, nothing happens.
    if (TrovaSostituisci.Cerca.isEmpty())
        return;
    if (tasto == Tasto::S) {
        const auto sostituto = chiedi(QStringLiteral("Sostituire con"), TrovaSostituisci.Sostituisci);
        if (!sostituto)
            return;
        TrovaSostituisci.Sostituisci = *sostituto;
    }
    if (tasto == Tasto::PagSu)
        d = -2;
    if (tasto == Tasto::PagGiu)
        d = 2;

    const QString &cercato = TrovaSostituisci.Cerca;
    const QString &sostituto = TrovaSostituisci.Sostituisci;
    bool sostituisciDopo = false;
    // If the selection already equals the search text, it is replaced and the new text selected,
    // and Ctrl+Alt+S then moves on to the next match. Otherwise the replacement is made on the
    // match found below.
    if (tasto == Tasto::S || (shift == 7 && (tasto == Tasto::PagSu || tasto == Tasto::PagGiu))) {
        if (textEquals(SelText(casella), cercato)) {
            const int inizio = SelStart(casella);
            SostituisciSelezione(casella, sostituto);
            Seleziona(casella, inizio, static_cast<int>(sostituto.size()));
            if (tasto == Tasto::S)
                d = shift == 7 ? -2 : 2;
        } else {
            sostituisciDopo = true;
        }
    }
    // For example, with the selection starting at 10, a forward search takes t from index 11 with
    // s0 at 11, so a match at p 3 selects from 13.
    if (d == -2) {
        t = TestoCasella(casella).left(SelStart(casella));
        s0 = 0;
    } else if (d == 2) {
        t = TestoCasella(casella).mid(SelStart(casella) + 1);
        s0 = SelStart(casella) + 1;
    }
    const int32_t confronto = sensibilita() == Qt::CaseSensitive ? 0 : 1;
    // p is 1-based in both directions, and 0 means not found.
    const int p = d < 0 ? UtilGenerali::CercaIndietro(static_cast<int32_t>(t.size()), t, cercato, confronto)
                        : static_cast<int>(t.indexOf(cercato, 0, sensibilita())) + 1;
    if (p == 0) {
        dialoghi().MsgBox(QStringLiteral("Testo non trovato"), PulsantiMsg::Ok, IconaMsg::Nessuna, QString());
        return;
    }
    Seleziona(casella, p - 1 + s0, static_cast<int>(cercato.size()));
    if (sostituisciDopo) {
        SostituisciSelezione(casella, sostituto);
        Seleziona(casella, p - 1 + s0, static_cast<int>(sostituto.size()));
    }
}

} // namespace

Variant FiltraTasto(int16_t KeyAscii, QWidget *, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t)
{
    // The keypad point becomes a comma when gsTastierinoVirgola is "S" and the last key down was
    // the keypad point with a shift of 0 or less.
    if (KeyAscii == u'.' && textEquals(gsTastierinoVirgola, u"S") && giUltimoTasto == Tasto::PuntoTastierino
        && giUltimoShift <= 0)
        return Variant(static_cast<int16_t>(u','));
    // Escape is always swallowed. Enter is swallowed unless GestTastiCtrl left it in a multi-line
    // box.
    if ((KeyAscii == Tasto::Invio && !gbInvioNelCampo) || KeyAscii == Tasto::Esc)
        return Variant(int16_t(0));
    return Variant(KeyAscii);
}

Variant GestTastiCtrl(int16_t &KeyCode, int16_t Shift, QWidget *form, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                      const Variant &, int16_t invioEsceDaGriglia, int16_t invioRestaNelMultiRiga)
{
    // F1 is handled first; when handled, the result is 1 and the other handling is skipped.
    if (GestioneF1(KeyCode, Shift, form, -1))
        return Variant(int16_t(1));
    int16_t risultato = 0;
    giUltimoTasto = KeyCode;
    giUltimoShift = Shift;

    if (Shift == kShiftCtrl || Shift == kShiftCtrl + kShiftMaiusc) {
        // Ctrl+Shift is sent as the negated key code.
        const int16_t k = Shift == kShiftCtrl ? KeyCode : static_cast<int16_t>(-KeyCode);
        const Variant risposta = ggMenuClient->InviaComando(QStringLiteral("TastiCtrl"), QStringLiteral("Tutti"), Variant(k));
        const QString a = risposta.text();
        // A reply of 1 means the menu server handled the key. A reply starting with D or N carries
        // text after its first character, which goes into the focused control named "txt": into
        // the selection of a multi-line box, otherwise replacing its text.
        if (Variant::compare(UtilGenerali::ValoreNonNullo(risposta, true, true), Variant(int16_t(1))) == 0) {
            KeyCode = 0;
            risultato = 1;
        } else if (a.startsWith(QLatin1Char('D')) || a.startsWith(QLatin1Char('N'))) {
            const QString x = a.mid(1).trimmed();
            QWidget *attivo = controlloAttivo();
            if (attivo && attivo->objectName() == QLatin1String("txt")) {
                if (eMultiRiga(attivo))
                    SostituisciSelezione(attivo, x);
                else
                    ImpostaTestoCasella(attivo, x);
            }
            if (form)
                form->activateWindow();
            KeyCode = 0;
            risultato = 1;
        }
    }

    if (Shift == kShiftCtrl + kShiftAlt || Shift == kShiftCtrl + kShiftAlt + kShiftMaiusc) {
        // The right Windows key sets case-insensitive comparison when the shift is 6, and
        // case-sensitive otherwise.
        if (KeyCode == Tasto::WinDestro)
            TrovaSostituisci.Confronto = Variant(int16_t(Shift == 6 ? 1 : 0));
        if (TrovaSostituisci.Confronto.isEmpty())
            TrovaSostituisci.Confronto = Variant(int16_t(1));
        QWidget *casella = controlloAttivo();
        if (casella && eCasellaTesto(casella)
            && (KeyCode == Tasto::F || KeyCode == Tasto::S || KeyCode == Tasto::PagSu || KeyCode == Tasto::PagGiu)) {
            // Errors during find and replace are dropped, and the key is still consumed.
            try {
                trovaSostituisci(casella, KeyCode, Shift);
            } catch (const AppError &) {
            }
            KeyCode = 0;
            return Variant(int16_t(1));
        }
    }

    if (KeyCode == Tasto::Invio && (Shift == 0 || Shift == kShiftMaiusc)) {
        try {
            QWidget *attivo = controlloAttivo();
            // Enter stays in a multi-line box only when invioRestaNelMultiRiga is non-zero and the
            // text is not wholly selected. Otherwise it moves the focus, except inside a grid when
            // invioEsceDaGriglia is not -1.
            const bool resta = invioRestaNelMultiRiga != 0 && invioNelMultiRiga(attivo);
            // Recorded for FiltraTasto, which lets the Enter character through only when this is
            // true.
            gbInvioNelCampo = resta;
            if (!resta && (invioEsceDaGriglia == -1 || !inGriglia(attivo))) {
                SpostaFuoco(1, Shift);
                gbInvioNelCampo = false;
                KeyCode = 0;
                risultato = 1;
            }
        } catch (const AppError &) {
        }
    }
    return Variant(risultato);
}
