// Which stored knock-out games are games to play. Every list of games to play
// (the play order, the next games beside a sheet, the game lists, the time
// scheme) reads the games through this one condition.
#pragma once

#include <QString>

namespace kordavin {

// A condition on the T_KOSchema row named `row` (the table or its alias):
// true unless the row is a second final that is not needed. A second final is
// the game that both the final's winner and its loser move into; it is needed
// once the final has ended with the losers' side (slot 2) ahead.
QString neededGameCondition(const QString& row = QStringLiteral("T_KOSchema"));

}  // namespace kordavin
