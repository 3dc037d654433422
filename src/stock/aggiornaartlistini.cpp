/*
 * Updates an article's row in a price list. The row valid at the given date is edited, or a new
 * one is added. Its prices are either the costs as passed or, when a mark-up order is given, the
 * cost in the list's currency raised step by step, with VAT added for a VAT-inclusive list and
 * then converted to the other currency. AggiornaArtListini runs the helper between its own begin
 * and commit on the company connection, and reports an AppError instead of passing it on. Only a
 * new row leads on to re-chaining the list's validity dates through AggiornaDateListino.
 */
#include "aggiornaartlistini.h"

#include "calcoli.h"
#include "confrontaarrotondati.h"
#include "connessionedb.h"
#include "contesto.h"
#include "conversionieuro.h"
#include "datimagazzino.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "utilposting.h"

using posting::codice;

namespace {

// The list row valid at the date, edited, or a new row; stored with the prices. The writes
// and the re-chaining of the validity dates are left to the caller's savepoint.
void aggiorna(const QString &articolo, const QString &livello1, const QString &livello2, const QString &listino,
              const Variant &data, double costoEuro, double costoLire, const QString &sconto, const QString &scoSomSost,
              const QString &ordine, const QString &gruppo, const QString &mastro, const QString &conto)
{
    // One record set object holds several aliases at once. The list row `a` stays open for editing
    // while the list, article and chart-of-accounts queries are opened and closed beside it.
    GestRecordset rs;
    // 1. Row valid at the date.
    const QString a =
        rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                QStringLiteral("Select top 1 ArtListini.* from ArtListini") + QStringLiteral(" Where Articolo = ") +
                    sqlEva::T(articolo) + QStringLiteral(" AND ArtListini.Listino = ") + sqlEva::T(listino) +
                    QStringLiteral(" AND Livello1 = ") + sqlEva::T(livello1) + QStringLiteral(" AND Livello2 = ") +
                    sqlEva::T(livello2) + QStringLiteral(" AND DataInizio <= ") + sqlEva::D(data) +
                    QStringLiteral(" ORDER BY DataInizio Desc"),
                false, dbOpenDynaset);
    // 2. Edited, or created.
    const bool nuova = rs.NessunRecord(a);
    // Declared outside the branch because step 12 formats it. It stays empty for an edited row,
    // which never reaches that step.
    Variant dataInizio;
    if (nuova) {
        const QString quale =
            ggMenuClient->LeggiParametro(QStringLiteral("Mag.QualeDataLis"), QString()).text().toUpper();
        // Only the parameter value "D", in either case since it is upper-cased, takes the fixed
        // date in Mag.DataListino. Any other value takes the date passed in.
        dataInizio = quale == QLatin1String("D")
                         ? Variant(ggMenuClient->LeggiParametro(QStringLiteral("Mag.DataListino"), QString()).toDate())
                         : Variant(data.toDate());
        // Only the key fields are set here. Both new and edited rows get their prices and
        // discounts in step 11.
        rs.AddNew(a);
        rs.ScriviCampo(a, u"Articolo", Variant(articolo));
        rs.ScriviCampo(a, u"Livello1", Variant(livello1));
        rs.ScriviCampo(a, u"Livello2", Variant(livello2));
        rs.ScriviCampo(a, u"Listino", Variant(listino));
        rs.ScriviCampo(a, u"DataInizio", dataInizio);
    } else {
        rs.Edit(a);
    }

