// EvasOrdProva: the program with the hooks of the end-to-end tests, which run it under the
// stand-in menu server: its dialogs answered and written to a journal, its keys typed by a
// script, its progress notice journalled, each when the environment asks for it.
#include "dialoghigiornale.h"
#include "frminelab.h"
#include "giornaleavanzamento.h"
#include "programma.h"
#include "tastiscritti.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PrimaDellApplicazione();
    QApplication app(argc, argv);
    return EseguiProgramma({dialoghiDelProgramma(), [](frmInElab &avanzamento) { GiornaleAvanzamento(avanzamento); },
                            [] { AvviaTastiScritti(); }});
}
