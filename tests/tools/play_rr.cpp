#include "play_round.h"

#include "groups/group_data.h"
#include "rr_play.h"

namespace kordavin::playround {

// A round-robin round: group draw, schedule and every match played and saved
// through the groups' own functions. The standings must put points first:
// nobody stands below a player with fewer points.
PlayRoundResult playRoundRobinMode(const PlayRoundOptions& o, qint32 pokalanId, qint32 rundenId)
{
    PlayRoundResult r;
    r.pokalanId = pokalanId;
    r.rundenId = rundenId;
    const test::RrPlayResult rr = test::playRoundRobinRound(pokalanId, rundenId, o.seed);
    r.message = rr.failure;
    r.played = rr.matches;
    r.placed = rr.placed;
    if (!rr.ok)
        return r;
    const groups::RoundKey round{pokalanId, rundenId};
    const int count = groups::readRoundSettings(round).gruppen;
    for (int g = 1; g <= count; ++g) {
        const QVector<groups::StandingRow> rows = groups::readStandings(round, g);
        for (int i = 1; i < rows.size(); ++i)
            if (rows[i].pointsp > rows[i - 1].pointsp)
                r.problems << QStringLiteral("group %1: place %2 has %3 points, place %4 only %5")
                                  .arg(g)
                                  .arg(rows[i].platz)
                                  .arg(rows[i].pointsp)
                                  .arg(rows[i - 1].platz)
                                  .arg(rows[i - 1].pointsp);
    }
    r.ok = r.problems.isEmpty();
    if (!r.ok)
        r.message = QStringLiteral("the standings do not put points first");
    return r;
}

}  // namespace kordavin::playround
