/*
 * Forwards each progress call to one view, the owner form or the headless memory view, keeping the
 * maximum non-negative and clamping the count, and repaints after every update except hiding.
 */
#include "avanzamentoelab.h"

#include <algorithm>

AvanzamentoElab::AvanzamentoElab() : m_memoria(std::make_unique<VistaAvanzamentoMemoria>())
{
    // Until Avvia picks a view, calls go to the memory view, so updates made before Avvia never
    // meet a null pointer.
    m_vista = m_memoria.get();
}

void AvanzamentoElab::ImpostaForm(VistaAvanzamento *form)
{
    m_form = form;
}

void AvanzamentoElab::Avvia(int32_t massimo, const QString &testo, int32_t inizio, bool a, bool b, const Variant &c,
                            const QString &titolo, int16_t d, bool e)
{
    // The form given to ImpostaForm wins; without one the memory view is chosen again, so
    // ImpostaForm(nullptr) falls back to it.
    AvviaConForm(m_form ? *m_form : *m_memoria, massimo, testo, inizio, a, b, c, titolo, d, e);
}

void AvanzamentoElab::AvviaConForm(VistaAvanzamento &form, int32_t massimo, const QString &testo, int32_t inizio, bool,
                                   bool, const Variant &, const QString &titolo, int16_t, bool)
{
    m_vista = &form;
    // A negative maximum becomes 0 and the start is clamped into 0..maximum: Avvia(10, t, 15)
    // shows 10 of 10.
    m_massimo = std::max(massimo, 0);
    m_vista->impostaMassimo(m_massimo);
    m_vista->impostaMessaggio(testo);
    m_vista->impostaValore(std::clamp(inizio, 0, m_massimo), {});
    m_vista->mostra(titolo);
    m_vista->ridisegna();
}

void AvanzamentoElab::ImpostaMassimo(int32_t massimo, bool, const Variant &)
{
    m_massimo = std::max(massimo, 0);
    m_vista->impostaMassimo(m_massimo);
    m_vista->ridisegna();
}

void AvanzamentoElab::Avanza(const Variant &valore, const Variant &didascalia, bool)
{
    const int32_t v = valore.isBlank() ? 0 : valore.toLong();
    // The upper bound is raised to v itself, so only negatives clamp (to 0) and a count past the
    // maximum shows as is: 12 of 10 stays 12. A blank value counts as 0.
    m_vista->impostaValore(std::clamp(v, 0, std::max(m_massimo, v)), didascalia.text());
    m_vista->ridisegna();
}

void AvanzamentoElab::Messaggio(const QString &testo)
{
    m_vista->impostaMessaggio(testo);
    m_vista->ridisegna();
}

void AvanzamentoElab::NuovaFase(const QString &testo, int32_t massimo)
{
    m_massimo = std::max(massimo, 0);
    m_vista->impostaMassimo(m_massimo);
    m_vista->impostaMessaggio(testo);
    m_vista->impostaValore(0, {});
    m_vista->ridisegna();
}

void AvanzamentoElab::Termina(bool)
{
    m_vista->nascondi();
}
