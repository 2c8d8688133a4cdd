// Plays whole knock-out and double knock-out rounds through to the end and
// checks that every bracket holds up: every entrant is placed once, nobody
// plays after his elimination, no slot is written twice, nobody stands in two
// open games at once.
//
// The round is reached through a RoundDriver. MemoryRoundDriver plays it in
// memory by following the links of the rows as the save and the bye sweep do;
// the bracket windows' own draw, save and sweep can be put behind the same
// interface, so that the same simulation runs through the real code.
#pragma once

#include "bracket_template_rows.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <random>

namespace kordavin::brackets {

enum class Mode { KnockOut, DoubleKnockOut };

// ---------------------------------------------------------------- the draw

// Draw positions FIRST (slot 1) and SECOND (slot 2) of game k of a sheet.
struct PositionPair {
    int first = 0;
    int second = 0;
};

// The pair table of a round whose sheets follow from the number of entrants,
// indexed by game number 1..32 (index 0 unused; a pair (0, 0) places nobody).
QVector<PositionPair> drawPairTable(Mode mode, int entrants);
// The pair table of a round with an explicit group count.
QVector<PositionPair> groupDrawPairTable(Mode mode);

// Number of draw groups a round makes of its entrants by itself.
int automaticGroupCount(Mode mode, int entrants);
// First draw position of every group: 17 for a knock-out of at most 8, else 1.
int firstDrawPosition(Mode mode, int entrants);

// One sheet of a round: its number, its template and the draw group it
// receives (0 = none: its first round is filled through links).
struct PlannedSheet {
    int sheet = 0;
    QString table;
    int drawGroup = 0;
};
// The sheets of a round whose sheets follow from the number of entrants, in
// the order the draw builds them.
QVector<PlannedSheet> sheetPlan(Mode mode, int entrants);

// ---------------------------------------------------------------- a round

// One game of a drawn round, as far as the simulation needs it (the columns
// of T_KOSchema of the same meaning).
struct GameState {
    int sheet = 0;
    int spielid = 0;
    int player1 = 0;  // > 0 an entrant, -1 a bye, 0 nobody yet
    int player2 = 0;
    int games1 = 0;
    int games2 = 0;
    bool finished = false;  // Ende is set
    QString winnerLink;
    QString loserLink;
    int placeWinner = 0;
    int placeLoser = 0;
};

// The games of a round in the order the draw stored them.
using RoundState = QVector<GameState>;

// Finds the rows of a template table (ascending Spielid), or nullptr.
using TemplateLookup = std::function<const QVector<TemplateGame>*(const QString& table)>;

// Draws a round of 1..N entrants the way the draw does: the k-th entrant of a
// random order goes to group ((k - 1) mod G) + 1 at position
// s + (k - 1) div G (so the groups differ by at most one, the lower ones
// larger), every planned sheet gets its template's rows, and each entrant is
// written into the slot that his position opens by the pair table.
// A sheet that receives no draw group starts with empty first-round slots
// instead of byes: its first round is filled by links, and a bye left there
// would be swept on before the players arrive.
// Returns an empty state and sets *error when something cannot be placed.
RoundState drawRound(Mode mode, int entrants, const TemplateLookup& templates, std::mt19937& rng,
                     QString* error);

// One sheet of a round with an explicit group count, holding one group of
// `entrants`: KOSchema0 (at most 8, positions moved to 17 and up) or
// KOSchema1 in knock-out, DKOSchema8 in double knock-out; every link is
// rewritten to name the sheet itself.
RoundState drawGroupSheet(Mode mode, int entrants, int sheet, const TemplateLookup& templates,
                          std::mt19937& rng, QString* error);

// ---------------------------------------------------------------- playing it

class RoundDriver {
public:
    virtual ~RoundDriver() = default;
    // The games of the round as they stand, in stored order (the same order
    // every time; for T_KOSchema rows: by id, with finished = Ende is set).
    virtual RoundState state() = 0;
    // One bye sweep of a sheet: in ascending game order, every game holding a
    // bye is settled and its other side moves along the winner link (in double
    // knock-out the bye moves along the loser link).
    virtual void sweepByes(int sheet) = 0;
    // Enters a result; the winner (in double knock-out also the loser) moves
    // into the slot that the game's link names.
    virtual void enterResult(int sheet, int spielid, int games1, int games2) = 0;
};

// Plays a round in memory.
class MemoryRoundDriver : public RoundDriver {
public:
    MemoryRoundDriver(Mode mode, RoundState games);
    RoundState state() override { return games_; }
    void sweepByes(int sheet) override;
    void enterResult(int sheet, int spielid, int games1, int games2) override;

private:
    void moveTo(const QString& link, int player);
    Mode mode_;
    RoundState games_;
    QHash<qint64, int> index_;  // (sheet, game) -> position in games_
};

// ---------------------------------------------------------------- final places

enum class PlacingForm {
    ByeAware,     // the final table: a real player facing a bye at equal legs also wins
    PlayedGames,  // the double knock-out windows: only games between two real players
};

// The final places as the final-table rebuild derives them: the games in the
// given order, each placing its winner and its loser by Tabelle_Gewinner and
// Tabelle_Verlierer; a later game overrides an earlier one. Entrant -> place.
QMap<int, int> finalPlaces(const RoundState& games, PlacingForm form);

// The places of a full field of that many entrants: place -> how many share it.
// Knock-out by rounds; double knock-out 1..8 once each, then the losers'
// rounds in blocks.
QMap<int, int> fullFieldPlaces(Mode mode, int fieldSize);

// The number of places of the smallest sheet layout that holds `entrants`.
int fieldSizeFor(Mode mode, int entrants);

// ---------------------------------------------------------------- the simulation

struct SimulationReport {
    QStringList errors;   // empty when the round played out soundly
    QMap<int, int> places;  // entrant -> final place (bye-aware form)
    int gamesPlayed = 0;
};

// Plays the round behind `driver` to its end: byes are swept at random
// moments (and always when nothing else can happen), every game whose two
// players are known is played with a random winner in random order, the
// second final only when slot 2 won the final. Checks after every step and
// at the end; `entrants` is N (the entrants are 1..N) and `fieldSize` the
// places of the bracket (for the full-field check).
SimulationReport simulateRound(RoundDriver& driver, Mode mode, int entrants, int fieldSize,
                               std::mt19937& rng);

}  // namespace kordavin::brackets
