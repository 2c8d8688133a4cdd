// The final placings of a knock-out or double knock-out round and the ranking
// points they earn.
//
// Every game of a drawn round carries, from its bracket template, the place it
// gives its winner (Tabelle_Gewinner) and its loser (Tabelle_Verlierer). The
// rebuild turns the games as they stand into one T_Tabelle row per placed
// player and then gives every row of the round the points of the round's
// points scheme.
//
// A round keeps its placings stored (Pokalanrunden.placingskept) from the
// first time a window that shows or uses them wrote them: the final tables
// and the coin money window when they open, a double knock-out sheet of a
// round that charges coin money when it refreshes. From then on its placings
// and their points have one owner, the commit step registered here: the
// database records every round whose inputs a statement changed (its games,
// entrants, name, mode, groups, points scheme, the points of that scheme's
// rows and the Tarvolin flag of its tournament), and every transaction brings
// the placings of those rounds in step before it commits. So no window or
// function needs to remember to, and neither a redraw that leaves no placing
// nor a scheme edit leaves the placings, their points or the ranking lists
// built from them stale. A rebuild reads the games and the round's rows once
// each and writes only the rows that change.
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

// The form a round's placings take, the same for every window that shows or
// uses them and for every save: the Tarvolin organisation counts played games
// only (its final table and result list), every other round places a player
// who faces a bye in a game that gives its winner a place (the final table).
PlacingForm placingFormOf(bool tarvolinTournament);

struct PlacingScope {
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
    qint32 gruppe = 0;  // the group of a round with groups; else the Gruppe new rows take
};

// Rebuilds the scope's knock-out rows of T_Tabelle from its games
// (T_KOSchema, read in the order Gruppe, Spielid, so that a second final
// overrides the final) in the given form and awards the ranking points of the
// round's points scheme, as part of the caller's open transaction. Only rows
// whose values change are written, and rows keep their ids: a rebuild over
// games that did not change leaves the database as it was. False when a
// statement failed (the transaction reports it when it rolls back), when the
// round is gone (`roundGone` then tells; telling the user is the caller's),
// or when no transaction is open (nothing is written then).
bool rebuildFinalTable(const PlacingScope& scope, PlacingForm form, bool* roundGone = nullptr);

// Whether the round keeps its placings stored.
bool placingsKept(qint32 pokalanId, qint32 rundenId);

// The round keeps its placings stored from now on: when it did not yet, one
// transaction marks it so, and its placings are written as its games give
// them. A double knock-out sheet calls it on every refresh of a round that
// charges coin money; afterwards the placings follow every save by
// themselves, so that a save rebuilds them once. False after the user was
// told why (the round is gone, or the database failed).
bool keepPlacings(qint32 pokalanId, qint32 rundenId);

// For a window that lists the round's placings as they stand (the final
// tables, the coin money window): keepPlacings, and the placings rebuilt from
// the games in one transaction, except on a database open for reading only,
// whose placings are listed as stored (the user was told at open that
// nothing can be written). False when that failed: the user was told why,
// and the window lists no placings, so that old places never pass for the
// games'.
bool placingsToList(qint32 pokalanId, qint32 rundenId);

// Registers bringDuePlacingsInStep as a commit step of every transaction
// (Db::addCommitStep). Called where the program and every other program that
// writes the database (the tests, the tools, the benchmarks) start, before
// the first write; a second call does nothing.
void registerPlacingsStep();

// The commit step: the placings of every round that keeps them and whose
// inputs the open transaction changed are rebuilt in the round's form, every
// group of a round with groups with its own entrants; where only rows of a
// points scheme changed, a round without groups has only the points of the
// placings those rows decide awarded anew (placingPoints' rule); and the
// records of what changed are emptied. False when a statement failed (the transaction
// rolls back and reports it) or when no transaction is open.
bool bringDuePlacingsInStep();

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
