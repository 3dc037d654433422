// The check of a value typed into a cell of the picking grids, before the grid stores it
// (dbgLista_BeforeColUpdate): the rules of regoleCelle on the row as it is staged.
#include "controlloevamanu.h"

#include "apperror.h"
#include "connessionedb.h"
#include "contesto.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "textcompare.h"
#include "utilgenerali.h"

using namespace sqlEva;

namespace {

// "Cons.Tot." of an order of the group, found by its key: the header grid does not move.
// An order that is not among the group's need not be delivered in full.
QString consTotale(int16_t anno, int32_t numRif)
{
    GestRecordset rs;
    // The order's header joined with the user's staging header of the same Anno and NumRif. It
    // yields no row when the user has not staged the order.
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {},
                              QStringLiteral("Select OrdVenTest.ConsTotale FROM OrdVenEvaTest INNER JOIN OrdVenTest") +
                                  QStringLiteral(" On OrdVenEvaTest.Anno = OrdVenTest.Anno And OrdVenEvaTest.NumRif = OrdVenTest.NumRif") +
                                  QStringLiteral(" Where OrdVenEvaTest.Utente = ") + ControlloEvaManu::UtenteSql() +
                                  QStringLiteral(" And OrdVenEvaTest.Anno = ") + I(anno) + QStringLiteral(" And OrdVenEvaTest.NumRif = ") +
                                  L(numRif));
    // With no staged order the answer is "N", so the linked flags move independently.
    return rs.NessunRecord(a) ? QStringLiteral("N") : rs.LeggiCampo(a, u"ConsTotale").text();
}

// The line's quantities and unit value as staged for the user, found by its full key including
// both levels. Without a staged row they keep RigaCella's defaults.
RigaCella rigaCella(const ChiaveRigaManuale &k, const ControlloEvaManu::ValoriInGriglia &inGriglia)
{
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {},
                              QStringLiteral("Select Qta, QtaEvasa, QtaDaEva, ValUnitario from OrdVenEvaDett Where Utente = ") +
                                  ControlloEvaManu::UtenteSql() +
                                  QStringLiteral(" And Anno = ") + I(k.anno) + QStringLiteral(" And NumRif = ") + L(k.numRif) +
                                  QStringLiteral(" And RigLiv = ") + L(k.riga) + QStringLiteral(" And Livello1 = ") + T(k.livello1) +
                                  QStringLiteral(" And Livello2 = ") + T(k.livello2));
    RigaCella r{.anno = k.anno, .numRif = k.numRif, .livello1 = k.livello1};
    if (!rs.NessunRecord(a)) {
        r.qta = UtilGenerali::ValoreNumerico(rs.ValoreCampo(a, u"Qta"), true);
        r.qtaEvasa = UtilGenerali::ValoreNumerico(rs.ValoreCampo(a, u"QtaEvasa"), true);
        r.qtaDaEva = UtilGenerali::ValoreNumerico(rs.ValoreCampo(a, u"QtaDaEva"), true);
        r.valUnitario = UtilGenerali::ValoreNumerico(rs.ValoreCampo(a, u"ValUnitario"), true);
    }
    // A grid value overrides the staged one, so a typed unsaved quantity is checked. For example,
    // staged 3 with 5 in the grid gives qtaDaEva 5.
    r.qtaDaEva = inGriglia.qtaDaEva.value_or(r.qtaDaEva);
    r.valUnitario = inGriglia.valUnitario.value_or(r.valUnitario);
    return r;
}

} // namespace

