#include "richiestadialogo.h"

#include <algorithm>

namespace {

// The dialog's tab order from the date field to OK (frmEvasOrd): the fields by index, the
// chosen option, the cash-sale box and OK by the numbers below. Tab passes over the option
// that is not chosen.
constexpr int kAutomatica = -1;
constexpr int kCorrispettivo = -3;
constexpr int kOk = -4;
const std::vector<int> kOrdineTab{10,  kAutomatica, 20,  30,  kCorrispettivo, 190, 40,  50,  200, 210, 220, 230,
                                  60,  70,          80,  90,  100,            110, 130, 150, 160, 170, 180, kOk};

int posizione(int campo)
{
    return static_cast<int>(std::find(kOrdineTab.begin(), kOrdineTab.end(), campo) - kOrdineTab.begin());
}

} // namespace

QStringList tastiTesto(const QString &testo)
{
    QStringList out;
    for (const QChar c : testo) {
        if (c.isLetter() && c.isUpper())
            out << QStringLiteral("Shift+") + c;
        else if (c == u' ')
            out << QStringLiteral("Space");
        else if (c == u',')
            out << QStringLiteral("Virgola");
        else
            out << QString(c).toUpper();
    }
    return out;
}

Richiesta &Richiesta::campo(int indice, const QString &testo)
{
    m_campi.emplace_back(indice, testo);
    std::sort(m_campi.begin(), m_campi.end(),
              [](const auto &a, const auto &b) { return posizione(a.first) < posizione(b.first); });
    return *this;
}

Richiesta &Richiesta::corrispettivo()
{
    m_corrispettivo = true;
    return *this;
}

Richiesta &Richiesta::corrispettivoTolto()
{
    m_corrispettivoTolto = true;
    return *this;
}

Richiesta &Richiesta::okConAltO()
{
    m_okConAltO = true;
    return *this;
}

Richiesta &Richiesta::manuale(QStringList tasti, int consegne)
{
    m_manuale = true;
    m_dopoOk = std::move(tasti);
    m_runs = consegne;
    return *this;
}

Richiesta &Richiesta::dopoOk(QStringList tasti, int runs)
{
    m_dopoOk = std::move(tasti);
    m_runs = runs;
    return *this;
}

QString Richiesta::tasti() const
{
    // the date field has the focus, its text selected: what is typed replaces it
    QStringList k;
    for (const auto &[indice, testo] : m_campi)
        if (indice == 10)
            k << tastiTesto(testo);
    // "Manuale" is the option on the right: the arrow moves to it and chooses it
    k << QStringLiteral("Tab") << (m_manuale ? QStringLiteral("Right") : QStringLiteral("Space"));
    int qui = posizione(kAutomatica);
    // a cash sale makes no document: the prefix row is hidden, and Tab passes over it
    const auto nascosto = [&](int pos) { return m_corrispettivo && kOrdineTab[static_cast<size_t>(pos)] == 160; };
    const auto vaiA = [&](int campo) {
        const int dove = posizione(campo);
        for (; qui < dove; ++qui)
            if (!nascosto(qui + 1))
                k << QStringLiteral("Tab");
    };
    if (m_corrispettivo || m_corrispettivoTolto) {
        vaiA(kCorrispettivo);
        k << QStringLiteral("Space");
        if (m_corrispettivoTolto)
            k << QStringLiteral("Space");
    }
    for (const auto &[indice, testo] : m_campi) {
        if (indice == 10)
            continue;
        vaiA(indice);
        k << tastiTesto(testo);
    }
    if (m_okConAltO) {
        k << QStringLiteral("Alt+O") << m_dopoOk;
        return k.join(u',');
    }
    vaiA(kOk);
    k << QStringLiteral("Space") << m_dopoOk;
    return k.join(u',');
}
