// The final placings of a knock-out or double knock-out round and the ranking
// points they earn.
//
// Every game of a drawn round carries, from its bracket template, the place it
// gives its winner (Tabelle_Gewinner) and its loser (Tabelle_Verlierer). The
// rebuild turns the games as they stand into one T_Tabelle row per placed
// player and then gives every row of the round the points of the round's
// points scheme. The windows that show placings run it when they open; the
// bracket windows run it on every refresh, so it is a few set-based
// statements, whatever the size of the round.
#pragma once

#include <QMap>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kordavin::results {

enum class PlacingForm {
    ByeAware,     // a real player facing a bye at equal legs is placed as the winner
    PlayedGames,  // only games decided between two real players place anybody
};

struct PlacingScope {
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
    qint32 gruppe = 0;  // the window's desk group (0 without groups; the sheet number in a double knock-out window)
};

// Rebuilds the round's knock-out rows of T_Tabelle from its games (T_KOSchema,
// read in the order Gruppe, Spielid — so that a second final overrides the
// final) and awards the ranking points of the round's points scheme (every
// rebuild awards), in one transaction with bound values. Only rows whose
// values change are written, and rows keep their ids: a rebuild over games
// that did not change leaves the database as it was.
// False after the user was told why; the old rows then stay as they were.
bool writeFinalTable(const PlacingScope& scope, PlacingForm form);

// What the rebuild needs of the round.
struct PlacingRound {
    QString rundenbezeichnung;
    qint32 rlschemaid = 0;
    qint32 gruppen = 0;       // not 0: the rebuild and the entrant count keep to the scope's group
    qint32 entrantCount = 0;  // N: the round's entrants (of the scope's group when gruppen is not 0)
};
// The round of the scope (the last of its rows), or nothing when it is gone.
std::optional<PlacingRound> readPlacingRound(const PlacingScope& scope);

// Ranking points per place that the scheme gives for `entrants` entrants: a
// row made for exactly that number wins; otherwise the row made for the
// largest number. A place without a row is absent (it earns 0).
QMap<qint32, qint32> placingPoints(qint32 rlschemaid, qint32 entrants);

}  // namespace kordavin::results
