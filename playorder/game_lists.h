// The two printable lists of the play order: the ordered game list (queued,
// unfinished games by planned start) and the pairings overview of a round.
#pragma once

#include "playorder/play_order.h"

#include <QString>
#include <QVector>

namespace kordavin::playorder {

// One row of the ordered game list.
// What stands between the names of a slot in the game list: a line break.
inline const QString kSlotSeparator = QStringLiteral("\n    ");

struct ListedGame {
    qint32 id = 0;
    QString timeText;  // "ca. hh:mm", or the machine of a running game
    QString player1, player2;
    // The names of each slot by their parts, one under the other
    // (kSlotSeparator): its player's, or "S: " / "V: " and the players of
    // the game that feeds it.
    QVector<ShownName> names[2];
    QString referee;
    QString round;
};

// The queued games of the scope that have not ended, hold at least one real
// player and are not decided by a bye (ByeRule), by planned start (a plan
// past midnight after the evening), then play order. A slot without a player
// names the game that feeds it: "S: " for its winner, "V: " for its loser,
// and that game's players one under the other (a slot of it not filled yet
// gives no line).
QVector<ListedGame> orderedGameList(const Scope& scope);

// One row of the pairings overview; an empty row (sheet 0) stands between
// two sheets.
struct PairingRow {
    int gruppe = 0;
    int number = 0;  // game number within the sheet
    QString player1, teamk1, player2, teamk2;
    bool separator = false;
};

// The games of a round whose first slot is filled, per sheet, numbered
// within it; a game of two byes keeps its number but gets no row.
QVector<PairingRow> pairingsOverview(const Scope& round);

// The name of a round as its play-order rows show it.
QString roundNameOf(qint32 pokalanid, qint32 rundenid);

}  // namespace kordavin::playorder
