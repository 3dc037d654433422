#pragma once
// The movements a cash sale of the user left: each completed for the order its rows come from
// (one without rows, for the order the run had taken for it), or removed when it got no row and
// its order is not known.
#include "ripristinocomune.h"

#include <vector>

namespace ripristino {

// A movement a cash sale of this user left: its lock, which names the order by its number
// only (and the run's year, not the order's).
struct MovimentoFermo {
    Chiave mov;
    int32_t numRifOrdine = 0;
};

std::vector<MovimentoFermo> movimentiFermi();

// Every movement a cash sale of this user left, whatever request was saved since: each is
// completed for the order its rows come from, or, without rows, for the order of its lock's
// number whose lines the run had taken; one without rows whose order is not known is removed. A
// movement that cannot be completed is named in the error list; its orders, kept in `lasciati`
// (year 0: any year), stay as they are, and the other movements are completed all the same. The
// engine's request is as it was after, whatever happened.
void recuperaMovimenti(scEvaOrdVen &eva, std::vector<Chiave> &lasciati);

} // namespace ripristino
