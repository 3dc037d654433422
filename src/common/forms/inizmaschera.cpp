/*
 * Prepares a program form when it opens, then finishes its layout after it loads. InizMaschera
 * recolours the form and its button-coloured controls, shows a loading notice, adds the company
 * description to the title, turns on key preview, reads the read-only switch and scales the form
 * to the screen. AdattaRisVid then restores the saved window state, passes the read/write flag to
 * the paging objects, removes the notice and adapts the layout again. Both reach the paging
 * objects through flags that count as set only at -1. Most steps swallow AppError, so one failing
 * control or object does not stop the rest.
 */
#include "inizmaschera.h"

#include "colori.h"
#include "contesto.h"
#include "datiditta.h"
#include "finestraconnessione.h"
#include "formprogramma.h"
#include "paginazione.h"
#include "risvid.h"
#include "tasti.h"
#include "utilgenerali.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

constexpr int32_t kColPulsante = static_cast<int32_t>(0x8000000Fu);
constexpr int32_t kColFinestra = static_cast<int32_t>(0x80000005u);

// Runs the step and discards only AppError; any other exception still propagates to the caller.
template <typename F>
void ignora(F &&istruzione) noexcept
{
    try {
        istruzione();
    } catch (const AppError &) {
    }
}

bool vero(int16_t flag)
{
    return flag == -1;
}

// The form's controls: its named child widgets (the toolkit's own parts have no name, or one
// beginning with "qt_").
QList<QWidget *> controlli(QWidget *form)
{
    QList<QWidget *> elenco;
    // findChildren searches recursively, so controls nested inside containers are included.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            elenco << w;
    }
    return elenco;
}

int32_t coloreProgettato(const QWidget *c)
{
    // An explicit BackColor property wins. Otherwise the widget class decides. Scroll areas are
    // tested before QFrame because they derive from it; reversing the tests would treat them as
    // button-coloured.
    if (c->property("BackColor").isValid())
        return BackColor(c);
    if (qobject_cast<const QAbstractScrollArea *>(c) || qobject_cast<const QLineEdit *>(c))
        return kColFinestra;
    if (qobject_cast<const QLabel *>(c) || qobject_cast<const QAbstractButton *>(c) || qobject_cast<const QGroupBox *>(c)
        || qobject_cast<const QFrame *>(c))
        return kColPulsante;
    return kColFinestra;
}

QString parametriLancio(const QWidget *form)
{
    // A FormProgramma carries the launch switches as a member; any other form can carry them as a
    // dynamic property, which is empty when absent.
    if (const auto *p = dynamic_cast<const FormProgramma *>(form))
        return p->osParam;
    return form->property("osParam").toString();
}

// The paging objects the flags name, in the order the set-up reaches them.
std::vector<OggettoPaginazione *> oggettiPaginazione(QWidget *form, int16_t conComPag, int16_t conComlin,
                                                     int16_t conLinPag, int16_t conLisPag)
{
    std::vector<OggettoPaginazione *> oggetti;
    // Returning early means a form with no paging flag is never required to be a FormPaginata,
    // which formPaginata would otherwise reject by throwing.
    if (!vero(conComPag) && !vero(conComlin) && !vero(conLinPag) && !vero(conLisPag))
        return oggetti;
    FormPaginata &f = formPaginata(form);
    if (vero(conComPag))
        oggetti.push_back(f.ogComPag());
    if (vero(conLinPag))
        oggetti.push_back(f.ogLinPag());
    // The list flag also adds ogComlin. With all four flags at -1 the order is ComPag, LinPag,
    // LisPag, Comlin, Comlin, so ogComlin receives the parameter twice.
    if (vero(conLisPag)) {
        oggetti.push_back(f.ogLisPag());
        oggetti.push_back(f.ogComlin());
    }
    if (vero(conComlin))
        oggetti.push_back(f.ogComlin());
    return oggetti;
}

void impostaSuPaginazione(QWidget *form, int16_t conComPag, int16_t conComlin, int16_t conLinPag, int16_t conLisPag,
                          const QString &nome, const Variant &valore)
{
    for (OggettoPaginazione *o : oggettiPaginazione(form, conComPag, conComlin, conLinPag, conLisPag)) {
        // A null object raises ObjectNotSet inside ignora, so it is skipped and the other objects
        // still receive the parameter.
        ignora([&] {
            if (!o)
                throw AppError::standard(ErrNum::ObjectNotSet);
            o->ovLeggiPar(nome, valore);
        });
    }
}

} // namespace

Variant TitoloConDitta(const QString &titolo, const std::optional<Variant> &testo)
{
    // Without a text, the company description gsDescAzie follows; for example, "Ordini" becomes
    // "Ordini - " followed by that description.
    return Variant(titolo + QStringLiteral(" - ") + (testo ? testo->text() : gsDescAzie));
}

