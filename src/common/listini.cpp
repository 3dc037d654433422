/*
 * Recomputes the end dates of the price-list periods of one article, level pair and list once a
 * period starting on `inizio` is in place. The periods are read in order of start. The period
 * found ends the day before the next one starts, or at the chain's far end when it is the last.
 * The period before it ends the day before `inizio`.
 */
#include "datimagazzino.h"

#include "connessionedb.h"
#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "utilgenerali.h"

void AggiornaDateListino(const QString &articolo, QString &livello1, QString &livello2, const QString &listino,
                         const QString &inizio)
{
    // NormLivello strips the callers' own level strings in place, so livello1 and livello2 come
    // back normalized.
    const QString l1 = NormLivello(livello1);
    const QString l2 = NormLivello(livello2);
    const auto testo = [](const QString &t) { return sqlEva::T(t); };
    const QString sql = QStringLiteral("SELECT ArtListini.* FROM ArtListini WHERE") + QStringLiteral(" Articolo = ") +
                        testo(articolo) + QStringLiteral(" and Livello1 = ") + testo(l1) +
                        QStringLiteral(" and Livello2 = ") + testo(l2) + QStringLiteral(" and Listino = ") +
                        testo(listino) + QStringLiteral(" order by DataInizio");
    const Date fineCatena = Date::fromYmd(9999, 12, 31);

    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenDynaset);
    const auto scriviFine = [&](const Date &fine) {
        rs.Edit(a);
        rs.ScriviCampo(a, u"DataFine", Variant(fine));
        rs.Update(a);
    };
    if (rs.NessunRecord(a))
        return;
    // A lone period is open-ended whatever its start.
    if (rs.RecordCount(a) == 1) {
        scriviFine(fineCatena);
        return;
    }
    const Variant dataInizio(inizio);
    const QString criterio = QStringLiteral("datainizio = ") + sqlEva::D(dataInizio);
    rs.FindFirst(a, criterio);
    if (rs.NoMatch(a))
        return;
    // Example: periods starting on days 10, 40 and 90 with `inizio` 40: period 40 ends on day 89
    // and period 10 on day 39.
    Date fine = fineCatena;
    rs.MoveNext(a);
    if (!rs.Eof(a))
        fine = rs.LeggiCampo(a, u"DataInizio").toDate().addDays(-1);
    // MoveNext left the found row, so it is found again before its end is written.
    rs.FindFirst(a, criterio);
    scriviFine(fine);
    rs.MovePrevious(a);
    if (!rs.Bof(a))
        scriviFine(dataInizio.toDate().addDays(-1));
}
