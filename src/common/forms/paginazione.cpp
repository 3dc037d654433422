/*
 * Routes the navigation keys of paged forms to toolbar commands. For each paging area the form
 * enables, GestTastiNavig runs a handler that picks a button key: the one given by the caller, an
 * Alt+key mapping, or the paging object's own map. The handler finds the action of that name on
 * the area's toolbar and fires it through ButtonComando. Areas run in a fixed order: commands,
 * then lists (which can end the handling), then rows. The pulsante and pulsante2 strings are
 * shared by reference, so a key chosen at one stage is seen by the later ones.
 */
#include "paginazione.h"

#include "caselletesto.h"
#include "controlli.h"
#include "forms.h"
#include "tasti.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

OggettoPaginazione::~OggettoPaginazione() = default;
FormPaginata::~FormPaginata() = default;

FormPaginata &formPaginata(QWidget *form)
{
    // Any non-FormPaginata raises a not-supported error naming ogComPag, whichever accessor the
    // caller needed.
    auto *f = dynamic_cast<FormPaginata *>(form);
    if (!f)
        throw erroreMetodoNonSupportato(NomeForm(form) + QStringLiteral(".ogComPag"));
    return *f;
}

QAction *Pulsante(QWidget *barra, const QString &chiave)
{
    if (barra) {
        for (QAction *a : barra->actions()) {
            // A missing toolbar, or no action whose name matches the key, raises 35601 with the
            // key as detail.
            if (textEquals(a->objectName(), chiave))
                return a;
        }
    }
    throw AppError(35601, QStringLiteral("Elemento non trovato"), chiave);
}

