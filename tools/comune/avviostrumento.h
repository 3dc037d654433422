#pragma once
// What every tool does first, before its Qt application exists, and how it reads its command line.
#include <QCommandLineParser>
#include <QString>

// Without a session's runtime folder (XDG_RUNTIME_DIR unset, as for root or a service) Qt
// warns on standard error that it takes one of its own: the tool names that same private
// folder itself (made when missing, used only when it is this user's and no one else's), so
// that it and the programs it starts print only their own words. A folder that is not fit is
// left to Qt, which says why.
void preparaCartellaRuntime();

// Whether there is a screen to show windows on: a display of X or Wayland that answers (its
// socket is there and takes a connection; a display named and not there is none), and no
// platform chosen that shows nothing (offscreen, minimal).
bool schermoDisponibile();

// Before the Qt application, where no platform is chosen: Qt's own choice when the X display
// answers, Wayland (else offscreen) when only its display answers, offscreen when none does;
// so that a display named and not there never aborts the program.
void scegliPiattaforma();

// Reads the arguments (the program's name first) into the parser. "" when they are right, else
// what is wrong with them, in Italian (Qt's own texts are English).
QString leggiRigaDiComando(QCommandLineParser &p, const QStringList &argomenti);

// A command line the tool cannot take: why (when said) and the usage on standard error, with the
// way to the help. The exit code of a wrong command line, 2.
int rigaDiComandoErrata(const QString &perche, const QString &uso, const QString &strumento);
