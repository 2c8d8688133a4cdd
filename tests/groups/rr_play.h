// Plays a whole round-robin round without windows, for the round player and
// the sweep tests: the group draw, the schedule and a random played result
// for every match, saved group by group so that the standings are rebuilt,
// through the same functions the windows call.
#pragma once

#include <QString>
#include <cstdint>

namespace kordavin::test {

struct RrPlayResult {
    bool ok = false;
    QString failure;
    int matches = 0;
    int placed = 0;
};

// The round must be set up: entrants registered, Gruppen set, dvdifp and
// dvdifg as stored. Results come from `seed`; draws occur, 0:0 never.
RrPlayResult playRoundRobinRound(qint32 pokalanId, qint32 rundenId, std::uint32_t seed);

}  // namespace kordavin::test
