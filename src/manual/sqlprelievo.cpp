/*
 * Builds, as SQL text, the statements that stage one order of a pick request for a user: deleting
 * its staged lines and expenses, inserting its line rows (one row per open level when levels are
 * managed), inserting a summary row for each line that has levels, and inserting its expenses.
 * Every INSERT shares the column list from colonne, followed by a SELECT assembled from testaRiga
 * or righeConLivelli, descrizione, the value columns, origini and the WHERE parts chiaveOrdine,
 * lineaAperta and termini, so the column order of each part must match. Nothing runs here; the
 * caller executes the text.
 */
#include "sqlprelievo.h"

#include "codiciblocco.h"
#include "letteralisql.h"
#include "riepiloghilivelli.h"
#include "spesestaging.h"
#include "utilgenerali.h"

using namespace sqlEva;

namespace {

// Fulfilled quantities count as 0 when Null, so Qta minus fulfilled never turns Null; kQ1 is the
// line's, kQ2 the level's.
const QString kQ1 = QStringLiteral(" IIf(OrdVenDett.Qtaevasa Is Null,0,OrdVenDett.Qtaevasa) ");
const QString kQ2 = QStringLiteral(" IIf(Ordvenliv.Qtaevasa Is Null,0,OrdVenLiv.Qtaevasa) ");

QString colonne(const OrdineDaPrelevare &o)
{
    // Seventeen fixed columns; every SELECT below lists its values in this same order.
    QString s = QStringLiteral("INSERT INTO OrdVenEvaDett (") +
                QStringLiteral(" Utente, Anno, NumRif, RigDet, RigLiv, Livello1, Livello2") +
                QStringLiteral(", Articolo,Descrizione") + QStringLiteral(", UM , Qta, QtaEvasa, ASaldo, QtaDaEva, ValUnitario") +
                QStringLiteral(", DataCons, RigLivRAEE");
    // Extra columns follow RigLivRAEE, matching origini, which every SELECT places right after
    // OrdVenDett.RigLivRAEE.
    for (const QString &c : o.colonneAgg)
        s += QLatin1Char(',') + c;
    return s + QLatin1Char(')');
}

// The extra sources of a statement; a source on the level table gives nothing where the
// statement reads no level (summary rows, companies without levels).
QString origini(const OrdineDaPrelevare &o, bool conLivelli)
{
    QString s;
    for (const QString &c : o.origineAgg) {
        // A source such as OrdVenLiv.<column> becomes Null in a statement without the level join,
        // since that table is not in its FROM.
        const bool diLivello = c.trimmed().startsWith(QLatin1String("OrdVenLiv."), Qt::CaseInsensitive);
        s += QLatin1Char(',') + (diLivello && !conLivelli ? QStringLiteral("Null") : c);
    }
    return s;
}

QString descrizione(const OrdineDaPrelevare &o)
{
    // A note row (TipoRiga D) shows its NotaSopra; other rows show the line's own description or,
    // when that is Null, the article's.
    QString s = QStringLiteral("IIf(OrdVenDett.TipoRiga = ") + T(QStringLiteral("D")) + QStringLiteral(",OrdVenDett.NotaSopra");
    if (!o.partitaEnse)
        return s + QStringLiteral(",IIf(not OrdVenDett.Descrizione Is Null,OrdVenDett.Descrizione,Articoli.Descrizione )) AS MioDescrizione,");
    // With partitaEnse, the text gets ' -' and then, joined by '-', the first five characters of
    // the class-1 attribute description for ArtClasseAttr1 and the first three of ArtClasseAttr2
    // and ArtClasseAttr4. The suffix follows the outer IIf, so note rows get it too. Both forms
    // end with a comma because the unit column comes next.
    return s + QStringLiteral(",IIf(not OrdVenDett.Descrizione Is Null,OrdVenDett.Descrizione,Articoli.Descrizione ))") +
           QStringLiteral("& ' -'") + QStringLiteral("& (select left(ArtClasseAttr.Descrizione,5)") +
           QStringLiteral(" from ArtClasseAttr where ArtClasse=1") +
           QStringLiteral(" and ArtClasseAttr.ArtClasseAttr = Articoli.ArtClasseAttr1)") +
           QStringLiteral(" & '-' & left(Articoli.ArtClasseAttr2,3)") + QStringLiteral(" & '-' & left(Articoli.ArtClasseAttr4,3)") +
           QStringLiteral(" AS MioDescrizione,");
}

// The request's delivery-date and article ranges. Lines without a date are taken only when
// the order's own delivery date lies inside the range.
QString termini(const OrdineDaPrelevare &o)
{
    QString s;
    const bool da = dataData(o.dataConsDa), a = dataData(o.dataConsA);
    if (da || a) {
        // For example, with a range from day 10 to day 20, lines without DataCons are taken when
        // the order is dated day 15 and left out when it is dated day 25; a header date that
        // cannot be compared counts as outside.
        bool senzaData = !o.dataConsTestata.isNull() && dataData(o.dataConsTestata);
        if (senzaData && da && Variant::compare(o.dataConsTestata, o.dataConsDa).value_or(-1) < 0)
            senzaData = false;
        if (senzaData && a && Variant::compare(o.dataConsTestata, o.dataConsA).value_or(1) > 0)
            senzaData = false;
        // The range sits in its own parentheses, so the IS NULL alternative stays inside the AND
        // chain.
        s += QStringLiteral(" And ((");
        if (da)
            s += QStringLiteral(" OrdVenDett.DataCons >=") + D(o.dataConsDa);
        if (a) {
            if (da)
                s += QStringLiteral(" And");
            s += QStringLiteral(" OrdVenDett.DataCons <=") + D(o.dataConsA);
        }
        s += senzaData ? QStringLiteral(" ) or OrdVenDett.DataCons IS NULL)") : QStringLiteral(" ))");
    }
    // Article bounds are inclusive text comparisons, each applied only when given.
    if (testoDato(o.articoloDa))
        s += QStringLiteral(" AND OrdVenDett.Articolo >= ") + T(o.articoloDa);
    if (testoDato(o.articoloA))
        s += QStringLiteral(" AND OrdVenDett.Articolo <= ") + T(o.articoloA);
    return s;
}

QString chiaveOrdine(const OrdineDaPrelevare &o)
{
    // All of the order's lines except those with TipoRiga C.
    return QStringLiteral(" WHERE OrdVenDett.Anno=") + I(o.anno) + QStringLiteral(" AND OrdVenDett.NumRif=") + L(o.numRif) +
           QStringLiteral(" AND OrdVenDett.TipoRiga<>") + T(QStringLiteral("C"));
}

QString lineaAperta(const QString &tabella)
{
    // A Null state counts as open; only E closes a line or level.
    return QStringLiteral("(") + tabella + QStringLiteral(".StatoRiga<>") + T(QStringLiteral("E")) + QStringLiteral(" OR ") +
           tabella + QStringLiteral(".StatoRiga Is Null)");
}

// Lines and levels of a company that manages levels: one row per open level of a line with
// levels (whatever the line's own state), one per open line without levels.
QString righeConLivelli(const OrdineDaPrelevare &o)
{
    QString s = colonne(o);
    // The LEFT JOIN gives one row per level, or one row with Null level fields for a line without
    // levels, and each column takes the level or line value depending on whether Livello1 came
    // back Null. A plain line's Livello1 and Livello2 become a single space, which AggRiepDaLiv
    // reads as no levels.
    s += QStringLiteral(" SELECT ") + T(o.utente) + QStringLiteral(" AS MioUtente,") +
         QStringLiteral("OrdVenDett.Anno, OrdVenDett.NumRif, OrdVenDett.RigDet,") + QStringLiteral("OrdVenDett.RigLiv,") +
         QStringLiteral("IIf(Ordvenliv.Livello1 Is Null,' ',OrdVenLiv.Livello1) AS MioLiv1,") +
         QStringLiteral("IIf(Ordvenliv.Livello2 Is Null,' ',OrdVenLiv.Livello2) AS Mioliv2,") + QStringLiteral("Articoli.Articolo,");
    s += descrizione(o);
    s += QStringLiteral("IIf(Ordvenliv.Livello1 Is Null,OrdVenDett.um,Ordvenliv.UM) AS MioUm,") +
         QStringLiteral("IIf(Ordvenliv.Livello1 Is Null,OrdVenDett.Qta,Ordvenliv.Qta) AS MioQta,");
    s += QStringLiteral("IIf(Ordvenliv.Livello1 Is Null,") + kQ1 + QLatin1Char(',') + kQ2 + QStringLiteral(") AS MioQtaevasa,");
    // ASaldo starts as S only for note rows (TipoRiga D).
    s += QStringLiteral("IIf(OrdVenDett.TipoRiga = ") + T(QStringLiteral("D")) + QStringLiteral(",'S','N') AS MioASaldo,");
    // With evadeTutto the open quantity is proposed: a line of 10 with 4 fulfilled stages 6 to
    // fulfil; otherwise every row starts at 0.
    s += o.evadeTutto ? QStringLiteral("IIf(Ordvenliv.Livello1 Is Null,OrdVenDett.Qta - ") + kQ1 + QStringLiteral(",Ordvenliv.Qta - ") +
                            kQ2 + QStringLiteral(") AS mioQtaDaEva,")
                      : QStringLiteral("0 AS mioQtaDaEva,");
    s += QStringLiteral("IIf(OrdVenLiv.Livello1 Is Null,OrdVenDett.ValUnitario,OrdVenLiv.ValUnitario) AS MioValUnitario") +
         QStringLiteral(", OrdVenDett.DataCons,OrdVenDett.RigLivRAEE") + origini(o, true);
    s += QStringLiteral(" FROM (OrdVenDett LEFT JOIN OrdVenLiv") + QStringLiteral(" ON OrdVenDett.Anno = OrdVenLiv.Anno") +
         QStringLiteral(" AND OrdVenDett.NumRif = OrdVenLiv.NumRif") + QStringLiteral(" AND OrdVenDett.RigLiv = OrdVenLiv.RigLiv)") +
         QStringLiteral(" LEFT JOIN Articoli ON OrdVenDett.Articolo = Articoli.Articolo");
    s += chiaveOrdine(o) + QStringLiteral(" AND ((OrdVenLiv.Livello1 Is Null AND ") + lineaAperta(QStringLiteral("OrdVenDett")) +
         QStringLiteral(") OR (Not OrdVenLiv.Livello1 Is Null AND ") + lineaAperta(QStringLiteral("OrdVenLiv")) + QStringLiteral("))");
    return s + termini(o);
}

// The ordered and fulfilled quantity of a staged row.
struct Quantita {
    QString qta, evasa;
};

// A line's own quantities.
Quantita dellaRiga()
{
    return {QStringLiteral("OrdVenDett.Qta"), kQ1};
}

// A summary row's: the totals of the level rows staged with it (its open levels), which are
// what the summary row stands for.
Quantita deiLivelli()
{
    // Correlated sums over the open levels of the OrdVenDett line being summarised. For example,
    // open levels of 3 and 5 with 1 fulfilled give Qta 8 and fulfilled 1, so 7 is proposed when
    // evadeTutto is set.
    const auto somma = [](const QString &valore) {
        return QStringLiteral("(Select Sum(") + valore + QStringLiteral(") from OrdVenLiv") +
               QStringLiteral(" Where OrdVenLiv.Anno = OrdVenDett.Anno AND OrdVenLiv.NumRif = OrdVenDett.NumRif") +
               QStringLiteral(" AND OrdVenLiv.RigLiv = OrdVenDett.RigLiv AND ") + lineaAperta(QStringLiteral("OrdVenLiv")) +
               QStringLiteral(")");
    };
    return {somma(QStringLiteral("OrdVenLiv.Qta")), somma(kQ2)};
}

// The columns of a row taken from the line alone (line rows without levels, summary rows).
QString valoriDellaRiga(const OrdineDaPrelevare &o, const Quantita &q = dellaRiga())
{
    // This FROM has no OrdVenLiv, hence origini is called with false. Only open lines are read, so
    // a summary row is staged only when the line itself is open.
    return QStringLiteral("OrdVenDett.um AS MioUm,") + q.qta + QStringLiteral(" AS MioQta,") + q.evasa +
           QStringLiteral(" AS MioQtaevasa") + QStringLiteral(", IIf(OrdVenDett.TipoRiga = ") + T(QStringLiteral("D")) +
           QStringLiteral(",'S','N') AS MioASaldo") +
           (o.evadeTutto ? QStringLiteral(", ") + q.qta + QStringLiteral(" - ") + q.evasa + QStringLiteral(" AS mioQtaDaEva")
                         : QStringLiteral(", 0 AS mioQtaDaEva")) +
           QStringLiteral(", OrdVenDett.ValUnitario AS MioValUnitario") + QStringLiteral(", OrdVenDett.DataCons,OrdVenDett.RigLivRAEE") +
           origini(o, false) + QStringLiteral(" FROM OrdVenDett") +
           QStringLiteral(" LEFT JOIN Articoli ON OrdVenDett.Articolo = Articoli.Articolo") + chiaveOrdine(o) +
           QStringLiteral(" AND ") + lineaAperta(QStringLiteral("OrdVenDett")) + termini(o);
}

QString testaRiga(const OrdineDaPrelevare &o, const QString &livello1)
{
    // Livello2 is always a single space here; Livello1 is the caller's: a space for plain lines,
    // the summary marker for summary rows.
    return colonne(o) + QStringLiteral(" SELECT ") + T(o.utente) + QStringLiteral(" AS MioUtente,") +
           QStringLiteral("OrdVenDett.Anno, OrdVenDett.NumRif, OrdVenDett.RigDet,") + QStringLiteral("OrdVenDett.RigLiv,") +
           T(livello1) + QStringLiteral(" AS MioLiv1,") + QStringLiteral("' ' AS Mioliv2,") + QStringLiteral("Articoli.Articolo,") +
           descrizione(o);
}

} // namespace

