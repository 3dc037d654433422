/*
 * A process-wide count of live SoloRidisegno guards tells whether only painting runs; queued
 * actions check it and queue themselves again until it reaches zero.
 */
#include "soloridisegno.h"

namespace {
int gRidisegno = 0;
}

SoloRidisegno::SoloRidisegno()
{
    ++gRidisegno;
}

SoloRidisegno::~SoloRidisegno()
{
    --gRidisegno;
}

bool RidisegnoInCorso()
{
    return gRidisegno > 0;
}

void InvocaDalCiclo(QObject *contesto, std::function<void()> azione)
{
    QMetaObject::invokeMethod(
        contesto,
        [contesto, azione = std::move(azione)]() mutable {
            // The action is requeued, never dropped, so it runs on the first turn of the loop
            // after every guard has ended.
            if (RidisegnoInCorso())
                InvocaDalCiclo(contesto, std::move(azione));
            else
                azione();
        },
        Qt::QueuedConnection);
}
