// The round player: plays a whole knock-out or double knock-out round
// headless through the same engine functions the bracket windows call.
// Test tooling only; the program never uses it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kordavin::playround {

struct PlayRoundOptions {
    QString db;            // database file; empty: the database already open
    QString mode;          // "KO", "DKO" or "RR"
    int entrants = 0;
    quint32 seed = 0;
    bool referees = false;
    int groups = 0;        // RR: the group count, 0 = a sensible one
};

struct PlayRoundResult {
    bool ok = false;
    QString message;       // the failure
    int played = 0;        // games saved with a result
    int placed = 0;        // final placings written
    QStringList problems;  // what the checks found
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
};

// Parses `play_round --db FILE --mode KO|DKO|RR --entrants N --seed S
// [--referees] [--groups G]` (arguments without the program name).
std::optional<PlayRoundOptions> parseOptions(const QStringList& args, QString* error);

// Sets up the tournament and round (on the database of the options, created
// from the schema and shipped rows when missing), draws and plays it to the
// end, rebuilds the final placings and checks the outcome.
PlayRoundResult playRound(const PlayRoundOptions& options);

// The round-robin mode (played by the groups' functions).
PlayRoundResult playRoundRobinMode(const PlayRoundOptions& o, qint32 pokalanId, qint32 rundenId);

// "played: <g> games, <p> placed".
QString summaryLine(const PlayRoundResult& r);

}  // namespace kordavin::playround
