#pragma once
// How long a test waits for what it awaits (a program's end, a message it shows, a row a run
// writes, a window, an answer) before it calls it a hang. Every such wait ends as soon as what
// it awaits happens: the limit only catches what will never happen, and is long enough for a
// machine loaded many times over (the whole suite beside other builds), where a run of a few
// seconds can take a minute.
inline constexpr int kAttesaMassimaMs = 10 * 60 * 1000;
