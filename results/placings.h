// The final placings of a knock-out or double knock-out round and the ranking
// points they earn.
//
// Every game of a drawn round carries, from its bracket template, the place it
// gives its winner (Tabelle_Gewinner) and its loser (Tabelle_Verlierer). The
// rebuild turns the games as they stand into one T_Tabelle row per placed
// player and then gives every row of the round the points of the round's
// points scheme. The windows that show placings run it when they open, the
// double knock-out sheets on every refresh, and every save that changes the
// games of a round whose placings are stored runs it in its own transaction
// (updateStoredPlacings), so that the placings, their points and the ranking
// lists never stand stale beside the games. It reads the games and the
// round's rows once each and writes only the rows that change.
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

// For a window that lists the round's placings as they stand: the rebuild
// (writeFinalTable), except on a database open for reading only, whose
// placings are listed as stored (the user was told at open that nothing can
// be written). False when the rebuild failed: the user was told why, and the
// window lists no placings, so that old places never pass for the games'.
bool placingsToList(const PlacingScope& scope, PlacingForm form);

// The same rebuild as part of the caller's open transaction (Db::transaction).
// False when a statement failed (the transaction reports it when it rolls
// back) or when the round is gone; `roundGone` then tells the two apart, and
// telling the user of a gone round is the caller's.
bool rebuildFinalTable(const PlacingScope& scope, PlacingForm form, bool* roundGone = nullptr);

// Part of the caller's open transaction, after it changed the games of a
// round (a result, a correction, a bye sweep, a late entry, a draw): a
// knock-out or double knock-out round whose placings are stored (it has rows
// in T_Tabelle) gets them and their ranking points rebuilt from the games as
// they now stand, writing only what differs, so that the placings, the
// points and the ranking lists built from them never stand stale beside the
// games. The rows are kept as the round keeps them: in the played-games form
// where its double knock-out sheets rebuild them on every refresh (coin money
// charged) or its final table is the Tarvolin one, else in the bye-aware form
// of the final table; per group of rows in a round with groups; new rows take
// the Gruppe of the round's rows. A round without stored placings is left
// alone (its final table writes them when it opens). False only when a
// statement failed; the transaction then rolls back and reports it.
bool updateStoredPlacings(qint32 pokalanId, qint32 rundenId);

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
