/*
 * Answers the engine's dialogs with nobody present. Every shown text is kept in m_testi for
 * mostrato. msgCom also raises the flags read by uscitoDaBlocco and erroreMostrato. Each answer is
 * written through giornale before it is returned. Neither flag is ever reset, so each one covers
 * the whole run once it is set.
 */
#include "dialoghirun.h"

#include <QRegularExpression>
#include <cstdio>

namespace {

QString senzaAcceleratore(QString testo) { return testo.remove(QLatin1Char('&')); }

} // namespace

void giornale(const QString &tipo, const QString &testo)
{
    // one line per entry, whatever the message's own line breaks
    QString riga = testo;
    // The "\r\n" pair is replaced first; with the "\n" pass alone, "a\r\nb" would keep a stray
    // carriage return as "a\r / b".
    riga.replace(QStringLiteral("\r\n"), QStringLiteral(" / ")).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    std::fputs(qUtf8Printable(QStringLiteral("[") + tipo + QStringLiteral("] ") + riga + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

int DialoghiRun::msgCom(const RichiestaMsgCom &r)
{
    m_testi << r.psLabel;
    static const QRegularExpression moduloErrore(QStringLiteral("Errore\\(-?[0-9]+\\): "));
    if (moduloErrore.match(r.psLabel).hasMatch())
        m_errore = true;
    QStringList pulsanti = pulsantiMsgCom(r);
    for (QString &p : pulsanti)
        p = senzaAcceleratore(p);
    // The default is 1-based; one outside the buttons falls back to the first, e.g. default 3 with
    // two buttons answers 1.
    int risposta = r.piComDefault >= 1 && r.piComDefault <= pulsanti.size() ? r.piComDefault : 1;
    // The search runs after the '&' markers are removed, so "&Esci" matches; its 0-based index
    // becomes the 1-based answer, e.g. index 1 answers 2.
    const int esci = static_cast<int>(pulsanti.indexOf(QStringLiteral("Esci")));
    if (esci >= 0 && pulsanti.contains(QStringLiteral("Riprova"))) {
        risposta = esci + 1;
        m_esci = true;
    }
    giornale(QStringLiteral("msgCom"), r.psLabel + QStringLiteral(" {") + pulsanti.join(QLatin1Char('|'))
                                           + QStringLiteral("} => ") + QString::number(risposta));
    return risposta;
}

int DialoghiRun::MsgBox(const QString &testo, PulsantiMsg pulsanti, IconaMsg, const QString &)
{
    m_testi << testo;
    // the first button, as the platform's message box proposes it
    int risposta = RispostaMsg::Ok;
    switch (pulsanti) {
    case PulsantiMsg::SiNo:
    case PulsantiMsg::SiNoAnnulla:
        risposta = RispostaMsg::Si;
        break;
    case PulsantiMsg::RiprovaAnnulla:
        // a retry without a user would never end
        risposta = RispostaMsg::Annulla;
        break;
    default:
        break;
    }
    giornale(QStringLiteral("MsgBox"), testo + QStringLiteral(" => ") + QString::number(risposta));
    return risposta;
}

std::optional<QString> DialoghiRun::InputBox(const QString &prompt, const QString &, const QString &predefinito)
{
    m_testi << prompt;
    giornale(QStringLiteral("InputBox"), prompt + QStringLiteral(" => ") + predefinito);
    return predefinito;
}
