#pragma once
// The program's start and run, for the program users run (main.cpp) and for the test program,
// which hooks its own dialogs, progress journal and typed keys in. The QApplication exists
// before the call.
#include "dialoghi.h"

#include <functional>
#include <memory>

class frmInElab;

struct AgganciEvasOrd {
    // The dialogs; null: the windows on the screen.
    std::unique_ptr<Dialoghi> dialoghi;
    // Each progress notice as it is made.
    std::function<void(frmInElab &)> avanzamentoCreato;
    // Once the start-up is over, before the event loop.
    std::function<void()> avviato;
};

// Runs the program to its end: its exit code.
int EseguiProgramma(AgganciEvasOrd agganci = {});
