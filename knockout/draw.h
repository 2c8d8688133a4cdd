// The draw of a knock-out or double knock-out round: the limit test, the
// clearing of the earlier draw, the entrant list with the spread positions of
// club and team members, the draw groups, the placement on draw positions and
// the construction of the round's games from the bracket templates.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace kordavin::knockout {

struct DrawResult {
    bool ok = false;
    QString message;              // why the draw was refused or failed
    int groups = 0;               // the number of draw groups G
    bool explicitGroups = false;  // G is the round's own group count
    bool reported = false;        // the database layer has already shown the failure
};

// Called after every placed entrant: value runs from start + 1 to total.
using DrawProgress = std::function<void(qint64 value, qint64 start, qint64 total)>;

// The games of the round that a new draw would take away from the users:
// those with a result and those begun (a game that only the bye sweep
// stamped is not one of them). -1 when the round could not be read.
int playedGameCount(qint32 pokalanId, qint32 rundenId);

// Draws the KO or DKO round completely (limit test, clearing, entrant list,
// groups, placement, brackets) in one transaction; seeds Random once. The
// games it drops give back what they held: their machines are free again,
// their referees and the round's players no longer busy. On
// failure nothing has changed and `message` says why (the function itself
// shows no dialog; the window shows it). With `playedConfirmed`, the draw is
// refused when the round holds more played games (playedGameCount) than the
// user agreed to lose.
DrawResult drawRound(qint32 pokalanId, qint32 rundenId, const DrawProgress& progress = {},
                     std::optional<int> playedConfirmed = std::nullopt);

}  // namespace kordavin::knockout
