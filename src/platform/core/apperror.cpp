/*
 * Builds the run-time's error objects and maps standard error numbers to their Italian texts. The
 * constructor fixes what() once, as "number: description"; standard() takes its description from
 * standardErrorText.
 */
#include "apperror.h"

// m_what reads the member m_description, not the moved-from parameter; this holds because m_what
// is declared after m_description and so built later. Error 6 gives "6: Overflow".
AppError::AppError(int32_t number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what(QStringLiteral("%1: %2").arg(number).arg(m_description).toStdString())
{
}

AppError AppError::standard(int32_t number, QString source)
{
    return AppError(number, standardErrorText(number), std::move(source));
}

QString standardErrorText(int32_t number)
{
    switch (number) {
    case ErrNum::InvalidCall: return QStringLiteral("Chiamata di routine o argomento non validi");
    case ErrNum::Overflow: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Memoria esaurita");
    case ErrNum::Subscript: return QStringLiteral("Indice non incluso nell'intervallo");
    case ErrNum::DivByZero: return QStringLiteral("Divisione per zero");
    case ErrNum::TypeMismatch: return QStringLiteral("Tipo non corrispondente");
    case ErrNum::FileNotFound: return QStringLiteral("Impossibile trovare il file");
    case ErrNum::ObjectNotSet: return QStringLiteral("Variabile oggetto o variabile del blocco With non impostata");
    case ErrNum::InvalidNull: return QStringLiteral("Utilizzo non valido di Null");
    case ErrNum::ObjectRequired: return QStringLiteral("Necessario oggetto");
    // A number with no entry gets an empty description, so standard() of it has a what() of just
    // "n: ".
    default: return {};
    }
}
