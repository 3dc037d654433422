#pragma once
// A request typed into the fulfilment dialog by a user's keys, for the tests that run the real
// program: the fields it fills, the mode, OK and the keys that follow it.
//
//   Richiesta{}.cliente("14010006", "14010006").tasti()   // keys for EVASORD_TASTI
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A text as the keys that type it ("," by its name, a capital with Shift).
QStringList tastiTesto(const QString &testo);

// The fields of the dialog a request fills, each typed as a user types it, then OK.
class Richiesta {
public:
    Richiesta &campo(int indice, const QString &testo);
    Richiesta &cliente(const QString &da, const QString &a) { return campo(40, da).campo(50, a); }
    Richiesta &articolo(const QString &da, const QString &a) { return campo(200, da).campo(210, a); }
    // Cash sale: the box ticked (which takes the fulfilment type away, with its prefix row).
    Richiesta &corrispettivo();
    // The box ticked and unticked again (which gives the fulfilment type back).
    Richiesta &corrispettivoTolto();
    // "Manuale" instead of "Automatica", and the keys typed after OK (into the picking window),
    // which hand `consegne` groups over to the run; with none, the keys end the program.
    Richiesta &manuale(QStringList tasti, int consegne = 1);
    // OK pressed by its Alt+O right after the last field typed (not by Tab to it and Space).
    Richiesta &okConAltO();
    // The keys typed after OK of an automatic request (into the rate window, or into the dialog
    // after a refusal), and the runs the request makes with them; with none, the keys end the
    // program.
    Richiesta &dopoOk(QStringList tasti, int runs = 1);
    // The runs the request makes: the program's work is over after the end of each.
    int runs() const { return m_runs; }
    // The keys, from the date field that has the focus at the start: the date when one is given,
    // the mode, then each field in the tab order, then OK and what follows it.
    QString tasti() const;

private:
    std::vector<std::pair<int, QString>> m_campi;
    bool m_corrispettivo = false;
    bool m_corrispettivoTolto = false;
    bool m_okConAltO = false;
    bool m_manuale = false;
    QStringList m_dopoOk;
    int m_runs = 1;
};
