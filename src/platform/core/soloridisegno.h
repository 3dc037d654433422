#pragma once
// A long run on the user-interface thread lets the window system paint its windows now and
// then (the progress notice, the windows it uncovers). While it does, nothing else of the
// program may run: no user input, no timer, no socket read, and none of the program's own
// calls queued for the event loop (a menu command, a lost link told to the user).
#include <QObject>
#include <functional>

// Held while the window system's events are let through for painting only.
class SoloRidisegno {
public:
    SoloRidisegno();
    ~SoloRidisegno();
    SoloRidisegno(const SoloRidisegno &) = delete;
    SoloRidisegno &operator=(const SoloRidisegno &) = delete;
};

bool RidisegnoInCorso();

// Runs `azione` from the event loop (as a queued call on `contesto`), but never while only
// painting is let through: then it waits for the next turn of the loop.
void InvocaDalCiclo(QObject *contesto, std::function<void()> azione);
