/*
 * Holds the single installed Dialoghi and forwards the program's message calls to it. The button
 * and no-choice helpers here are shared by every implementation, so they all agree on what a
 * closed dialog answers. frmMsgCom packs its positional arguments into a RichiestaMsgCom before
 * the call.
 */
#include "dialoghi.h"

namespace {

std::unique_ptr<Dialoghi> &installati()
{
    // A function-local static is created on first use, so installing or asking for dialogs works
    // whatever the order of static initialisation.
    static std::unique_ptr<Dialoghi> d;
    return d;
}

} // namespace

Dialoghi &dialoghi()
{
    if (!installati())
        throw AppError(ErrNum::ObjectRequired, QStringLiteral("Nessuna finestra di dialogo disponibile"),
                       QStringLiteral("Dialoghi"));
    return *installati();
}

std::unique_ptr<Dialoghi> impostaDialoghi(std::unique_ptr<Dialoghi> d)
{
    // The swap leaves the previous dialogs, or null when there were none, in the parameter that is
    // returned.
    std::swap(installati(), d);
    return d;
}

QStringList pulsantiMsgCom(const RichiestaMsgCom &r)
{
    QStringList pulsanti{r.psCom1};
    // A pvCom3 without pvCom2 is dropped, so a request with only psCom1 and pvCom3 shows one
    // button.
    if (!r.pvCom2.isEmpty()) {
        pulsanti << r.pvCom2.text();
        if (!r.pvCom3.isEmpty())
            pulsanti << r.pvCom3.text();
    }
    return pulsanti;
}

int rispostaSenzaSceltaMsgCom(const RichiestaMsgCom &r)
{
    // With two buttons the second answers, with one that one; with three it gives 0, which callers
    // must resolve themselves.
    switch (pulsantiMsgCom(r).size()) {
    case 1: return 1;
    case 2: return 2;
    default: return 0;
    }
}

int rispostaSenzaSceltaMsgBox(PulsantiMsg pulsanti)
{
    switch (pulsanti) {
    case PulsantiMsg::Ok: return RispostaMsg::Ok;
    case PulsantiMsg::SiNo: return RispostaMsg::No;
    case PulsantiMsg::OkAnnulla:
    case PulsantiMsg::SiNoAnnulla:
    case PulsantiMsg::RiprovaAnnulla: return RispostaMsg::Annulla;
    }
    // Reached only for a value outside the enumerators.
    return RispostaMsg::Annulla;
}

QString descrizioneConOrigine(const AppError &errore)
{
    QString s = errore.description();
    if (!errore.source().isEmpty())
        s += QStringLiteral(" - ") + errore.source();
    return s;
}

namespace frmMsgCom {

int msgCom(const QString &psLabel, const QString &psCom1, const Variant &pvCom2, const Variant &pvCom3,
           const Variant &pvTitolo, int16_t piLargForm, bool pbSuona, int16_t piLatiForm, const Variant &pvFontSize,
           int16_t piComDefault, const Variant &pvWidthCom, bool pbSempreTxt)
{
    RichiestaMsgCom r;
    r.psLabel = psLabel;
    r.psCom1 = psCom1;
    r.pvCom2 = pvCom2;
    r.pvCom3 = pvCom3;
    r.pvTitolo = pvTitolo;
    r.piLargForm = piLargForm;
    r.pbSuona = pbSuona;
    r.piLatiForm = piLatiForm;
    r.pvFontSize = pvFontSize;
    r.piComDefault = piComDefault;
    r.pvWidthCom = pvWidthCom;
    r.pbSempreTxt = pbSempreTxt;
    return dialoghi().msgCom(r);
}

int MsgErrfrm(const Variant &pvError, const Variant &pverr, const QString &psMsgAggPri, const QString &psMsgAggDop,
              const Variant &pvTitolo)
{
    // With pverr 5 and pvError "abc" the text is "Errore(5): abc", with psMsgAggPri before it and
    // psMsgAggDop after it.
    const QString testo = psMsgAggPri + QStringLiteral("Errore(") + pverr.text() + QStringLiteral("): ") +
                          pvError.text() + psMsgAggDop;
    return msgCom(testo, QStringLiteral("&Ok"), {}, {}, pvTitolo);
}

} // namespace frmMsgCom

namespace frmMsgCom {

int MsgErrfrm(const AppError &errore, const QString &psMsgAggPri, const QString &psMsgAggDop, const Variant &pvTitolo)
{
    // Errors of the database library carry their number in the Jet numbering already.
    return MsgErrfrm(Variant(descrizioneConOrigine(errore)), Variant(errore.number()), psMsgAggPri, psMsgAggDop,
                     pvTitolo);
}

} // namespace frmMsgCom