namespace sqlPrelievo {

QString CancellaRighe(const QString &utente, int16_t anno, int32_t numRif)
{
    // Removes every staged row of the order for the user, summary rows included.
    return QStringLiteral("Delete * from OrdVenEvaDett ") + QStringLiteral(" WHERE OrdVenEvaDett.Anno=") + I(anno) +
           QStringLiteral(" AND OrdVenEvaDett.NumRif=") + L(numRif) + QStringLiteral(" AND OrdVenEvaDett.Utente=") + T(utente);
}

QString CancellaSpese(const QString &utente, int16_t anno, int32_t numRif)
{
    return QStringLiteral("Delete * from OrdVenEvaSpese ") + QStringLiteral(" WHERE OrdVenEvaSpese.Anno=") + I(anno) +
           QStringLiteral(" AND OrdVenEvaSpese.NumRif=") + L(numRif) + QStringLiteral(" AND OrdVenEvaSpese.Utente=") + T(utente);
}

QString CancellaSpeseDellUtente(const QString &utente, int32_t sessione)
{
    // Deletes the user's staged expenses, except for orders the user holds under an order lock not
    // tied to this session (no parent, another parent type, or another session number). Expenses
    // of orders locked under this session, or not locked at all, are deleted.
    return QStringLiteral("Delete * from OrdVenEvaSpese WHERE OrdVenEvaSpese.Utente=") + T(utente) +
           QStringLiteral(" AND NOT EXISTS (Select LockGest.NumReg From LockGest Where LockGest.Tipo = ") +
           T(CodiceBlocco::Ordine()) + QStringLiteral(" AND LockGest.Gestione = ") + T(CodiceBlocco::Gestione()) +
           QStringLiteral(" AND LockGest.Utente = ") + T(utente) +
           QStringLiteral(" AND LockGest.Anno = OrdVenEvaSpese.Anno AND LockGest.NumReg = OrdVenEvaSpese.NumRif") +
           QStringLiteral(" AND (LockGest.PadreTipo Is Null OR LockGest.PadreTipo <> ") + T(CodiceBlocco::SessionePrelievo()) +
           QStringLiteral(" OR LockGest.PadreNumReg <> ") +
           L(sessione) + QStringLiteral("))");
}

// Stages only the line rows; summary rows come from the separate InserisciRiepiloghi statement.
QString InserisciRighe(const OrdineDaPrelevare &o)
{
    // Without levels managed the run converts no level: each open line is one row.
    return o.gesTaglie ? righeConLivelli(o) : testaRiga(o, QStringLiteral(" ")) + valoriDellaRiga(o);
}

QString InserisciRiepiloghi(const OrdineDaPrelevare &o)
{
    // Only lines with at least one level row, in any state, get a summary row. Its quantities sum
    // only the open levels, so a line whose levels are all closed gets Null sums.
    return testaRiga(o, LivelloRiepilogo()) + valoriDellaRiga(o, deiLivelli()) +
           QStringLiteral(" AND Exists (Select livello1 from OrdVenLiv") +
           QStringLiteral(" Where OrdVenDett.Anno = OrdVenLiv.Anno") + QStringLiteral(" AND OrdVenDett.NumRif = OrdVenLiv.NumRif") +
           QStringLiteral(" AND OrdVenDett.RigLiv = OrdVenLiv.RigLiv") + QStringLiteral(")");
}

QString InserisciSpese(const OrdineDaPrelevare &o)
{
    return SqlSpeseOrdineInStaging(o.utente, Variant(o.anno), Variant(o.numRif), false);
}

} // namespace sqlPrelievo
