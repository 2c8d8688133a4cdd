// The draw of a knock-out or double knock-out round: the limit test, the
// clearing of the earlier draw, the entrant list with the spread positions of
// club and team members, the draw groups, the placement on draw positions and
// the construction of the round's games from the bracket templates.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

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

// Draws the KO or DKO round completely (limit test, clearing, entrant list,
// groups, placement, brackets) in one transaction; seeds Random once. On
// failure nothing has changed and `message` says why (the function itself
// shows no dialog; the window shows it).
DrawResult drawRound(qint32 pokalanId, qint32 rundenId, const DrawProgress& progress = {});

}  // namespace kordavin::knockout
