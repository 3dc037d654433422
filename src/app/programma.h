#pragma once
// The program's start and run, for the program users run (main.cpp) and for the test program,
// which hooks its own dialogs, progress journal and typed keys in. The QApplication exists
// before the call.
#include "dialoghi.h"

#include <functional>
#include <memory>

class frmInElab;

struct AgganciEvasOrd {
    // The dialogs; null: the windows on the screen, or standard error where there is none.
    std::unique_ptr<Dialoghi> dialoghi;
    // Each progress notice as it is made.
    std::function<void(frmInElab &)> avanzamentoCreato;
    // Once the start-up is over, before the event loop.
    std::function<void()> avviato;
};

// What the program does before its QApplication exists: it names the session's runtime folder
// when there is none (Qt would warn of it), and without a display it runs on Qt's offscreen
// platform, where nothing is shown.
void PrimaDellApplicazione();

// Runs the program to its end: its exit code (1 when the start-up failed). Where no one can
// answer a window (offscreen), its messages go to standard error.
int EseguiProgramma(AgganciEvasOrd agganci = {});