    // 3. The prices start as the costs.
    double euro = costoEuro, lire = costoLire;
    // With an empty order, both prices are the costs as passed and nothing else is read.
    if (!UtilGenerali::Vuoto(Variant(ordine))) {
        // 5. List data.
        const QString l =
            rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                    QStringLiteral("SELECT Monete.NumDecGest, Monete.Moneta, Listini.Ivato") +
                        QStringLiteral(" FROM Listini INNER JOIN Monete ON Listini.Moneta = Monete.Moneta") +
                        QStringLiteral(" Where Listini.Listino = ") + sqlEva::T(listino),
                    false, dbOpenSnapshot);
        // A list with no currency row also keeps the plain costs.
        if (!rs.NessunRecord(l)) {
            // The currency's managed decimals round every mark-up step and the VAT step.
            const int16_t decimali = rs.LeggiCampo(l, u"NumDecGest").toInteger();
            const bool listinoLire = textEquals(rs.LeggiCampo(l, u"Moneta").text(), gsCodLira);
            const bool ivato = codice(rs.LeggiCampo(l, u"Ivato").text(), u"S");
            rs.Chiudi(l);
            // The price is worked in the list's own currency, starting from the matching cost.
            double prezzo = listinoLire ? costoLire : costoEuro;
            // 6. Article data.
            double maggArticolo = 0, aliquota = 0;
            // Article mark-up and VAT rate are read only when some step is 'A' or the list
            // includes VAT.
            if (ordine.contains(QLatin1Char('A'), Qt::CaseInsensitive) || ivato) {
                const QString r =
                    rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                            QStringLiteral("SELECT Articoli.Maggior, TabIva.Aliquota") +
                                QStringLiteral(" FROM Articoli INNER JOIN TabIva ON Articoli.IvaVendite = TabIva.Iva") +
                                QStringLiteral(" Where Articolo = ") + sqlEva::T(articolo),
                            false, dbOpenSnapshot);
                // A missing article leaves both mark-up and rate at 0.
                if (!rs.NessunRecord(r)) {
                    maggArticolo = UtilGenerali::ValoreNumerico(rs.LeggiCampo(r, u"Maggior"), true);
                    aliquota = UtilGenerali::ValoreNumerico(rs.LeggiCampo(r, u"Aliquota"), true);
                }
                rs.Chiudi(r);
            }
            // 7. Mark-ups, compounded in the order given.
            bool maggiorato = false;
            // Each character of the order is one step. 'A' takes the article's mark-up. Any other
            // character takes the account's PercRicListClie, re-read for every such character,
            // falling back to the Mag.PercRicListClie parameter when it is 0.
            for (const QChar ch : ordine) {
                double maggiorazione = maggArticolo;
                if (ch.toUpper() != QLatin1Char('A')) {
                    const QString pc = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                               QStringLiteral("SELECT PianoConti.PercRicListClie From PianoConti") +
                                                   QStringLiteral(" WHERE PianoConti.Gruppo = ") + sqlEva::T(gruppo) +
                                                   QStringLiteral(" AND PianoConti.Mastro = ") + sqlEva::T(mastro) +
                                                   QStringLiteral(" AND PianoConti.Conto = ") + sqlEva::T(conto),
                                               false, dbOpenSnapshot);
                    maggiorazione = rs.NessunRecord(pc)
                                        ? 0.0
                                        : UtilGenerali::ValoreNumerico(rs.LeggiCampo(pc, u"PercRicListClie"), true);
                    rs.Chiudi(pc);
                    // A missing account row and a zero field both fall back to the parameter.
                    if (maggiorazione == 0)
                        maggiorazione =
                            ggMenuClient->LeggiParametro(QStringLiteral("Mag.PercRicListClie"), QString()).toDouble();
                }
                // A step counts as a mark-up only when ConfrontaArrotondati finds it different
                // from zero. This decides whether order "F" changes the list.
                if (ConfrontaArrotondati(Variant(maggiorazione), Variant(0.0), -8) != 0)
                    maggiorato = true;
                // The mark-up is applied as a negative discount on the price left by the previous
                // step, so steps compound.
                prezzo = ApplicaSconto(Variant(prezzo), Variant(-maggiorazione), decimali, false).toDouble();
            }
            // 8. Order "F" without a mark-up: the list is left alone.
            if (codice(ordine, u"F") && !maggiorato) {
                // Dropping the pending add or edit leaves the list row as it was. Returning here
                // also skips step 12, so no dates are re-chained.
                rs.CancelUpdate(a);
                return;
            }
            // 9. VAT.
            if (ivato)
                prezzo = CalcConIva(Variant(prezzo), Variant(aliquota), decimali, QStringLiteral("A")).toDouble();
            // 10. Currencies.
            if (listinoLire) {
                // For a lire list the computed price is the lire one, and euro is derived with the
                // euro amount decimals.
                lire = prezzo;
                euro = LireInEuro(Variant(prezzo), true, true, Variant(giNumDecImpEuro));
            } else {
                // For any other list the computed price is the euro one, and lire is derived with
                // the lire amount decimals.
                euro = prezzo;
                lire = EuroInLire(Variant(prezzo), true, true, Variant(giNumDecImpLire));
            }
        }
    }

    // 11. Prices and discount fields.
    rs.ScriviCampo(a, u"Prezzo", Variant(euro));
    rs.ScriviCampo(a, u"PrezzoLire", Variant(lire));
    rs.ScriviCampo(a, u"Sconto", Variant(sconto));
    rs.ScriviCampo(a, u"ScoSomSost", Variant(scoSomSost));
    rs.Update(a);
    rs.Chiudi(a);

    // 12. A new row re-chains the validity dates of the article's rows in the list.
    if (nuova) {
        QString l1 = livello1, l2 = livello2;
        // Local copies of the levels are passed, and the start date goes as text in dd/mm/yyyy
        // form.
        AggiornaDateListino(articolo, l1, l2, listino,
                            UtilGenerali::FormattaValore(dataInizio, QStringLiteral("dd/mm/yyyy")));
    }
}

} // namespace

// An AppError never reaches the caller. It is shown with "Listino non aggiornato" appended, so the
// posting goes on without this list.
void AggiornaArtListini(const QString &psArticolo, const QString &psLivello1, const QString &psLivello2,
                        const QString &psListino, const Variant &pvData, double pdCostoEuro, double pdCostoLire,
                        const QString &psSconto, const QString &psScoSomSost, const QString &psOrdine,
                        const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    // A savepoint inside the posting's transaction: a failure undoes only this list's writes,
    // and the transaction around it stays usable (PostgreSQL aborts it on any failed statement).
    // It is the company connection's alone, not every connection's of the working area that a
    // TransazioneComune takes: hence its own begin and rollback.
    bool aperta = false;
    try {
        ggDbAzienda->BeginTrans(gsNomeConn);
        // Set only after the begin succeeds, so a failed begin is not followed by a rollback.
        aperta = true;
        aggiorna(psArticolo, psLivello1, psLivello2, psListino, pvData, pdCostoEuro, pdCostoLire, psSconto,
                 psScoSomSost, psOrdine, psGruppo, psMastro, psConto);
        // If the commit itself throws, `aperta` is still true and a rollback is attempted.
        ggDbAzienda->CommitTrans(gsNomeConn);
        aperta = false;
    } catch (const AppError &e) {
        if (aperta) {
            try {
                // A failing rollback is swallowed, so the message shown is the original error.
                ggDbAzienda->Rollback(gsNomeConn);
            } catch (...) {
            }
        }
        frmMsgCom::MsgErrfrm(e, QString(), QStringLiteral("\r\n") + QStringLiteral("Listino non aggiornato"));
    }
}
