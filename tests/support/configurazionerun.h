#pragma once
// The menu server's configuration that evasord_run reads in the tests (--config): the company
// fixture's menu parameters, the user "mario" and no work date (today); the options of each run
// (--utente, --data-lavoro) go over it. The file is written once per test process.
#include <QString>

QString configurazioneRun();