namespace {

bool attivoEVisibile(QAction *a)
{
    return a->isEnabled() && a->isVisible();
}

OggettoPaginazione &oggetto(OggettoPaginazione *o, const char *nome)
{
    if (!o)
        throw AppError::standard(ErrNum::ObjectNotSet, QString::fromLatin1(nome));
    return *o;
}

QString tastoAlt(int16_t codice)
{
    switch (codice) {
    case Tasto::PagSu: return QStringLiteral("Precedente");
    case Tasto::PagGiu: return QStringLiteral("Successivo");
    case Tasto::Inizio: return QStringLiteral("Inizio");
    case Tasto::Fine: return QStringLiteral("Fine");
    default: return {};
    }
}

void comandi(int16_t &KeyCode, int16_t Shift, FormPaginata &f, QString &pulsante, QString &pulsante2, int16_t nuovaRicerca)
{
    OggettoPaginazione &pag = oggetto(f.ogComPag(), "ogComPag");
    // When the caller gave no button, Alt with PgUp, PgDn, Home or End maps to the navigation
    // buttons.
    if (Shift == kShiftAlt && pulsante.isEmpty())
        pulsante = tastoAlt(KeyCode);
    if (!pulsante.isEmpty()) {
        QAction *a = Pulsante(f.tolComPag(), pulsante);
        // This button needs only to be enabled, while pulsante2 must also be visible.
        if (a->isEnabled())
            f.ButtonComando(a->objectName());
    }
    // The paging object's own Alt map is consulted only when no button has been chosen.
    if (Shift == kShiftAlt && pulsante.isEmpty() && pulsante2.isEmpty())
        pulsante2 = pag.TastoPremuto(KeyCode);
    if (!pulsante2.isEmpty()) {
        QAction *a = Pulsante(f.tolComPag(), pulsante2);
        if (attivoEVisibile(a))
            f.ButtonComando(a->objectName());
        // A second button ends the command handling, so the F10 logic below is skipped.
        return;
    }
    if (Shift != 0 || KeyCode != Tasto::F10)
        return;
    // F10 with no modifier starts a search when oiFlagOpe is 0. Otherwise it saves if Salva is
    // usable and lets pending events run. It then searches again when the operation was 1, or was
    // 2 and is now 1, VarDati(-1) is empty and nuovaRicerca is non-zero.
    if (pag.oiFlagOpe == 0) {
        f.ButtonComando(QStringLiteral("Ricerca"));
    } else {
        const int16_t prima = pag.oiFlagOpe;
        QAction *salva = Pulsante(f.tolComPag(), QStringLiteral("Salva"));
        if (attivoEVisibile(salva)) {
            f.ButtonComando(salva->objectName());
            QCoreApplication::processEvents();
        }
        if ((prima == 1 || (prima == 2 && pag.oiFlagOpe == 1)) && UtilGenerali::Vuoto(pag.VarDati(-1), vbString, 1, false)
            && nuovaRicerca != 0)
            f.ButtonComando(QStringLiteral("Ricerca"));
    }
    // Only the F10 path clears the key code.
    KeyCode = 0;
}

// True when the procedure ends here.
bool elenchi(int16_t KeyCode, int16_t Shift, FormPaginata &f, QString &pulsante, QString &pulsante2)
{
    // Without modifiers, Up and Down pick Precedente or Successiva.
    if (Shift == 0 && pulsante.isEmpty()) {
        if (KeyCode == Tasto::Su)
            pulsante = QStringLiteral("Precedente");
        else if (KeyCode == Tasto::Giu)
            pulsante = QStringLiteral("Successiva");
    }
    if (!pulsante.isEmpty()) {
        // Any chosen button returns true, so GestTastiNavig stops and the row handler never sees
        // the key.
        f.ButtonComando(pulsante);
        return true;
    }
    if (Shift == kShiftAlt && pulsante2.isEmpty())
        pulsante2 = oggetto(f.ogLisPag(), "ogLisPag").TastoPremuto(KeyCode);
    if (!pulsante2.isEmpty()) {
        QAction *a = Pulsante(f.tolComlin(), pulsante2);
        if (attivoEVisibile(a))
            f.ButtonComando(a->objectName());
    }
    return false;
}

void righe(int16_t KeyCode, int16_t Shift, FormPaginata &f, QString &pulsante, QString &pulsante2)
{
    bool multiRiga = false;
    // In a multi-line box whose text is not wholly selected, arrows and page keys stay in the box.
    if (const QWidget *attivo = QApplication::focusWidget())
        multiRiga = eMultiRiga(attivo) && TestoCasella(attivo).size() != SelLength(attivo);
    if (Shift == 0 && pulsante.isEmpty() && !multiRiga) {
        switch (KeyCode) {
        case Tasto::PagSu: pulsante = QStringLiteral("PageUp"); break;
        case Tasto::PagGiu: pulsante = QStringLiteral("PageDown"); break;
        case Tasto::Su: pulsante = QStringLiteral("Precedente"); break;
        case Tasto::Giu: pulsante = QStringLiteral("Successiva"); break;
        default: break;
        }
    }
    if (!pulsante.isEmpty()) {
        f.ButtonComando(pulsante);
        return;
    }
    if (Shift == kShiftAlt && pulsante2.isEmpty()) {
        pulsante2 = oggetto(f.ogLinPag(), "ogLinPag").TastoPremuto(KeyCode);
        if (!pulsante2.isEmpty()) {
            QAction *a = Pulsante(f.tolLinPag(), pulsante2);
            if (attivoEVisibile(a))
                f.ButtonComando(a->objectName());
        }
    }
}

} // namespace

Variant GestTastiNavig(int16_t &KeyCode, int16_t Shift, QWidget *form, int16_t conComPag, int16_t, int16_t conLinPag,
                       int16_t, int16_t conLisPag, int16_t, const Variant &, QString &pulsante, QString &pulsante2,
                       int16_t nuovaRicerca)
{
    // Does nothing unless at least one of the three areas is enabled with -1.
    if (conComPag != -1 && conLisPag != -1 && conLinPag != -1)
        return Variant(int16_t(0));
    FormPaginata &f = formPaginata(form);
    if (conComPag == -1)
        comandi(KeyCode, Shift, f, pulsante, pulsante2, nuovaRicerca);
    if (conLisPag == -1 && elenchi(KeyCode, Shift, f, pulsante, pulsante2))
        return Variant(int16_t(0));
    if (conLinPag == -1)
        righe(KeyCode, Shift, f, pulsante, pulsante2);
    return Variant(int16_t(0));
}
