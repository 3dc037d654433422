/*
 * Answers every dialog without a user. msgCom and MsgBox return the no-choice answer from the
 * shared helpers, and InputBox returns nullopt. Each one writes its text to standard error, adding
 * a line that names the answer given when there was a choice to make.
 */
#include "dialoghiterminale.h"

#include <cstdio>

namespace {

void scrivi(const QString &testo, const QString &risposta = {})
{
    QString righe = testo;
    // Both CR-LF and a lone CR become LF, so the text prints one line per line of the message.
    righe.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!righe.endsWith(u'\n'))
        righe += u'\n';
    if (!risposta.isEmpty())
        righe += QStringLiteral("Risposta data senza utente: ") + QString(risposta).remove(u'&') + u'\n';
    std::fputs(qUtf8Printable(righe), stderr);
    std::fflush(stderr);
}

} // namespace

int DialoghiTerminale::msgCom(const RichiestaMsgCom &r)
{
    const QStringList pulsanti = pulsantiMsgCom(r);
    int risposta = rispostaSenzaSceltaMsgCom(r);
    // three buttons cannot be closed: the one that has the focus, as Enter would press it
    if (risposta == 0)
        risposta = r.piComDefault >= 1 && r.piComDefault <= pulsanti.size() ? r.piComDefault : 1;
    // The answer is 1-based, hence the -1; with a single button no answer line is written.
    scrivi(r.psLabel, pulsanti.size() > 1 ? pulsanti[risposta - 1] : QString());
    return risposta;
}

int DialoghiTerminale::MsgBox(const QString &testo, PulsantiMsg pulsanti, IconaMsg, const QString &)
{
    const int risposta = rispostaSenzaSceltaMsgBox(pulsanti);
    QString detta;
    if (pulsanti != PulsantiMsg::Ok) {
        switch (risposta) {
        case RispostaMsg::No: detta = QStringLiteral("No"); break;
        default: detta = QStringLiteral("Annulla"); break;
        }
    }
    scrivi(testo, detta);
    return risposta;
}

std::optional<QString> DialoghiTerminale::InputBox(const QString &prompt, const QString &, const QString &)
{
    scrivi(prompt, QStringLiteral("Annulla"));
    return std::nullopt;
}