// A field with no rule keeps e as built here, so the typed value is accepted unchanged. Each rule
// needs a different context. Cons.Tot. is read only for the header flags and for QtaDaEva, and
// ASaldo and ValUnitario get the empty string instead. Every field of the expenses grid goes to
// regoleCelle::Spese.
EsitoCella ControlloEvaManu::ControllaCella(GrigliaManuale griglia, const ChiaveRigaManuale &chiave, const QString &campo,
                                            const Variant &testo, const ValoriInGriglia &inGriglia)
{
    EsitoCella e{.valore = testo};
    try {
        switch (griglia) {
        case GrigliaManuale::Testata:
            if (textEquals(campo, u"Selez") || textEquals(campo, u"EvadeTutto"))
                e = regoleCelle::Testata(campo, testo, consTotale(chiave.anno, chiave.numRif));
            break;
        case GrigliaManuale::Righe:
            if (textEquals(campo, u"QtaDaEva") || textEquals(campo, u"ASaldo"))
                e = regoleCelle::Righe(campo, testo, rigaCella(chiave, inGriglia),
                                       textEquals(campo, u"QtaDaEva") ? consTotale(chiave.anno, chiave.numRif) : QString());
            else if (textEquals(campo, u"ValUnitario"))
                e = regoleCelle::Righe(campo, testo, rigaCella(chiave, inGriglia), QString());
            break;
        case GrigliaManuale::Spese:
            e = regoleCelle::Spese(campo, testo);
            break;
        }
    } catch (const AppError &err) {
        // A check that cannot be made refuses the value.
        MessaggioErrore(UtilGenerali::NumeroErrore(err), err.description(), QStringLiteral("BeforeColUpdate"));
        // It returns at once, so the rule's message step below is skipped and only the error is
        // shown, tagged "BeforeColUpdate".
        e = EsitoCella{.rifiutato = true};
        return e;
    }
    // An empty message shows nothing. Otherwise finestraDiSistema chooses between the system box
    // with only OK and the common message dialog.
    if (!e.messaggio.isEmpty()) {
        if (e.finestraDiSistema)
            dialoghi().MsgBox(e.messaggio, PulsantiMsg::Ok, IconaMsg::Nessuna, QString());
        else
            Messaggio(e.messaggio);
    }
    return e;
}

// One snapshot pass over the user's staged lines joined to their order lines by Anno, NumRif and
// RigLiv. A staged line with no matching order line is not returned, and the set drops repeated
// keys.
std::set<ControlloEvaManu::ChiaveLinea> ControlloEvaManu::LineeSenzaQuantita()
{
    std::set<ChiaveLinea> linee;
    GestRecordset rs;
    const QString a = rs.Apri(
        *ggDbAzienda, gsNomeConn, {},
        QStringLiteral("Select OrdVenEvaDett.Anno, OrdVenEvaDett.NumRif, OrdVenEvaDett.RigLiv, OrdVenDett.TipoRiga") +
            QStringLiteral(" FROM OrdVenEvaDett INNER JOIN OrdVenDett ON OrdVenEvaDett.Anno = OrdVenDett.Anno") +
            QStringLiteral(" And OrdVenEvaDett.NumRif = OrdVenDett.NumRif And OrdVenEvaDett.RigLiv = OrdVenDett.RigLiv") +
            QStringLiteral(" Where OrdVenEvaDett.Utente = ") + UtenteSql(),
        false, dbOpenSnapshot);
    for (; !rs.Eof(a); rs.MoveNext(a)) {
        // only article lines are fulfilled
        const QString tipo = rs.LeggiCampo(a, u"OrdVenDett.TipoRiga").text();
        // TipoRiga "A" and "M" are left out, and every other type, an empty one included, is kept.
        if (!textEquals(tipo, u"A") && !textEquals(tipo, u"M"))
            linee.emplace(rs.LeggiCampo(a, u"OrdVenEvaDett.Anno").toInteger(), rs.LeggiCampo(a, u"OrdVenEvaDett.NumRif").toLong(),
                          rs.LeggiCampo(a, u"OrdVenEvaDett.RigLiv").toLong());
    }
    rs.Chiudi(a);
    return linee;
}

// Delegates to regoleCelle::ArrotondaQtaDaEva, so the grid and the cell rules share one rounding.
double ControlloEvaManu::ArrotondaQtaDaEva(const Variant &testo)
{
    return regoleCelle::ArrotondaQtaDaEva(testo);
}
