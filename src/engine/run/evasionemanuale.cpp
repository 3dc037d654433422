/*
 * Keeps the installed factory for the manual picking form and counts open forms; frmEvaManu raises
 * ObjectNotSet until ImpostaFrmEvaManu installs a factory.
 */
#include "evasionemanuale.h"

#include "apperror.h"

namespace {
FabbricaEvasioneManuale &fabbrica()
{
    static FabbricaEvasioneManuale f;
    return f;
}

int gAperte = 0;
} // namespace

void ImpostaFrmEvaManu(FabbricaEvasioneManuale f) { fabbrica() = std::move(f); }

FormEvasioneManuale &frmEvaManu()
{
    if (!fabbrica())
        throw AppError::standard(ErrNum::ObjectNotSet, QStringLiteral("frmEvaManu"));
    return fabbrica()();
}

void FormEvasioneManuale::SegnaAperta(bool aperta)
{
    // An opening not matched by a closing keeps EvasioneManualeAperta true.
    gAperte += aperta ? 1 : -1;
}

bool EvasioneManualeAperta() { return gAperte > 0; }
