#pragma once
// How long a test waits for what it awaits (a program's end, a message it shows, a row a run
// writes, a window, an answer) before it calls it a hang. Every such wait ends as soon as what
// it awaits happens: the limit only catches what will never happen, and is long enough for a
// machine loaded many times over (the whole suite beside other builds), where a run of a few
// seconds can take a minute.
#include <QElapsedTimer>
#include <QThread>

#include <functional>

inline constexpr int kAttesaMassimaMs = 10 * 60 * 1000;

// Until `fatto`, looking again every `pausaMs`; false when it did not come before the limit
// that catches a hang.
inline bool attendiFinche(const std::function<bool()> &fatto, int pausaMs = 20)
{
    QElapsedTimer t;
    t.start();
    while (!fatto()) {
        if (t.elapsed() > kAttesaMassimaMs)
            return false;
        QThread::msleep(static_cast<unsigned long>(pausaMs));
    }
    return true;
}
