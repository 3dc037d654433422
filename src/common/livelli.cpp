/*
 * Builds the SQL terms on the two level columns of a query, and normalizes a level code before it
 * is used.
 */
#include "datimagazzino.h"

#include "contesto.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "textcompare.h"
#include "utilgenerali.h"

namespace {

bool gestioneTaglie()
{
    return textEquals(ggMenuClient->LeggiParametro(QStringLiteral("Mag.GesTaglie"), QString()).text(), u"S");
}

QString condizione(const QString &campo, bool usato, const std::optional<Variant> &livello)
{
    return QStringLiteral(" And ") + campo + QStringLiteral(" = ") +
           sqlEva::T(usato ? *livello : Variant(LivelloVuoto));
}

} // namespace

Variant SqlCondLivelli(int16_t numLivelli, const std::optional<Variant> &livello1,
                       const std::optional<Variant> &livello2, bool senzaLivelli, bool forzaLivelli)
{
    QString sql;
    // A level counts only when the Mag.GesTaglie parameter is "S", the level is given, levels are
    // not excluded, and the article has that many levels or levels are forced. Otherwise the term
    // still goes in, compared with LivelloVuoto, so only rows without that level match.
    const bool usa1 =
        gestioneTaglie() && livello1.has_value() && !senzaLivelli && (forzaLivelli || numLivelli >= 1);
    sql += condizione(QStringLiteral("Livello1"), usa1, livello1);
    const bool usa2 =
        gestioneTaglie() && livello2.has_value() && !senzaLivelli && (forzaLivelli || numLivelli >= 2);
    sql += condizione(QStringLiteral("Livello2"), usa2, livello2);
    return Variant(sql);
}

// Strips leading spaces only, and does so in the caller's string too; an empty result turns into
// LivelloVuoto.
QString NormLivello(QString &codice)
{
    qsizetype i = 0;
    while (i < codice.size() && codice[i] == QLatin1Char(' '))
        ++i;
    codice.remove(0, i);
    return codice.isEmpty() ? LivelloVuoto : codice;
}
