/*
 * Finds which picking session, if any, holds a user's lock on an order. sessioneDelBlocco reads
 * the order's LockGest row, and when that row's parent is a picking-session row it reads the
 * session through SessioneDiPrelievo. SessioneDelBloccoOrdine turns the result into the tail of a
 * message, and OrdineDellaSelezione turns it into a yes or no.
 */
#include "bloccoselezione.h"

#include "codiciblocco.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "sessioneprocesso.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <optional>

using namespace sqlEva;

SessionePrelievo SessioneDiPrelievo(const QString &utente, const Variant &numero)
{
    // Stays at its defaults (not found, not handed to a run, not alive) when no session row
    // matches the user and number.
    SessionePrelievo s;
    PerRiga(QStringLiteral("Select Stato, Varie from LockGest Where Tipo = ") + T(CodiceBlocco::SessionePrelievo()) +
                QStringLiteral(" And Anno = 0 And NumReg = ") + L(numero) + QStringLiteral(" And Utente = ") + T(utente),
            [&](GestRecordset &rs, const QString &a) {
                s.trovata = true;
                s.inEvasione = textEquals(rs.LeggiCampo(a, u"Stato").text(), CodiceBlocco::SessioneInEvasione());
                s.viva = SessioneViva(rs.LeggiCampo(a, u"Varie").text());
            });
    return s;
}

namespace {

// The picking session that holds the user's lock on the order; nullopt for a lock no picking
// session took.
std::optional<SessionePrelievo> sessioneDelBlocco(const QString &utente, int16_t anno, int32_t numRif)
{
    std::optional<SessionePrelievo> trovata;
    PerRiga(QStringLiteral("Select PadreTipo, PadreNumReg from LockGest Where Tipo = ") + T(CodiceBlocco::Ordine()) +
                QStringLiteral(" And Anno = ") +
                I(anno) + QStringLiteral(" And NumReg = ") +
                L(numRif) + QStringLiteral(" And Utente = ") + T(utente),
            [&](GestRecordset &rs, const QString &a) {
                // A lock whose parent is not a picking session leaves nullopt, which callers read
                // as a lock held by another working session.
                if (textEquals(rs.LeggiCampo(a, u"PadreTipo").text(), CodiceBlocco::SessionePrelievo()))
                    trovata = SessioneDiPrelievo(utente, rs.ValoreCampo(a, u"PadreNumReg"));
            });
    return trovata;
}

} // namespace

QString SessioneDelBloccoOrdine(const QString &utente, int16_t anno, int32_t numRif)
{
    const std::optional<SessionePrelievo> s = sessioneDelBlocco(utente, anno, numRif);
    if (!s)
        return QStringLiteral(" in un'altra sessione di lavoro");
    // Only a session row that was found and whose program may still run counts as an open
    // selection; a missing row or a dead program reads as an interrupted one.
    return s->trovata && s->viva ? QStringLiteral(" nella selezione ordini da evadere aperta in un'altra sessione")
                                 : QStringLiteral(" in una selezione ordini da evadere interrotta (riaprirla per liberare "
                                                  "l'ordine)");
}

bool OrdineDellaSelezione(const QString &utente, int16_t anno, int32_t numRif)
{
    const std::optional<SessionePrelievo> s = sessioneDelBlocco(utente, anno, numRif);
    // False as well when the session has already handed the order to a run, or when its row is
    // gone.
    return s && s->trovata && !s->inEvasione;
}