void InizMaschera(QWidget *form, int16_t conComPag, int16_t conComlin, int16_t conLinPag, int16_t, int16_t conLisPag,
                  int16_t, int16_t solaLettura, int16_t senzaAvviso, int16_t fattore, const QString &esclusioni)
{
    // A form colour of 0 leaves every designed colour unchanged.
    if (glColBackForm != 0) {
        ignora([&] { ImpostaBackColor(form, glColBackForm); });
        for (QWidget *c : controlli(form)) {
            ignora([&] {
                // Names are matched case-insensitively with a trailing comma, so the list must
                // read "name1,name2," with a comma after the last name as well.
                if (!esclusioni.contains(c->objectName() + QLatin1Char(','), Qt::CaseInsensitive)
                    && coloreProgettato(c) == kColPulsante)
                    ImpostaBackColor(c, glColBackForm);
            });
        }
    }

    // The designed caption is saved before the title changes, because both the notice text and the
    // new title are built from it.
    const QString captionProgettata = form->windowTitle();
    // Only 0 shows the notice; AdattaRisVid unloads it later when its tieniAvviso is 0.
    if (senzaAvviso == 0) {
        ignora([&] {
            MostraVersione(true, false);
            FinestraConnessione &avviso = finestraConn();
            avviso.Mostra();
            const QString caption = QStringLiteral("Caricamento maschera");
            avviso.ImpostaCaption(caption);
            avviso.ImpostaNomeDb(caption + QLatin1Char(' ') + captionProgettata);
            avviso.Ridisegna();
        });
    }

    for (QLabel *l : form->findChildren<QLabel *>()) {
        l->setBuddy(nullptr); // an ampersand in the caption shows as itself
        l->setProperty("UseMnemonic", false);
    }
    form->setWindowTitle(TitoloConDitta(captionProgettata).text());
    ImpostaKeyPreview(form, true);
    // Only -1 reads the switch. "/RO" in the launch parameters gives oiAbilRW 0, and any other
    // value gives 1. Otherwise the property stays unset, and AdattaRisVid then reads it as 0.
    if (solaLettura == -1) {
        const bool soloLettura = UtilGenerali::ValoreOpzione(parametriLancio(form), QStringLiteral("RO")) == QLatin1String("/RO");
        form->setProperty("oiAbilRW", soloLettura ? 0 : 1);
    }

    if (fattore != 0) {
        ignora([&] {
            // f starts at -2 and is passed by reference to RisVidForm. The result goes to the
            // paging objects only when it is positive.
            double f = -2;
            const double calcolato = RisVidForm(form, true, f);
            if (calcolato > 0)
                impostaSuPaginazione(form, conComPag, conComlin, conLinPag, conLisPag, QStringLiteral("RisVid"),
                                     Variant(calcolato));
        });
    }
}

void AdattaRisVid(QWidget *form, int16_t conComPag, int16_t conComlin, int16_t conLinPag, int16_t, int16_t conLisPag,
                  int16_t, int16_t tieniAvviso, int16_t adatta, const std::optional<EccezioneRisVid> &eccezione)
{
    // Reads the saved window state: 1 minimises, 2 maximises and any other number restores the
    // normal state. Blank or non-numeric text leaves the state alone.
    const Variant stato(gsStatoFinestra);
    if (!gsStatoFinestra.trimmed().isEmpty() && stato.isNumeric()) {
        switch (stato.toInteger()) {
        case 1: form->setWindowState(Qt::WindowMinimized); break;
        case 2: form->setWindowState(Qt::WindowMaximized); break;
        default: form->setWindowState(Qt::WindowNoState); break;
        }
    }
    // Reads the property set by InizMaschera; if it was never set, this gives 0.
    const int16_t abilRW = static_cast<int16_t>(form->property("oiAbilRW").toInt());
    // Unlike in InizMaschera, a missing paging object here throws to the caller instead of being
    // skipped.
    if (vero(conComPag)) {
        OggettoPaginazione *o = formPaginata(form).ogComPag();
        if (!o)
            throw AppError::standard(ErrNum::ObjectNotSet);
        o->oiAbilRW = abilRW;
    }
    if (vero(conLinPag)) {
        OggettoPaginazione *o = formPaginata(form).ogLinPag();
        if (!o)
            throw AppError::standard(ErrNum::ObjectNotSet);
        o->oiAbilRW = abilRW;
        QString corrente, totale;
        // RecCorrSuTot fills the current and total texts, shown as for example "3 / 10". The form
        // must have a txtRiga box, or ObjectRequired is raised.
        o->RecCorrSuTot(corrente, totale);
        auto *riga = form->findChild<QLineEdit *>(QStringLiteral("txtRiga"));
        if (!riga)
            throw AppError(ErrNum::ObjectRequired, QStringLiteral("Oggetto richiesto"), QStringLiteral("txtRiga"));
        riga->setText(corrente + QStringLiteral(" / ") + totale);
    }
    // A tieniAvviso of 0 unloads the notice that InizMaschera opened.
    if (tieniAvviso == 0)
        ignora([] { finestraConn().Scarica(); });
    if (adatta != 0) {
        ignora([&] {
            // The optional exception becomes a one-element list for RisVidForm.
            EccezioniRisVid eccezioni;
            if (eccezione)
                eccezioni.push_back(*eccezione);
            double f = -2;
            const double usato = RisVidForm(form, false, f, eccezioni);
            // A positive result marks each paging object the flags name with RisVidFatta set to
            // true.
            if (usato > 0)
                impostaSuPaginazione(form, conComPag, conComlin, conLinPag, conLisPag, QStringLiteral("RisVidFatta"),
                                     Variant(true));
        });
    }
}
