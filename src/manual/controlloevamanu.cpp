/*
 * Provides the picking form controller's small members: it is built around its window and lifts
 * its open mark on destruction. It creates its record-set holder on first use and asks for the
 * current user on every call. It also formats the messages and the caption of the level button.
 */
#include "controlloevamanu.h"

#include "contesto.h"
#include "dialoghi.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "textcompare.h"
#include "utilgenerali.h"
#include "vistaevamanu.h"

bool eSi(const Variant &valore) { return textEquals(valore.text(), u"S"); }

ControlloEvaManu::ControlloEvaManu(VistaEvaManu &vista) : m_vista(vista) {}

ControlloEvaManu::~ControlloEvaManu()
{
    // The open mark is lifted only when it was set, so a form that never showed the request
    // touches nothing.
    if (mbAperta)
        SegnaAperta(false);
}

GestRecordset &ControlloEvaManu::mgRecManu()
{
    // The holder is created once and kept for the controller's life, so every caller gets the same
    // record sets.
    if (!m_recManu)
        m_recManu = std::make_unique<GestRecordset>();
    return *m_recManu;
}

QString ControlloEvaManu::Utente() { return ggMenuClient->NomeUtente(); }

QString ControlloEvaManu::UtenteSql() { return sqlEva::T(Utente()); }

void ControlloEvaManu::Messaggio(const QString &testo) { frmMsgCom::msgCom(testo, QStringLiteral("&Ok")); }

void ControlloEvaManu::MessaggioErrore(int32_t numero, const QString &testo, const QString &procedura)
{
    QString riga = QStringLiteral("Errore N° ") + QString::number(numero) + QStringLiteral(": ") + testo +
                   QStringLiteral(" in EvasioneManuale");
    // An empty procedure name leaves out the brackets. For example, number 5, text "x" and
    // procedure "P" give "Errore N° 5: x in EvasioneManuale (P)".
    if (!procedura.isEmpty())
        riga += QStringLiteral(" (") + procedura + QLatin1Char(')');
    Messaggio(riga);
}

QString ControlloEvaManu::DidascaliaLivelli() const
{
    return mbMostraLivelli ? QStringLiteral("&Nascondi Livelli") : QStringLiteral("&Mostra Livelli");
}
