/*
 * Tests order lines on TipoRiga and StatoRiga in two forms, a check on a value already read and
 * the same check as SQL text, so both share the codes "A", "M" and "E" kept here.
 */
#include "righearticolo.h"

#include "letteralisql.h"
#include "textcompare.h"

namespace RigheArticolo {

namespace {
const QString kArticolo = QStringLiteral("A"), kArticoloMagazzino = QStringLiteral("M"), kEvasa = QStringLiteral("E");

QString campo(const QString &tabella, const char *nome)
{
    // An empty table name leaves the field unqualified ("StatoRiga"); "OrdVenDett" gives
    // "OrdVenDett.StatoRiga".
    return tabella.isEmpty() ? QString::fromLatin1(nome) : tabella + QLatin1Char('.') + QLatin1String(nome);
}
} // namespace

bool Articolo(const QString &tipoRiga)
{
    return textEquals(tipoRiga, kArticolo) || textEquals(tipoRiga, kArticoloMagazzino);
}

QString SqlArticolo(const QString &tabella)
{
    const QString c = campo(tabella, "TipoRiga");
    return QStringLiteral("(") + c + QStringLiteral("= ") + sqlEva::T(kArticolo) + QStringLiteral(" OR ") + c +
           QStringLiteral("= ") + sqlEva::T(kArticoloMagazzino) + QStringLiteral(")");
}

bool Evasa(const QString &statoRiga)
{
    return textEquals(statoRiga, kEvasa);
}

// A Null StatoRiga counts as open: "<>" alone would drop such rows, since a comparison with Null
// is never true.
QString SqlAperta(const QString &tabella)
{
    const QString c = campo(tabella, "StatoRiga");
    return QStringLiteral("(") + c + QStringLiteral("<>") + sqlEva::T(kEvasa) + QStringLiteral(" OR ") + c +
           QStringLiteral(" is NULL)");
}

} // namespace RigheArticolo
