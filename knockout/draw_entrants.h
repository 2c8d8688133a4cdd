// The pure steps of a knock-out draw, without the database: the spread
// positions of club and team members, the number of draw groups and the
// placement of the entrants on draw positions.
#pragma once

#include "foundation/seed.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

namespace kordavin::knockout {

using kordavin::kNoSeed;

// One entrant as the draw copies him: the player copy of his T_Spieler row,
// with the seed (or the spread position the draw gives him).
struct Entrant {
    qint32 spielerid = 0;
    QString nachname, vorname;
    qint32 vereinsid = 0;
    QString verein, vereink;
    qint32 teamid = 0;
    QString team, teamk;
    int setzung = kNoSeed;
};

// The spread positions, indexed 1..32 (index 0 unused): the short table for
// at most 16 entrants, the long one for more.
QVector<int> spreadTable(int entrants);

// Gives the unseeded club and team members of `list` (in list order) their
// spread positions. Every seeded entrant and every entrant with a club or a
// team moves the counter on by one; after 32 it starts again at 1.
void applySpreadPositions(QVector<Entrant>& list, int entrants);

// The number of draw groups: the round's own group count when it has one,
// else 1 up to 16 entrants, 2 up to 32, 4 up to 64, 8 beyond (a double
// knock-out round is always one group); 0 without entrants.
int drawGroupCount(bool doubleKnockOut, int entrants, int groupSetting, bool* explicitGroups = nullptr);

// One placed entrant.
struct DrawPosition {
    int group = 0;
    int pos = 0;
    Entrant entrant;
};

// Picks one of n candidates: an index in [0, n).
using CandidatePick = std::function<int(int n)>;

// Places the entrants of `list` (in its order) on the draw positions of
// `groups` groups, numbered from `start` in every group. The seeded ones
// (Setzung not 99) go first, ordered by Setzung, name and player id, dealt to
// the groups in turn; the others follow at random, layer by layer, each group
// preferring entrants whose team it does not hold yet. `placed` is called
// after every entrant. Returns the positions in the order they were given.
QVector<DrawPosition> placeEntrants(const QVector<Entrant>& list, int groups, int start,
                                    const CandidatePick& pick, const std::function<void()>& placed = {});

}  // namespace kordavin::knockout
