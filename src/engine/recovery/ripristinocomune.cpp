/*
 * Keeps the recovery's journal, reads a query's rows as values or as year-and-number keys, and
 * builds the SQL for this user's LockGest rows and registered documents. The journal is a
 * function-local static that ImpostaGiornaleRipristino replaces and giornale calls only when one
 * is set. rileggi sets the engine on an order before controllaDaRiprendere checks it, which then
 * leaves a half-written order suspended or refuses the order.
 */
#include "ripristinocomune.h"

#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "datiordine.h"
#include "gestrecordset.h"
#include "identitarun.h"
#include "letteralisql.h"
#include "marcatorirun.h"
#include "menuclient.h"
#include "recupero.h"

using namespace sqlEva;

namespace {

GiornaleRipristino &giornaleImpostato()
{
    // Empty until ImpostaGiornaleRipristino sets it; as a function-local static it exists at first
    // use, whatever order the units start in.
    static GiornaleRipristino g;
    return g;
}

} // namespace

void ImpostaGiornaleRipristino(GiornaleRipristino giornale) { giornaleImpostato() = std::move(giornale); }

namespace ripristino {

void giornale(const QString &tipo, const QString &testo)
{
    // Calling an empty std::function throws, so nothing is written without a journal.
    if (giornaleImpostato())
        giornaleImpostato()(tipo, testo);
}

bool operator==(const Chiave &a, const Chiave &b) { return a.anno == b.anno && a.numero == b.numero; }

QString FaseRipristino() { return QStringLiteral("Ripristino evasione ordini"); }

std::vector<std::vector<Variant>> valori(const QString &sql, int colonne)
{
    std::vector<std::vector<Variant>> out;
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {}, sql);
    for (; !rs.Eof(a); rs.MoveNext(a)) {
        std::vector<Variant> riga;
        for (int i = 0; i < colonne; ++i)
            riga.push_back(rs.Recordset(a).Valore(rs.AbsolutePosition(a), i));
        out.push_back(std::move(riga));
    }
    rs.Chiudi(a);
    return out;
}

std::vector<Chiave> chiavi(const QString &sql)
{
    std::vector<Chiave> out;
    for (const std::vector<Variant> &r : valori(sql, 2))
        out.push_back({r[0].toInteger(), r[1].toLong()});
    return out;
}

QString bloccoDellUtente(const QString &tipo)
{
    return QStringLiteral(" from LockGest Where Tipo = ") + T(tipo) + QStringLiteral(" AND Gestione = ") +
           T(CodiceBlocco::Gestione()) + QStringLiteral(" AND Utente = ") + T(ggMenuClient->NomeUtente());
}

QString documentiDellUtente()
{
    return QStringLiteral("Select Anno, NumReg from DocDaElab Where Utente = ") + T(ggMenuClient->NomeUtente());
}

QString documentiDellaRun(const scEvaOrdVen &eva)
{
    return QStringLiteral("Select Anno, NumReg") + DaDocDaElab(eva, ggMenuClient->NomeUtente());
}

bool rileggi(scEvaOrdVen &eva, const Chiave &o, int32_t doc, const Chiave &mov, bool &esci)
{
    QString errore;
    // The run's year goes with the document only when a document is named; with doc 0 the year is
    // 0 too.
    eva.RileggiDocEOrd(o.anno, o.numero, doc != 0 ? eva.oiAnno : int16_t{0}, doc, errore, ggMenuClient->NomeUtente(),
                       mov.anno, mov.numero);
    // A failed reread sets esci, so the caller stops this order; LeggiValTestOrd may also set it.
    if (!errore.isEmpty()) {
        eva.AccodaErroreEva(0, errore);
        esci = true;
        return false;
    }
    eva.LeggiValTestOrd(esci);
    return !esci;
}

QString ordineNonCompletato(const Chiave &o)
{
    return QStringLiteral("Ordine n.rif %1 anno %2 non completato").arg(o.numero).arg(o.anno);
}

bool righeAMeta(const Chiave &o)
{
    return MarcatoreRun::OrdineAMeta(o.anno, o.numero);
}

std::optional<Ripreso> controllaDaRiprendere(scEvaOrdVen &eva, const Chiave &o, bool aMeta)
{
    const std::optional<QString> motivo = MotivoOrdineNonConvertibile(eva, eva.obSoloASaldo, true);
    if (!motivo)
        return std::nullopt;
    giornale(QStringLiteral("ripristino"), QStringLiteral("Ordine %1/%2: %3").arg(o.anno).arg(o.numero).arg(*motivo));
    const QString errore = ordineNonCompletato(o) + QStringLiteral(", ") + *motivo;
    // A half-written order is only listed and left locked and marked, as Sospeso; otherwise
    // RifiutaOrdine refuses and releases it.
    if (aMeta) {
        eva.AccodaErroreEva(0, errore);
        return Ripreso::Sospeso;
    }
    RifiutaOrdine(eva, errore, true);
    return Ripreso::Rifiutato;
}

} // namespace ripristino
