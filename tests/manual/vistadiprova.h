/*
 * Implements every VistaEvaManu call without a real window, so the form's logic can be driven and
 * checked from tests. The order of calls can be asserted from chiamate, though MostraPulsLiv and
 * ElaboraEventi add nothing to it and FuocoSulPrimoOrdine is only counted. The three std::function
 * hooks let a test run code inside ElaboraEventi, Imposta_Griglia_Corpo or Chiudi, reproducing
 * reentrant clicks or a form unloading mid-call. TestoCambio returns whatever MostraCambio last
 * set or the test assigned to cambio.
 */
#pragma once
// The picking form's window answered by a test: every call recorded in order ("Chiudi",
// "Imposta_Griglia_Corpo", ...), the shown texts kept, the rate box answered from `cambio`.
#include "vistaevamanu.h"

#include <QStringList>
#include <functional>

class VistaDiProva : public VistaEvaManu {
public:
    void MostraCliente(const QString &testo) override
    {
        cliente = testo;
        chiamate << QStringLiteral("MostraCliente");
    }
    void MostraCambio(bool visibile, const QString &didascalia, const QString &testo, const QString &data) override
    {
        cambioVisibile = visibile;
        didascaliaCambio = didascalia;
        cambio = testo;
        dataCambio = data;
        chiamate << QStringLiteral("MostraCambio");
    }
    QString TestoCambio() const override { return cambio; }
    void PreparaCampoCambio() override { chiamate << QStringLiteral("PreparaCampoCambio"); }
    void MostraPulsLiv(bool visibile, const QString &didascalia) override
    {
        pulsLivVisibile = visibile;
        didascaliaLivelli = didascalia;
    }
    void AbilitaPulsanti(bool abilitati) override
    {
        pulsantiAbilitati = abilitati;
        chiamate << (abilitati ? QStringLiteral("Abilita") : QStringLiteral("Disabilita"));
    }
    void Imposta_Griglia_Testa() override { chiamate << QStringLiteral("Imposta_Griglia_Testa"); }
    void Imposta_Griglia_Corpo() override
    {
        chiamate << QStringLiteral("Imposta_Griglia_Corpo");
        // The call is recorded before the hook runs, so a hook that inspects chiamate already sees
        // it.
        if (allaGrigliaCorpo)
            allaGrigliaCorpo();
    }
    void Imposta_Griglia_Spese() override { chiamate << QStringLiteral("Imposta_Griglia_Spese"); }
    void SalvaModifichePendenti() override { chiamate << QStringLiteral("SalvaModifichePendenti"); }
    void ElaboraEventi() override
    {
        // No entry is added here, so a test can run a nested action at this point without changing
        // the recorded sequence.
        if (agliEventi)
            agliEventi();
    }
    void VaiAllaRiga(const ChiaveRigaManuale &riga) override
    {
        rigaConIlFuoco = riga;
        chiamate << QStringLiteral("VaiAllaRiga");
    }
    void ImpostaQtaDaEvaRigaCorrente(double qta) override
    {
        qtaDaEva = qta;
        chiamate << QStringLiteral("ImpostaQtaDaEvaRigaCorrente");
    }
    void Mostra() override
    {
        mostrata = true;
        chiamate << QStringLiteral("Mostra");
    }
    void FuocoSulPrimoOrdine() override { ++fuocoSulPrimoOrdine; }
    void Chiudi() override
    {
        // chiusa and the "Chiudi" entry are set before the hook runs, so the unloading code sees a
        // window already marked closed.
        chiusa = true;
        chiamate << QStringLiteral("Chiudi");
        if (allaChiusura)
            allaChiusura();
    }

    QStringList chiamate;
    QString cliente, didascaliaCambio, cambio, dataCambio, didascaliaLivelli;
    // Holds -1 until ImpostaQtaDaEvaRigaCorrente is called.
    double qtaDaEva = -1;
    ChiaveRigaManuale rigaConIlFuoco{};
    int fuocoSulPrimoOrdine = 0;
    // The buttons start enabled, so only an explicit AbilitaPulsanti(false) shows up as disabled.
    bool cambioVisibile = false, pulsLivVisibile = false, pulsantiAbilitati = true, mostrata = false, chiusa = false;
    // What the form does besides: its unload on closing, a second click while events run.
    std::function<void()> allaChiusura, agliEventi, allaGrigliaCorpo;
};
