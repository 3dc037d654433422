// EvasOrd: the sales-order fulfilment program, started by the suite's menu server.
#include "programma.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PrimaDellApplicazione();
    QApplication app(argc, argv);
    return EseguiProgramma();
}
