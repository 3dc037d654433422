// The database library against raw Qt SQL doing the same work, as a run does it: reads of
// 1,000 to 100,000 rows (1,000,000 too with --milione), writes through wide record sets, small
// commits, translation. On SQLite always (a company file with the program's own settings), on
// PostgreSQL when EVASORD_PG_* name a server. Every pair runs in turn within each iteration; "rapporto" is
// the library's time over the raw one (the median of seven repetitions is the figure to read).
#include "banco.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

int main(int argc, char **argv)
{
    bool milione = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--milione") == 0) {
            milione = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    QCoreApplication app(argc, argv);
    if (milione) registraLettureMilione();
    benchmark::Initialize(&argc, argv);
    preparaBanchi(milione ? kRigheMilione : kRigheLettura);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    chiudiBanchi();
    return 0;
}
