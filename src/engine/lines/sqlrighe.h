#pragma once
// The statements of the line conversion that read or write rows by their key, made apart from
// the steps that send them.
#include "variant.h"

#include <QString>
#include <cstdint>

// The rows of the document table written for one order line (TipoProv "O"), in level order:
// the last is the one an interrupted run wrote last.
QString SqlRigheDocumentoDellaRiga(const QString &psTabDett, const Variant &pvAnno, const Variant &pvNumRif,
                                   const Variant &pvRigLiv);
// The cash-sale work rows (MovMagDettApp) written for one order line, in level order.
QString SqlRigheMovimentoDellaRiga(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv);
// A cash-sale work table read for no row: the record set the rows are added through.
QString SqlRigheAppNuove(const QString &psTabella);
// The levels of an order line not yet fulfilled.
QString SqlLivelliApertiDellaRiga(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv);
// The run markers (FlagStato) of an order line's levels back to "0".
QString SqlAzzeraMarcatoriLivelli(const Variant &pvAnno, const Variant &pvNumRif, const Variant &pvRigLiv);
// A document line given the line of its WEEE charge.
QString SqlCollegaRaee(const QString &psTabDett, int16_t piAnno, int32_t plNumRif, int32_t plRigLiv, int32_t plRigLivRaee);
