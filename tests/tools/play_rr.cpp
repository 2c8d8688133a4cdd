#include "play_round.h"

#include "rr_play.h"

namespace kordavin::playround {

// A round-robin round: group draw, schedule and every match played and saved
// through the groups' own functions.
PlayRoundResult playRoundRobinMode(const PlayRoundOptions& o, qint32 pokalanId, qint32 rundenId)
{
    PlayRoundResult r;
    r.pokalanId = pokalanId;
    r.rundenId = rundenId;
    const test::RrPlayResult rr = test::playRoundRobinRound(pokalanId, rundenId, o.seed);
    r.ok = rr.ok;
    r.message = rr.failure;
    r.played = rr.matches;
    r.placed = rr.placed;
    return r;
}

}  // namespace kordavin::playround
