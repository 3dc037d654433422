#pragma once
// The grouping rule of an order (RagOrd, copied to its document) as the run reads it: "S" joins
// any open document whose grouping fields agree, "O" only one of the same order, "C" only one
// of the same contract; "N", or any other, always starts a new document. The search of the
// header and the check of the document's limit ask here.
#include "letteralisql.h"
#include "textcompare.h"
#include "utilgenerali.h"
#include "variant.h"

#include <QString>

// Whether an order of rule `ragOrd` joins only a document of the same order, or of the same
// contract.
inline bool UnisceStessoOrdine(const QString &ragOrd) { return textEquals(ragOrd, u"O"); }
inline bool UnisceStessoContratto(const QString &ragOrd) { return textEquals(ragOrd, u"C"); }

// Whether an order of rule `ragOrd` may join an open document.
inline bool UnisceDocumentoAperto(const QString &ragOrd)
{
    return textEquals(ragOrd, u"S") || UnisceStessoOrdine(ragOrd) || UnisceStessoContratto(ragOrd);
}

// The terms of an open document of `tabella`: its Stato empty or Null.
inline QString DocumentoAperto(const QString &tabella)
{
    return QStringLiteral(" (") + tabella + QStringLiteral(".Stato = ") + sqlEva::T(QString()) +
           QStringLiteral(" or ") + tabella + QStringLiteral(".Stato is null)");
}
