/*
 * Wraps the help component's silent decode. DecodCodice copies the caller's filter, adds the
 * active-articles condition for article lookups and substitutes an empty-text field list when none
 * or an empty one is given. It then passes everything to ggAiuto->DecodificaMuta. After a decode,
 * the read-error helpers query ggAiuto->ErroreLettura. ListaCampi and ValoreInLista build and read
 * the field-name arrays that those decodes fill.
 */
#include "decodcodice.h"

#include "contesto.h"
#include "errori.h"
#include "gestoreaiuto.h"
#include "parametri.h"
#include "textcompare.h"

QString gsNoDecInattivi;

QString CondizioneFlagNonS(const QString &campo)
{
    return QStringLiteral(" (") + campo + QStringLiteral(" Is Null Or ucase(") + campo + QStringLiteral(")<>'S') ");
}

void FiltroArticoliAttivi(QString &filtro)
{
    // The parameter is read only while the cached text is still empty, so once it is read, later
    // changes to the setting are not seen.
    if (gsNoDecInattivi.isEmpty())
        gsNoDecInattivi = LeggiParamPers(QStringLiteral("Articoli"), QStringLiteral("NoDecInattivi"), Variant("N")).text();
    if (!textEquals(gsNoDecInattivi, u"S"))
        return;
    if (!filtro.isEmpty())
        filtro += QStringLiteral(" And ");
    filtro += CondizioneFlagNonS(QStringLiteral("Inattivo"));
}

Variant DecodCodice(const QString &tipo, const Variant &codice, QString &descrizione,
                    const std::optional<Variant> &opzione, int16_t opzione5, int16_t opzione6, const QString &opzione7,
                    int16_t opzione8, Variant *listaCampi, const QString &filtro)
{
    QString f = filtro;
    Variant nessuno{QString()};
    // Without a caller's list the reference binds to the local nessuno, so the values the
    // component writes back are dropped.
    Variant &campi = listaCampi ? *listaCampi : nessuno;
    if (campi.isEmpty())
        campi = Variant(QString());
    if (textEquals(tipo, u"Articolo"))
        FiltroArticoliAttivi(f);
    // The component's working argument is a throwaway local whose value after the call is not
    // returned.
    int16_t lavoro = 0;
    return Variant(ggAiuto->DecodificaMuta(tipo, codice, descrizione, opzione, lavoro, opzione5, opzione6, opzione7,
                                           opzione8, campi, f));
}

bool DecodCodiceNonLetto()
{
    return ggAiuto && ggAiuto->ErroreLettura().has_value();
}

AppError ErroreDecodCodice()
{
    if (ggAiuto && ggAiuto->ErroreLettura())
        return *ggAiuto->ErroreLettura();
    // With no help component, or no recorded error, a generic ODBC failure is reported instead.
    return AppError(ErrDb::OdbcFallito, QStringLiteral("Lettura della tabella non riuscita"));
}

QString ParoleErroreDecodCodice()
{
    return ggAiuto && ggAiuto->ErroreLettura() ? QStringLiteral(": ") + ggAiuto->ErroreLettura()->description()
                                               : QString();
}

Variant ListaCampi(std::initializer_list<const char *> nomi)
{
    VariantArray a;
    // Index 0 holds the first name, matching the positions ValoreInLista reads.
    a.lowerBound = 0;
    for (const char *n : nomi)
        a.items.emplace_back(QString::fromLatin1(n));
    return Variant(std::move(a));
}

QString ValoreInLista(const Variant &lista, size_t posizione)
{
    const auto &voci = lista.toArray().items;
    // Example: for a list of two names, posizione 2 gives "".
    return posizione < voci.size() ? voci[posizione].text() : QString();
}
