#pragma once
// What the progress notice showed, for the end-to-end tests that run the real program: with the
// environment variable EVASORD_GIORNALE_AVANZAMENTO naming a file, each time the window system
// paints the notice a line is written to it (one JSON object a line: "messaggio", "fatti",
// "di", "barra" and "massimo" as painted, "ms" since the program started). Without the variable
// nothing is written.
#include <QWidget>

inline constexpr char kGiornaleAvanzamentoEnv[] = "EVASORD_GIORNALE_AVANZAMENTO";

class frmInElab;

void GiornaleAvanzamento(frmInElab &form);
