/*
 * Builds the run's identity strings: a menu entry with one space removed, the entry the program
 * started from, and the selection of a user's DocDaElab rows by program and year.
 */
#include "identitarun.h"

#include "contesto.h"
#include "letteralisql.h"
#include "scevaordven.h"

using namespace sqlEva;

QString VoceRegistrata(const QString &voce)
{
    QString registrata = voce.trimmed();
    // Only the first space after trimming goes: " EVAORD X " gives "EVAORDX", while "A B C" gives
    // "AB C".
    if (const qsizetype spazio = registrata.indexOf(QLatin1Char(' ')); spazio >= 0)
        registrata.remove(spazio, 1);
    return registrata;
}

QString VoceDiAvvio()
{
    return gsProgramma + (gsProgrammaPar.isEmpty() ? QString() : QLatin1Char(' ') + gsProgrammaPar);
}

QString DaDocDaElab(const scEvaOrdVen &eva, const QString &utente)
{
    return QStringLiteral(" from DocDaElab Where Utente = ") + T(utente) + QStringLiteral(" AND Programma = ") +
           T(eva.ProgrammaRun()) + QStringLiteral(" AND Anno = ") + I(Variant(eva.oiAnno));
}
