// A database in a temporary folder for a benchmark, and the Qt application.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace benchmark {
class State;
}

namespace kordavin::knockout {
struct GameRef;
struct RoundSettings;
struct SheetRef;
}  // namespace kordavin::knockout

namespace kordavin::bench {

// Creates the application object (offscreen) once.
void ensureApp();
// Lets only the critical notes of Qt through: the platform's notes on every
// window shown would drown the figures.
void keepPlatformNotesOut();

// Takes the argument --sizes=0,1000,100000 (the history sizes a benchmark
// builds and measures) out of the command line, leaving Google Benchmark's
// own; `defaults` where it is not given.
std::vector<int> takeSizes(int& argc, char** argv, std::vector<int> defaults);

// The statements in SQLite alone on the program's connection, at every
// iteration each run to its last row with every column read as SQLite hands
// it over (text as UTF-8), nothing kept: the floor a window's reads are
// measured against.
void readStatementsAlone(benchmark::State& st, std::initializer_list<const char*> statements);

// The events under way handled and the windows closed meanwhile deleted.
void settle();

// Opens a fresh database; it lives as long as the returned folder.
std::unique_ptr<QTemporaryDir> openFreshDatabase();

// The database a benchmark measures on, kept for the benchmarks that
// follow: opened afresh (all windows closed, the bracket windows registered
// and, for a history, `addHistory` called with its number of played
// tournaments) when one of another history is open or none is. True when it
// was opened: the caller then adds the round it measures.
bool reopenFor(int tournaments, const std::function<void(int)>& addHistory);

// The histories the sheets' benchmarks measure on: none, 1,000 and 10,000
// played tournaments.
inline constexpr int kHistories[] = {0, 1000, 10000};

// Registers the benchmarks of every history (`registerFor` called with each
// number of played tournaments, the smallest first, so that each history is
// written once) and runs those the command line asks for.
int runByHistory(int argc, char** argv, const std::function<void(int)>& registerFor);

// A tournament with one double knock-out round of `entrants` players as the
// benchmarks measure it: referees from all rounds, a start fee that player 5
// has not paid, coin money, time management, a points scheme and `machines`
// machines of the round. Returns the tournament; its games are the caller's.
qint32 addDoubleKoRound(int entrants, int machines);

// `tournaments` finished tournaments (not active), each with one double
// knock-out round of `entrants` players, four machines and a final table with
// points written by sheet `tableSheet`; their games are the caller's. Runs
// inside the caller's transaction.
void addPlayedDoubleKoTournaments(int tournaments, int entrants, int tableSheet);

// The round of `sheet` keeps its placings (written as its final table writes
// them when it opens), or keeps none.
void storePlacings(const knockout::SheetRef& sheet, bool stored);

// Saves a game 3:1 (or 1:3) with its start and end, as its dialog saves it.
bool saveResult(const knockout::GameRef& game, const knockout::RoundSettings& settings, bool slotOneWins);

// Copies every row of tournament `from` (the tournament, its rounds, entrants,
// machines, groups, games and table rows) to the tournaments from + 1 .. from
// + copies, none of them active, their players moved over the master data of
// `players` players (byes and empty slots stay). Inside the caller's
// transaction; false when a statement failed.
bool copyTournament(qint32 from, int copies, int players);

// Opens the bracket window `windowName` on a sheet (1 unless given) of
// round 1 of the tournament, as the desk would, measures its refresh and
// closes it.
void measureBracketRefresh(benchmark::State& st, qint32 pokalanId, const QString& windowName,
                           const QString& caption, qint32 gruppe = 1);

}  // namespace kordavin::bench
