#pragma once
// The staging of an order's expenses for a user (OrdVenEvaSpese): every expense of the order,
// selected as an automatic run stages them, or not, as the picking window does.
#include "variant.h"

#include <QString>

QString SqlSpeseOrdineInStaging(const QString &utente, const Variant &anno, const Variant &numRif, bool selezionate);
